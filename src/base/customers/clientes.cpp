#include "customers/clientes.h"

#include "data/acceso.h"
#include "data/parametros.h"
#include "data/sql.h"
#include "formatos/formatos.h"

namespace {

QString t(const QString& texto) {
    return TextoSql(texto);
}

// The insert of a new customer under that id.
QString sentenciaInsertar(const DatosCliente& c, const QString& id, const QDate& hoy) {
    return QStringLiteral(
               "INSERT INTO mae_clientes (cli_id,cli_rut,cli_nombre,cli_direccion,cli_sucursal,"
               "cli_ciudad,") +
           QStringLiteral(
               "cli_nombre_contacto,cli_cargo,cli_telefono,cli_fax,cli_celular,cli_mail,tcp_id,") +
           QStringLiteral("cli_fecha_nacimiento,cli_activo,cli_giro,clv_codigo_barra) VALUES ('") +
           TextoSql(id) + QStringLiteral("',") + u'\'' + t(c.rut) + QStringLiteral("','") +
           t(c.nombre) + QStringLiteral("','") + t(c.direccion) + QStringLiteral("','") +
           t(c.sucursal) + QStringLiteral("','") + t(c.ciudad) + QStringLiteral("','") +
           t(c.contacto) + QStringLiteral("','") + t(c.cargo) + QStringLiteral("','") +
           t(c.telefono) + QStringLiteral("','") + t(c.fax) + QStringLiteral("','") + t(c.celular) +
           QStringLiteral("','") + t(c.mail) + QStringLiteral("','1',") + u'\'' +
           Formato(hoy, u"YYYY.MM.DD") + QStringLiteral("','") + t(c.estado) +
           QStringLiteral("',") + u'\'' + t(c.giro) + QStringLiteral("','NUEVO')");
}

// The update of a loaded customer.
QString sentenciaActualizar(const DatosCliente& c) {
    return QStringLiteral("UPDATE mae_clientes set cli_rut='") + t(c.rut) +
           QStringLiteral("',cli_nombre='") + t(c.nombre) + QStringLiteral("',") +
           QStringLiteral("cli_direccion='") + t(c.direccion) + QStringLiteral("',cli_sucursal='") +
           t(c.sucursal) + QStringLiteral("',cli_ciudad='") + t(c.ciudad) + QStringLiteral("',") +
           QStringLiteral("cli_nombre_contacto='") + t(c.contacto) +
           QStringLiteral("',cli_cargo='") + t(c.cargo) + QStringLiteral("',") +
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
           QStringLiteral("WHERE cli_id='") + t(c.id) + u'\'';
}

// The id of the new customer already in the table as its insert writes it, at that id or
// past it (an earlier save whose answer was lost, perhaps under the next free id); 0 when
// there is none.
qint64 yaGrabado(const DatosCliente& c, qint64 id, const QDate& hoy) {
    SentenciaSQL = QStringLiteral(
        "SELECT min(cli_id) FROM mae_clientes WHERE cli_id>=? AND cli_rut=? AND cli_nombre=? "
        "AND cli_direccion=? AND cli_sucursal=? AND cli_ciudad=? AND cli_nombre_contacto=? "
        "AND cli_cargo=? AND cli_telefono=? AND cli_fax=? AND cli_celular=? AND cli_mail=? "
        "AND tcp_id=1 AND cli_fecha_nacimiento=? AND cli_activo=? AND cli_giro=? "
        "AND clv_codigo_barra='NUEVO'");
    const RecordSet rs = ConexionLocal.consultar(
        SentenciaSQL, {id, c.rut, c.nombre, c.direccion, c.sucursal, c.ciudad, c.contacto, c.cargo,
                       c.telefono, c.fax, c.celular, c.mail, hoy, c.estado, c.giro});
    return rs.campo(0, 0).entero();
}

// The insert of a new customer and the record of its id as given, in one transaction.
void insertarNuevo(const DatosCliente& c, qint64 id, const QDate& hoy) {
    Transaccion transaccion(ConexionLocal);
    SentenciaSQL = sentenciaInsertar(c, QString::number(id), hoy);
    ConexionLocal.ejecutar(SentenciaSQL);
    SentenciaSQL = QStringLiteral(
        "INSERT INTO sys_ultimo_id (uid_tabla,uid_valor) VALUES ('mae_clientes',?) "
        "ON DUPLICATE KEY UPDATE uid_valor=GREATEST(uid_valor,VALUES(uid_valor))");
    ConexionLocal.ejecutar(SentenciaSQL, {id});
    transaccion.confirmar();
}

// The largest of the maxima of those queries, 0 when all are empty.
qint64 mayorDe(const QStringList& maximos) {
    QStringList columnas;
    for (const QString& maximo : maximos)
        columnas << QStringLiteral("COALESCE((") + maximo + QStringLiteral("),0)");
    SentenciaSQL = QStringLiteral("SELECT GREATEST(") + columnas.join(u',') + u')';
    return ConexionLocal.consultar(SentenciaSQL)[0].entero();
}

} // namespace

qint64 SiguienteIdCliente() {
    // The ids given before: recorded here, and as the origin of this workstation's
    // customers the refresh brought (those given before the record was kept).
    return mayorDe({QStringLiteral("SELECT max(cli_id) FROM mae_clientes"),
                    QStringLiteral("SELECT max(cli_id) FROM nve_nota_venta"),
                    QStringLiteral("SELECT max(uid_valor) FROM sys_ultimo_id "
                                   "WHERE uid_tabla='mae_clientes'"),
                    QStringLiteral("SELECT max(cli_id_origen) FROM mae_clientes WHERE wst_origen=") +
                        QString::number(NumeroWorkstation)}) +
           1;
}

qint64 MayorIdClienteQueQueda() {
    return mayorDe(
        {QStringLiteral("SELECT max(cli_id) FROM mae_clientes WHERE clv_codigo_barra<>'NUEVO'"),
         QStringLiteral("SELECT max(cli_id) FROM nve_nota_venta n WHERE NOT EXISTS (SELECT 1 "
                        "FROM mae_clientes c WHERE c.cli_id=n.cli_id AND "
                        "c.clv_codigo_barra='NUEVO')")});
}

ClienteGrabado GrabarCliente(const DatosCliente& c, IdCliente origen, const QDate& hoy) {
    if (origen == IdCliente::Cargado) {
        SentenciaSQL = sentenciaActualizar(c);
        // With the found-rows option an update counts the rows it matched, changed or not:
        // none is a customer taken out of the table since it was loaded.
        if (ConexionLocal.ejecutar(SentenciaSQL) == 0)
            return {false, c.id,
                    QStringLiteral("EL CLIENTE ") + c.id +
                        QStringLiteral(" YA NO EXISTE EN LA TABLA DE CLIENTES: NO SE GRABO !!!")};
        return {true, c.id, {}};
    }
    // An id below the next one is taken (by a customer, a note, a new customer given it
    // before).  Else it is inserted without looking further: an id taken since (a
    // refresh loading the central customers, another program) fails the insert, even
    // when the insert had to wait for the one that took it.  A taken id's customer is
    // this one when an earlier save whose answer was lost wrote it; else the customer
    // takes the next id.
    qint64 id = c.id.toLongLong();
    // An insert that waited for a refresh's load may be the one the server undoes when
    // the load's own inserts meet it (a deadlock): it is simply run again.
    constexpr int interbloqueosPermitidos = 5;
    int interbloqueos = 0;
    for (;;) {
        if (id >= SiguienteIdCliente()) {
            try {
                insertarNuevo(c, id, hoy);
                break;
            } catch (const Fallo& fallo) {
                if (fallo.numero() == ErrorInterbloqueo &&
                    ++interbloqueos < interbloqueosPermitidos)
                    continue;
                if (fallo.numero() != ErrorClaveDuplicada)
                    throw;
                // The id is the table's one unique key: a duplicate that the next id does
                // not get past is of something else.
                if (SiguienteIdCliente() <= id)
                    throw;
            }
        }
        if (const qint64 grabado = yaGrabado(c, id, hoy)) {
            id = grabado;
            break;
        }
        id = SiguienteIdCliente();
    }
    const QString usado = QString::number(id);
    if (usado == c.id)
        return {true, usado, {}};
    return {true, usado,
            QStringLiteral("EL ID ") + c.id +
                QStringLiteral(" YA ESTABA EN USO: EL CLIENTE SE GRABO CON EL ID ") + usado +
                QStringLiteral(" !!!")};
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
