#include "ui/fallos.h"

#include "data/parametros.h"
#include "data/registroerror.h"
#include "ui/avisos.h"

void Registra_Error(const QString& pantalla, const QDate& fecha, const QString& hora, qint64 numero,
                    const QString& descripcion, const QString& sentencia) {
    const QString error = QStringLiteral("SE PRODUJO EL SIGUIENTE ERROR !!!\rDESCRIPCION: ") +
                          descripcion + QStringLiteral("\rNUMERO: ") + QString::number(numero);
    try {
        EscribirRegistroError(pantalla, fecha, hora, numero, descripcion, sentencia);
    } catch (const Fallo& fallo) {
        Mensaje(error + QStringLiteral("\rNO SE PUDO GUARDAR EL REGISTRO DE ERROR: ") +
                    fallo.descripcion(),
                Icono::Critico, TituloSistema);
        return;
    }
    Mensaje(error + QStringLiteral("\rSE GENERO REGISTRO DE ERROR AUTOMATICAMENTE"), Icono::Critico,
            TituloSistema);
}

void ReportarFallo(const QString& pantalla, const Fallo& fallo) {
    const QDateTime ahora = entorno().ahora();
    Registra_Error(pantalla, ahora.date(), ahora.time().toString(QStringLiteral("HH:mm:ss")),
                   fallo.numero(), fallo.descripcion(), fallo.sentencia());
}

void AvisarConsultaRechazada(const Fallo& fallo) {
    QString texto = QStringLiteral("NO SE PUEDE REALIZAR ESTA CONSULTA AL SERVIDOR");
    // A connection lost whose server does not answer yet stays closed: said plainly,
    // with what to do.
    if (ConexionPerdida(fallo) && fallo.conexion() != nullptr && !fallo.conexion()->abierta())
        texto += u'\r' + TextoSinServidor;
    Mensaje(texto, Icono::Informacion, TituloPrograma());
}
