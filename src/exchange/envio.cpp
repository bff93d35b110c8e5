/*
 * Sends the workstation's new customers and its ticked notes to the central database. EnviarDatos
 * first runs enviarClientes in a TransaccionDoble. It looks up each local customer marked 'NUEVO'
 * centrally by workstation and local id, inserts it with an id from AsignarIdCentral when it is
 * absent, and renumbers the local customers and notes to the central ids. After that commit the
 * listed rows take the new customer ids, and a second TransaccionDoble sends each ticked note
 * through enviarNota. Every statement passes through the global SentenciaSQL, so a failure can
 * name it.
 */
#include "exchange/envio.h"

#include "data/acceso.h"
#include "data/parametros.h"
#include "data/sql.h"
#include "ui/formatos.h"

#include <QStringList>
#include <cmath>
#include <map>

namespace {

// Both sides' transactions: rolled back unless committed, the central one first.
class TransaccionDoble {
public:
    TransaccionDoble() : local_(ConexionLocal), central_(ConexionServidor) {}
    // The central commit goes first: if the local one then fails, the central rows stand and the
    // local rows are unchanged, and the next send finds the central rows through the checks in
    // enviarClientes and enviarNota.
    void confirmar() {
        central_.confirmar();
        local_.confirmar();
    }

private:
    // Members are destroyed in reverse order of declaration, so an uncommitted central_ is rolled
    // back before local_.
    Transaccion local_;
    Transaccion central_;
};

// The number read from a display text, cut toward zero: 12.9 gives 12.
QString entero(const QString& texto) {
    return TextoDecimal(std::trunc(NumeroOCero(texto)));
}

// The text of a value for a quoted SQL literal: "" for null.
QString texto(const Campo& campo) {
    return TextoSql(campo.bruto());
}

void ejecutarLocal(const QString& sentencia) {
    SentenciaSQL = sentencia;
    ConexionLocal.ejecutar(SentenciaSQL);
}

void ejecutarCentral(const QString& sentencia) {
    SentenciaSQL = sentencia;
    ConexionServidor.ejecutar(SentenciaSQL);
}

RecordSet consultarCentral(const QString& sentencia) {
    SentenciaSQL = sentencia;
    return ConexionServidor.consultar(SentenciaSQL);
}

// Customers created on the workstation: their central ids, old id -> new id.
std::map<qint64, qint64> enviarClientes() {
    std::map<qint64, qint64> nuevos;
    SentenciaSQL =
        QStringLiteral(
            "SELECT "
            "cli_id,cli_rut,cli_nombre,cli_direccion,cli_ciudad,cli_nombre_contacto,cli_cargo,"
            "cli_telefono,cli_fax,cli_celular,cli_mail,tcp_id,cli_fecha_nacimiento,cli_activo,"
            "cli_limite_credito,cli_giro,cli_sobrecargo,cli_credito_ilimitado,cli_descuento_venta,"
            "cli_sucursal,clv_codigo_barra,rut_id,rut_orden ") +
        QStringLiteral("FROM mae_clientes ") + QStringLiteral("WHERE clv_codigo_barra='NUEVO'");
    // Only customers marked 'NUEVO' in clv_codigo_barra are sent; the mark is cleared once they
    // all have central ids.
    const RecordSet rs = ConexionLocal.consultar(SentenciaSQL);
    if (rs.cantidad() == 0)
        return nuevos;
    const QString estacion = QString::number(NumeroWorkstation);
    for (qsizetype f = 0; f < rs.cantidad(); ++f) {
        const auto c = [&](const char* columna) {
            return rs.campo(f, rs.indiceColumna(QString::fromLatin1(columna)));
        };
        const qint64 anterior = c("cli_id").entero();
        // Already central from a send that did not finish on this side?
        const RecordSet previo = consultarCentral(
            QStringLiteral("SELECT cli_id FROM mae_clientes WHERE wst_origen=") + estacion +
            QStringLiteral(" AND cli_id_origen=") + QString::number(anterior));
        if (previo.cantidad() > 0) {
            nuevos[anterior] = previo.campo(0, 0).entero();
            continue;
        }
        // The lock taken by AsignarIdCentral lasts until the central commit, and each insert below
        // is in the same transaction, so successive customers get successive ids: with a central
        // maximum of 120, the first gets 121 and the next 122.
        const qint64 nuevo = AsignarIdCentral(ConexionServidor);
        // Every value as a quoted text; a missing birth date as NULL (a date takes no empty text).
        QStringList valores{QString::number(nuevo)};
        for (const char* columna :
             {"cli_rut", "cli_nombre", "cli_direccion", "cli_ciudad", "cli_nombre_contacto",
              "cli_cargo", "cli_telefono", "cli_fax", "cli_celular", "cli_mail", "tcp_id"})
            valores << u'\'' + texto(c(columna)) + u'\'';
        const Campo nacimiento = c("cli_fecha_nacimiento");
        valores << (nacimiento.esNulo()
                        ? QStringLiteral("NULL")
                        : u'\'' + Formato(nacimiento.fecha(), u"YYYY-MM-DD") + u'\'');
        for (const char* columna :
             {"cli_activo", "cli_limite_credito", "cli_giro", "cli_sobrecargo",
              "cli_credito_ilimitado", "cli_descuento_venta", "cli_sucursal"})
            valores << u'\'' + texto(c(columna)) + u'\'';
        // clv_codigo_barra goes out empty, so the central row does not carry the local 'NUEVO'
        // mark.
        valores << QStringLiteral("''") << u'\'' + texto(c("rut_id")) + u'\''
                << u'\'' + texto(c("rut_orden")) + u'\'';
        ejecutarCentral(
            QStringLiteral(
                "INSERT INTO mae_clientes (cli_id,cli_rut,cli_nombre,cli_direccion,cli_ciudad,"
                "cli_nombre_contacto,cli_cargo,cli_telefono,cli_fax,") +
            QStringLiteral(
                "cli_celular,cli_mail,tcp_id,cli_fecha_nacimiento,cli_activo,cli_limite_credito,"
                "cli_giro,cli_sobrecargo,cli_credito_ilimitado,") +
            QStringLiteral(
                "cli_descuento_venta,cli_sucursal,clv_codigo_barra,rut_id,rut_orden)  ") +
            QStringLiteral("VALUES (") + valores.join(u',') + u')');
        ejecutarCentral(QStringLiteral("UPDATE mae_clientes SET wst_origen=") + estacion +
                        QStringLiteral(",cli_id_origen=") + QString::number(anterior) +
                        QStringLiteral(" WHERE cli_id=") + QString::number(nuevo));
        nuevos[anterior] = nuevo;
    }
    // The local notes, and the local customer row itself, move to the central ids, so
    // that every note keeps pointing to its customer.  In two steps, so that a row moved
    // to id n is not moved again by the customer whose local id happens to be n.
    for (const auto& [anterior, nuevo] : nuevos) {
        ejecutarLocal(QStringLiteral("UPDATE nve_nota_venta ") + QStringLiteral("SET cli_id=") +
                      QString::number(-nuevo) + u' ' + QStringLiteral("WHERE cli_id=") +
                      QString::number(anterior));
        ejecutarLocal(QStringLiteral("UPDATE mae_clientes SET cli_id=") + QString::number(-nuevo) +
                      QStringLiteral(" WHERE cli_id=") + QString::number(anterior));
    }
    // Example: local 5 becomes central 7 while local 7 becomes central 9. Customer 5's rows go to
    // -7 and customer 7's to -9, so the second UPDATE does not catch customer 5's rows, and
    // flipping the signs then gives 7 and 9.
    ejecutarLocal(QStringLiteral("UPDATE nve_nota_venta SET cli_id=-cli_id WHERE cli_id<0"));
    ejecutarLocal(QStringLiteral("UPDATE mae_clientes SET cli_id=-cli_id WHERE cli_id<0"));
    // Cleared so that the next send does not pick these customers up again.
    ejecutarLocal(QStringLiteral("UPDATE mae_clientes ") +
                  QStringLiteral("SET clv_codigo_barra='' ") +
                  QStringLiteral("WHERE clv_codigo_barra='NUEVO'"));
    return nuevos;
}

void enviarNota(const FilaEnvio& fila) {
    const QString nota = entero(fila.nota), estacion = entero(fila.ws);
    SentenciaSQL =
        QStringLiteral(
            "SELECT nve_id,pro_codigo_plu,pro_descripcion,pro_stock,nvm_plista,nvm_cantidad,"
            "nvm_descuento,nvm_total,wst_id ") +
        QStringLiteral("FROM nve_nota_venta_mov ") + QStringLiteral("WHERE nve_id=") + nota;
    const RecordSet lineas = ConexionLocal.consultar(SentenciaSQL);
    // Sent before by a send that did not finish on this side: only the local mark is missing.
    const bool yaCentral =
        consultarCentral(QStringLiteral("SELECT nve_id FROM nve_nota_venta WHERE nve_id=") + nota +
                         QStringLiteral(" AND wst_id=") + estacion)
            .cantidad() > 0;
    if (!yaCentral) {
        // A date that LeerFecha can read is sent as YYYY-MM-DD; otherwise the display text is sent
        // as it is, escaped.
        const std::optional<QDateTime> fecha = LeerFecha(fila.fecha);
        ejecutarCentral(
            QStringLiteral(
                "INSERT INTO nve_nota_venta (nve_id,wst_id,nve_fecha,nve_hora,ven_id,cli_id,"
                "nve_estado,nve_total,nve_enviado,nve_observacion,nve_dia) VALUES ") +
            u'(' + nota + u',' + estacion + QStringLiteral(",'") +
            (fecha ? Formato(*fecha, u"YYYY-MM-DD") : TextoSql(fila.fecha)) +
            QStringLiteral("','") + TextoSql(fila.hora) + QStringLiteral("',") +
            entero(fila.vendedor) + u',' + entero(fila.cliente) + QStringLiteral(",'PF',") +
            entero(fila.total) + QStringLiteral(",'SI','") + TextoSql(fila.observacion) +
            QStringLiteral("','") + TextoSql(fila.dia) + QStringLiteral("')"));
    }
    // Runs even when the note was already central, since the local mark is the only step the
    // earlier send lacked.
    ejecutarLocal(QStringLiteral("UPDATE nve_nota_venta ") +
                  QStringLiteral("SET nve_estado='PF',nve_enviado='SI' ") +
                  QStringLiteral("WHERE nve_id=") + nota);
    // The header, the lines and the reservations went in one central transaction, so a central
    // header means all of them are there; going on would double the lines and the reserved
    // quantities.
    if (yaCentral)
        return;
    for (qsizetype f = 0; f < lineas.cantidad(); ++f) {
        const auto c = [&](int i) { return lineas.campo(f, i); };
        // Formatted once with a decimal point and used both for the line and for the reservation.
        const QString cantidad = PuntoDecimal(c(5).numero());
        ejecutarCentral(
            QStringLiteral(
                "INSERT INTO nve_nota_venta_mov (nve_id,pro_codigo_plu,pro_descripcion,"
                "pro_stock,nvm_plista,nvm_cantidad,nvm_descuento,nvm_total,wst_id) VALUES (") +
            TextoDecimal(c(0).numero()) + u',' + TextoDecimal(c(1).numero()) +
            QStringLiteral(",'") + texto(c(2)) + QStringLiteral("',") +
            PuntoDecimal(c(3).numero()) + u',' + PuntoDecimal(c(4).numero()) + u',' + cantidad +
            u',' + PuntoDecimal(c(6).numero()) + u',' + TextoDecimal(c(7).numero()) + u',' +
            TextoDecimal(c(8).numero()) + u')');
        // Each line adds its quantity to the product's central reservation, so two lines for one
        // product add twice.
        ejecutarCentral(QStringLiteral("UPDATE mae_productos ") +
                        QStringLiteral("SET pro_reservado_sv=pro_reservado_sv+") + cantidad + u' ' +
                        QStringLiteral("WHERE pro_codigo_plu=") + TextoDecimal(c(1).numero()));
    }
}

} // namespace

qint64 AsignarIdCentral(Conexion& central) {
    // SentenciaSQL is set only for the global server connection, so calls on any other connection
    // leave it alone.
    const auto ejecutar = [&](const QString& sentencia) {
        if (&central == &ConexionServidor)
            SentenciaSQL = sentencia;
        return central.consultar(sentencia);
    };
    const QString bloqueo =
        QStringLiteral("SELECT bloqueo FROM sys_bloqueos WHERE bloqueo='mae_clientes' FOR UPDATE");
    // INSERT IGNORE tolerates a row inserted meanwhile by another send, and the lock is taken
    // again so that the maximum below is still read under it.
    if (ejecutar(bloqueo).cantidad() == 0) { // a database set up without its lock row
        central.ejecutar(
            QStringLiteral("INSERT IGNORE INTO sys_bloqueos (bloqueo) VALUES ('mae_clientes')"));
        ejecutar(bloqueo);
    }
    const RecordSet rs = ejecutar(QStringLiteral("SELECT max(cli_id) as max FROM mae_clientes"));
    // An empty table gives NULL and so id 1; a maximum of 41 gives 42.
    return rs.cantidad() > 0 && !rs[QStringLiteral("Max")].esNulo()
               ? rs[QStringLiteral("Max")].entero() + 1
               : 1;
}

void EnviarDatos(std::vector<FilaEnvio>& filas, const std::function<void(int, int)>& progreso) {
    // Each read sees what other workstations have committed.
    ejecutarCentral(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"));
    {
        // Customers are committed on their own before any note is sent, so a failing note does not
        // undo their central ids or their local renumbering.
        TransaccionDoble clientes;
        const std::map<qint64, qint64> nuevos = enviarClientes();
        clientes.confirmar();
        // The listed notes of those customers now carry the central ids.
        for (FilaEnvio& fila : filas)
            if (const auto id = nuevos.find(static_cast<qint64>(NumeroOCero(fila.cliente)));
                id != nuevos.end())
                fila.cliente = QString::number(id->second);
    }
    // The ticked notes are counted first so that progress has a total: 3 ticked notes give (1,3),
    // (2,3) and (3,3).
    int marcadas = 0, enviadas = 0;
    for (const FilaEnvio& fila : filas)
        marcadas += fila.marcada ? 1 : 0;
    // All the notes share one pair of transactions, so one failing note rolls back every note of
    // this send on both sides.
    TransaccionDoble notas;
    for (const FilaEnvio& fila : filas) {
        if (!fila.marcada)
            continue;
        enviarNota(fila);
        if (progreso)
            progreso(++enviadas, marcadas);
    }
    notas.confirmar();
}
