#include "customers/clientes.h"

#include "data/acceso.h"
#include "data/sql.h"
#include "formatos/formatos.h"

void GrabarCliente(const DatosCliente& c, const QDate& hoy) {
    const QString id = TextoSql(c.id);
    SentenciaSQL = QStringLiteral("SELECT cli_rut FROM mae_clientes WHERE cli_id='") + id + u'\'';
    const RecordSet existe = ConexionLocal.consultar(SentenciaSQL);
    auto t = [](const QString& texto) { return TextoSql(texto); };
    if (existe.cantidad() == 0) {
        SentenciaSQL =
            QStringLiteral(
                "INSERT INTO mae_clientes (cli_id,cli_rut,cli_nombre,cli_direccion,cli_sucursal,"
                "cli_ciudad,") +
            QStringLiteral(
                "cli_nombre_contacto,cli_cargo,cli_telefono,cli_fax,cli_celular,cli_mail,tcp_id,") +
            QStringLiteral("cli_fecha_nacimiento,cli_activo,cli_giro,clv_codigo_barra) VALUES ('") +
            id + QStringLiteral("',") + u'\'' + t(c.rut) + QStringLiteral("','") + t(c.nombre) +
            QStringLiteral("','") + t(c.direccion) + QStringLiteral("','") + t(c.sucursal) +
            QStringLiteral("','") + t(c.ciudad) + QStringLiteral("','") + t(c.contacto) +
            QStringLiteral("','") + t(c.cargo) + QStringLiteral("','") + t(c.telefono) +
            QStringLiteral("','") + t(c.fax) + QStringLiteral("','") + t(c.celular) +
            QStringLiteral("','") + t(c.mail) + QStringLiteral("','1',") + u'\'' +
            Formato(hoy, u"YYYY.MM.DD") + QStringLiteral("','") + t(c.estado) +
            QStringLiteral("',") + u'\'' + t(c.giro) + QStringLiteral("','NUEVO')");
    } else {
        SentenciaSQL =
            QStringLiteral("UPDATE mae_clientes set cli_rut='") + t(c.rut) +
            QStringLiteral("',cli_nombre='") + t(c.nombre) + QStringLiteral("',") +
            QStringLiteral("cli_direccion='") + t(c.direccion) +
            QStringLiteral("',cli_sucursal='") + t(c.sucursal) + QStringLiteral("',cli_ciudad='") +
            t(c.ciudad) + QStringLiteral("',") + QStringLiteral("cli_nombre_contacto='") +
            t(c.contacto) + QStringLiteral("',cli_cargo='") + t(c.cargo) + QStringLiteral("',") +
            QStringLiteral("cli_telefono='") + t(c.telefono) + QStringLiteral("',cli_fax='") +
            t(c.fax) + QStringLiteral("',") + QStringLiteral("cli_celular='") + t(c.celular) +
            QStringLiteral("',cli_mail='") + t(c.mail) + QStringLiteral("',") +
            (c.tipo ? QStringLiteral("tcp_id='") + QString::number(*c.tipo) + QStringLiteral("',")
                    : QString()) +
            QStringLiteral("cli_fecha_nacimiento=") +
            (c.nacimiento ? u'\'' + Formato(*c.nacimiento, u"YYYY.MM.DD") + u'\''
                          : QStringLiteral("NULL")) +
            QStringLiteral(",") + QStringLiteral("cli_activo='") + t(c.estado) +
            QStringLiteral("',cli_limite_credito='") + PuntoDecimal(NumeroOCero(c.limite)) +
            QStringLiteral("',") + QStringLiteral("cli_giro='") + t(c.giro) + QStringLiteral("' ") +
            QStringLiteral("WHERE cli_id='") + id + u'\'';
    }
    ConexionLocal.ejecutar(SentenciaSQL);
}

QString SentenciaDocumentos(const QString& id, int anio) {
    const QString a = QString::number(anio);
    // One user name per salesperson: a salesperson with several logins must not
    // list each document once per login.
    const QString usuarios = QStringLiteral(
        "(SELECT ven_id,MIN(usu_nombre) AS usu_nombre FROM mae_usuarios GROUP BY ven_id)");
    return QStringLiteral(" SELECT 'FAC' As tipo,fac_numero,fac_fecha,a.nve_id As proviene,") +
           QStringLiteral(" a.wst_id , usu_nombre, fac_total, fac_saldo, 0, a.cli_id ") +
           QStringLiteral(" FROM gne_facturas a ") +
           QStringLiteral(
               " LEFT JOIN nve_nota_venta b ON a.nve_id=b.nve_id AND a.wst_id=b.wst_id ") +
           QStringLiteral(" LEFT JOIN ") + usuarios + QStringLiteral(" c ON b.ven_id=c.ven_id ") +
           QStringLiteral(" Where a.cli_id =") + id +
           QStringLiteral(" And fac_estado = 1 And fac_saldo > 0 AND year(fac_fecha) = ") + a +
           QStringLiteral(" Union ") +
           QStringLiteral(
               " SELECT 'NCR' As tipo,a.ncc_numero,ncc_fecha,a.fac_numero As proviene, ") +
           QStringLiteral(
               " a.caj_id , d.usu_nombre, ncc_valor * -1, ncc_saldo * -1, 0, a.cli_id ") +
           QStringLiteral(" FROM gne_nota_credito_cli a ") +
           QStringLiteral(" INNER JOIN gne_facturas b ON a.fac_numero=b.fac_numero ") +
           QStringLiteral(
               " LEFT JOIN nve_nota_venta c ON b.nve_id=c.nve_id AND b.wst_id=c.wst_id ") +
           QStringLiteral(" LEFT JOIN ") + usuarios + QStringLiteral(" d ON c.ven_id=d.ven_id  ") +
           QStringLiteral(" WHERE a.cli_id=") + id +
           QStringLiteral(" AND ncc_saldo<>0 AND ncc_estado='OK' AND year(ncc_fecha) = ") + a;
}
