#include "ui/fallos.h"

#include "data/acceso.h"
#include "data/parametros.h"
#include "data/registroerror.h"
#include "ui/avisos.h"

namespace {

// Writes the failure to sys_error (the database's own number, text and statement) and
// shows `texto` followed by what became of the record.
void registrarYDecir(const QString& pantalla, const QDate& fecha, const QString& hora,
                     qint64 numero, const QString& descripcion, const QString& sentencia,
                     const QString& texto) {
    try {
        EscribirRegistroError(pantalla, fecha, hora, numero, descripcion, sentencia);
    } catch (const Fallo& fallo) {
        // Most likely the workstation's own database is what failed: the program's error
        // output keeps the detail.
        qWarning("%s: %lld %s | %s | %s", qPrintable(pantalla), numero, qPrintable(descripcion),
                 qPrintable(sentencia), fallo.what());
        Mensaje(texto + QStringLiteral("\rNO SE PUDO GUARDAR EL REGISTRO DE ERROR: ") +
                    ExplicacionFallo(fallo),
                Icono::Critico, TituloSistema);
        return;
    }
    Mensaje(texto + QStringLiteral("\rSE GENERO REGISTRO DE ERROR AUTOMATICAMENTE"),
            Icono::Critico, TituloSistema);
}

} // namespace

void Registra_Error(const QString& pantalla, const QDate& fecha, const QString& hora, qint64 numero,
                    const QString& descripcion, const QString& sentencia) {
    registrarYDecir(pantalla, fecha, hora, numero, descripcion, sentencia,
                    QStringLiteral("SE PRODUJO EL SIGUIENTE ERROR !!!\rDESCRIPCION: ") +
                        descripcion + QStringLiteral("\rNUMERO: ") + QString::number(numero));
}

void ReportarFallo(const QString& pantalla, const Fallo& fallo) {
    // The salesperson reads what it means; the log keeps the database's own words.
    const QDateTime ahora = entorno().ahora();
    registrarYDecir(pantalla, ahora.date(), ahora.time().toString(QStringLiteral("HH:mm:ss")),
                    fallo.numero(), fallo.descripcion(), fallo.sentencia(),
                    QStringLiteral("SE PRODUJO EL SIGUIENTE ERROR !!!\rDESCRIPCION: ") +
                        ExplicacionFallo(fallo) + QStringLiteral("\rNUMERO: ") +
                        QString::number(fallo.numero()));
}

void AvisarFalloRegistrado(const QString& pantalla, const QString& encabezado,
                           const Fallo& fallo) {
    const QDateTime ahora = entorno().ahora();
    registrarYDecir(pantalla, ahora.date(), ahora.time().toString(QStringLiteral("HH:mm:ss")),
                    fallo.numero(), fallo.descripcion(),
                    fallo.sentencia().isEmpty() ? SentenciaSQL : fallo.sentencia(),
                    encabezado + u'\r' + ExplicacionFallo(fallo));
}

void AvisarConsultaRechazada(const Fallo& fallo) {
    QString texto = QStringLiteral("NO SE PUEDE REALIZAR ESTA CONSULTA AL SERVIDOR");
    // A connection lost whose server does not answer yet stays closed: said plainly,
    // with what to do.
    if (ConexionPerdida(fallo) && fallo.conexion() != nullptr && !fallo.conexion()->abierta())
        texto += u'\r' + TextoSinServidor;
    Mensaje(texto, Icono::Informacion, TituloPrograma());
}
