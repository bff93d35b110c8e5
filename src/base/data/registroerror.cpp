#include "data/registroerror.h"

#include "data/acceso.h"
#include "data/sesion.h"
#include "data/sql.h"
#include "formatos/formatos.h"

#include <QRegularExpression>

void EscribirRegistroError(const QString& pantalla, const QDate& fecha, const QString& hora,
                           qint64 numero, const QString& descripcion, const QString& sentencia) {
    QString guardada =
        sentencia.isEmpty() ? descripcion : descripcion + QStringLiteral(" | SQL: ") + sentencia;
    guardada.remove(u'\'');
    SentenciaSQL =
        QStringLiteral("INSERT INTO sys_error (err_formulario,err_fecha,err_hora,usu_nusuario,"
                       "err_numero,err_descripcion,err_pc) VALUES (") +
        u'\'' + TextoSql(pantalla) + QStringLiteral("','") + Formato(fecha, u"YYYY.MM.DD") +
        QStringLiteral("','") + TextoSql(hora) + QStringLiteral("','") + TextoSql(UsuarioActual) +
        QStringLiteral("',") + QString::number(numero) + u',' + u'\'' + TextoSql(guardada) +
        QStringLiteral("','") + TextoSql(NombrePC) + QStringLiteral("')");
    ConexionLocal.ejecutar(SentenciaSQL);
}

QString ExplicacionFallo(const Fallo& fallo) {
    if (const QString aviso = fallo.aviso(); !aviso.isEmpty())
        return aviso;
    if (ConexionPerdida(fallo))
        return fallo.conexion() != nullptr && !fallo.conexion()->abierta()
                   ? TextoSinServidor
                   : QStringLiteral("SE PERDIO LA CONEXION CON LA BASE DE DATOS; VUELVA A "
                                    "INTENTARLO");
    switch (fallo.numero()) {
    case 1205: // a lock not released in time
    case 1213: // a deadlock, or a cluster's conflict
        return QStringLiteral("LA BASE DE DATOS ESTABA OCUPADA CON OTRA OPERACION; VUELVA A "
                              "INTENTARLO");
    case 1044: // database refused to the account
    case 1045: // account refused
    case 1142: // table refused
    case 1143: // column refused
    case 1227: // privilege missing
    case 1370: // routine refused
        return QStringLiteral("LA CUENTA DE ESTE EQUIPO NO TIENE PERMISO PARA ESTA OPERACION; "
                              "AVISE AL ADMINISTRADOR");
    case 1021: // disk full
    case 1114: // table full
        return QStringLiteral("LA BASE DE DATOS NO TIENE ESPACIO; AVISE AL ADMINISTRADOR");
    case 1644: { // the database's own refusal (SIGNAL): its text is ours, in Spanish
        // The driver puts its names in brackets before the server's text.
        static const QRegularExpression corchetes(QStringLiteral("^(\\[[^\\]]*\\])*"));
        if (const QString texto = QString(fallo.descripcion()).remove(corchetes).trimmed();
            !texto.isEmpty())
            return texto;
        break;
    }
    default:
        break;
    }
    return QStringLiteral("LA BASE DE DATOS RECHAZO LA OPERACION (ERROR %1); AVISE AL "
                          "ADMINISTRADOR")
        .arg(fallo.numero());
}
