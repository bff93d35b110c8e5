/*
 * Logs a screen's failure and tells the user about it. It builds an INSERT into sys_error with the
 * screen, date, time, current user, number, description and machine, and runs it on the local
 * connection. It then shows one critical message that either confirms the row or gives the reason
 * the row could not be written. ReportarFallo takes the date and time from the environment's clock
 * and the number and description from the Fallo.
 */
#include "data/registroerror.h"

#include "data/acceso.h"
#include "data/parametros.h"
#include "data/sesion.h"
#include "data/sql.h"
#include "platform/entorno.h"
#include "ui/formatos.h"

void Registra_Error(const QString& pantalla, const QDate& fecha, const QString& hora, qint64 numero,
                    const QString& descripcion) {
    QString guardada = descripcion;
    // Only the stored copy loses its quotes; the message below shows the description as it was
    // given.
    guardada.remove(u'\'');
    SentenciaSQL =
        QStringLiteral("INSERT INTO sys_error (err_formulario,err_fecha,err_hora,usu_nusuario,"
                       "err_numero,err_descripcion,err_pc) VALUES (") +
        u'\'' + TextoSql(pantalla) + QStringLiteral("','") + Formato(fecha, u"YYYY.MM.DD") +
        QStringLiteral("','") + TextoSql(hora) + QStringLiteral("','") + TextoSql(UsuarioActual) +
        QStringLiteral("',") + QString::number(numero) + u',' + u'\'' + TextoSql(guardada) +
        QStringLiteral("','") + TextoSql(NombrePC) + QStringLiteral("')");
    // "\r" separates the lines of the message.
    const QString error = QStringLiteral("SE PRODUJO EL SIGUIENTE ERROR !!!\rDESCRIPCION: ") +
                          descripcion + QStringLiteral("\rNUMERO: ") + QString::number(numero);
    // The failure to log is caught here, so reporting an error never throws into the screen that
    // reports it.
    try {
        ConexionLocal.ejecutar(SentenciaSQL);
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
                   fallo.numero(), fallo.descripcion());
}
