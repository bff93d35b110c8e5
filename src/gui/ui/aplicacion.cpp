/*
 * Guards the event loop so that a failure thrown from an event handler is reported instead of
 * ending the program. notify passes any Fallo, std::exception or unknown exception to
 * noControlado, which names the screen through pantallaDe, prints a line to the error output,
 * tries to write an error record and shows a critical message box. After that, the event counts as
 * not handled.
 */
#include "ui/aplicacion.h"

#include "data/odbc.h"
#include "data/parametros.h"
#include "data/registroerror.h"
#include "platform/entorno.h"
#include "ui/avisos.h"

#include <QWidget>
#include <cstdio>

namespace {

// The screen the event was meant for, by its designer name.
QString pantallaDe(QObject* receptor) {
    // Falls back from the receiver's top-level window to the active modal widget, then to the
    // active window; if that window is missing or unnamed, "Corvella" is used.
    QWidget* ventana = nullptr;
    if (auto* w = qobject_cast<QWidget*>(receptor))
        ventana = w->window();
    if (!ventana)
        ventana = QApplication::activeModalWidget();
    if (!ventana)
        ventana = QApplication::activeWindow();
    return ventana && !ventana->objectName().isEmpty() ? ventana->objectName()
                                                       : QStringLiteral("Corvella");
}

void noControlado(QObject* receptor, qint64 numero, const QString& descripcion,
                  const QString& sentencia) {
    const QString pantalla = pantallaDe(receptor);
    // Written first, so the failure reaches the error output even when the record below cannot be
    // written.
    std::fprintf(stderr, "%s\n",
                 qPrintable(QStringLiteral("Corvella: error no controlado en %1: %2 %3%4")
                                .arg(pantalla)
                                .arg(numero)
                                .arg(descripcion, sentencia.isEmpty()
                                                      ? QString()
                                                      : QStringLiteral(" | SQL: ") + sentencia)));
    QString texto = QStringLiteral("SE PRODUJO UN ERROR NO CONTROLADO !!!\rPANTALLA: ") + pantalla +
                    QStringLiteral("\rDESCRIPCION: ") + descripcion + QStringLiteral("\rNUMERO: ") +
                    QString::number(numero);
    // A Fallo while writing the record is added to the message text instead of leaving the guard.
    try {
        const QDateTime ahora = entorno().ahora();
        EscribirRegistroError(pantalla, ahora.date(),
                              ahora.time().toString(QStringLiteral("HH:mm:ss")), numero,
                              descripcion, sentencia);
        texto += QStringLiteral("\rSE GENERO REGISTRO DE ERROR AUTOMATICAMENTE");
    } catch (const Fallo& fallo) {
        texto +=
            QStringLiteral("\rNO SE PUDO GUARDAR EL REGISTRO DE ERROR: ") + fallo.descripcion();
    }
    // When TituloSistema is empty, the title falls back to TituloPrograma().
    Mensaje(texto, Icono::Critico, TituloSistema.isEmpty() ? TituloPrograma() : TituloSistema);
}

} // namespace

Aplicacion::Aplicacion(int& argc, char** argv) : QApplication(argc, argv) {}

bool Aplicacion::notify(QObject* receptor, QEvent* evento) {
    try {
        return QApplication::notify(receptor, evento);
    } catch (const Fallo& fallo) {
        noControlado(receptor, fallo.numero(), fallo.descripcion(), fallo.sentencia());
    } catch (const std::exception& error) {
        noControlado(receptor, 0, QString::fromLocal8Bit(error.what()), {});
    } catch (...) {
        noControlado(receptor, 0, QStringLiteral("EXCEPCION DESCONOCIDA"), {});
    }
    // Reached only after an exception was caught; false tells Qt the event was not handled.
    return false;
}
