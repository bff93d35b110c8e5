#include "data/registroerror.h"

#include "data/acceso.h"
#include "data/sesion.h"
#include "data/sql.h"
#include "formatos/formatos.h"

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
