#include "exchange/envio.h"

#include "admin/auditoria.h"
#include "customers/clientes.h"
#include "data/acceso.h"
#include "data/parametros.h"
#include "data/registroerror.h"
#include "data/sql.h"
#include "formatos/formatos.h"
#include "platform/entorno.h"
#include "sales/notaventa.h"
#include "sales/pagos.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <thread>

namespace {

// Both sides' transactions: rolled back unless committed, the central one first; the
// local one only once `comprobar` has found the central work really there.
class TransaccionDoble {
public:
    TransaccionDoble() : local_(ConexionLocal), central_(ConexionServidor) {}
    void confirmar(const std::function<void()>& comprobar) {
        central_.confirmar();
        comprobar();
        local_.confirmar();
    }

private:
    Transaccion local_;
    Transaccion central_;
};

// A committed transaction that is not all there.  On a cluster a transaction may be
// rolled back under the send by another node's write (a conflict), between two of its
// statements; the driver does not always pass that on, and the statements that follow
// then run, and commit, in a transaction of their own.  So every part reads back what
// it committed before it marks anything locally.  This failure counts as a conflict:
// the part is repeated, and finds what did arrive.
Fallo incompleto(const QString& que) {
    Fallo fallo(1213, que + QStringLiteral(" NO QUEDO COMPLETO EN EL SERVIDOR CENTRAL; SE REPITE"),
                QStringLiteral("40001"));
    fallo.anotarAviso(fallo.descripcion());
    return fallo;
}

// Runs a statement that adds rows of a note (its lines, its payments) at the warehouse.
// The warehouse ties each row to its note's row: a row this transaction no longer holds
// was rolled back under it (a conflict on a cluster), and the note is repeated.
void agregarANota(qint64 nota, const Valores& valores) {
    try {
        ConexionServidor.ejecutar(SentenciaSQL, valores);
    } catch (const Fallo& fallo) {
        if (fallo.numero() != 1452) // a row whose note's row is not there, or no longer open
            throw;
        throw incompleto(QStringLiteral("EL ENVIO DE LA NOTA %1").arg(nota));
    }
}

// `fallo` with what it means for the send before the server's words; the salesperson
// reads what it means and what the server's failure is, in Spanish.
Fallo explicado(const QString& significado, const Fallo& fallo) {
    Fallo resultado(fallo.numero(), significado + QStringLiteral(": ") + fallo.descripcion(),
                    fallo.estado());
    resultado.anotarAviso(significado + QStringLiteral(".\r") + ExplicacionFallo(fallo));
    resultado.anotarSentencia(fallo.sentencia());
    resultado.anotarConexion(fallo.conexion());
    return resultado;
}

// A failure of the workstation's own database during the send: what reached the
// warehouse stays there, and the next send finds it.
Fallo falloLocal(const Fallo& fallo) {
    return explicado(QStringLiteral("FALLO LA BASE DE DATOS DE ESTE EQUIPO; LO YA ENVIADO QUEDA "
                                    "EN BODEGA Y EL PROXIMO ENVIO LO RECONOCE"),
                     fallo);
}

// A table whose triggers the warehouse's node still cannot read after it read them
// again: nothing a repetition mends.
Fallo tablaIlegible(const Fallo& fallo) {
    return explicado(QStringLiteral("BODEGA NO PUEDE LEER LOS DISPARADORES DE SUS TABLAS; AVISE "
                                    "AL ADMINISTRADOR"),
                     fallo);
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

// Has the warehouse's node read the send's tables again, and their triggers with them.
// Should it fail, the next try fails as before and says so.
void recargarTablas() {
    try {
        ejecutarCentral(QStringLiteral("CALL corvella_recargar_tablas()"));
    } catch (const Fallo&) {
    }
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
    const RecordSet rs = ConexionLocal.consultar(SentenciaSQL);
    if (rs.cantidad() == 0)
        return nuevos;
    const QString estacion = QString::number(NumeroWorkstation);
    // The reads below see everything the cluster has committed: a node that has not yet
    // applied what the others wrote would give an id taken already, perhaps that of a
    // customer this workstation holds a copy of.
    ejecutarCentral(QStringLiteral("SET SESSION wsrep_sync_wait=1"));
    // Those already central from a send that did not finish on this side keep their ids.
    const int columnaId = rs.indiceColumna(QStringLiteral("cli_id"));
    QStringList locales;
    for (qsizetype f = 0; f < rs.cantidad(); ++f)
        locales << QString::number(rs.campo(f, columnaId).entero());
    const RecordSet previos = consultarCentral(
        QStringLiteral("SELECT cli_id_origen,cli_id FROM mae_clientes WHERE wst_origen=") +
        estacion + QStringLiteral(" AND cli_id_origen IN (") + locales.join(u',') + u')');
    for (qsizetype f = 0; f < previos.cantidad(); ++f)
        nuevos[previos.campo(f, 0).entero()] = previos.campo(f, 1).entero();
    // The others in one statement, under the ids that follow the warehouse's largest: the
    // last this transaction does with the warehouse's customers.  Once it holds an id,
    // which another node may give too, it opens no table with triggers (see the
    // warehouse's change 5: db/migraciones/central-005-disparadores.sql).
    QStringList filas;
    qint64 id = 0;
    for (qsizetype f = 0; f < rs.cantidad(); ++f) {
        const auto c = [&](const char* columna) {
            return rs.campo(f, rs.indiceColumna(QString::fromLatin1(columna)));
        };
        const qint64 anterior = c("cli_id").entero();
        if (nuevos.contains(anterior))
            continue;
        // Past every id that stays here too: moved there, its notes would be another
        // customer's (one the warehouse took away keeps its notes here).
        id = id == 0 ? std::max(AsignarIdCentral(ConexionServidor), MayorIdClienteQueQueda() + 1)
                     : id + 1;
        // Every value as a quoted text; a missing birth date as NULL (a date takes no empty text).
        QStringList valores{QString::number(id)};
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
        valores << QStringLiteral("''") << u'\'' + texto(c("rut_id")) + u'\''
                << u'\'' + texto(c("rut_orden")) + u'\'' << estacion << QString::number(anterior);
        filas << u'(' + valores.join(u',') + u')';
        nuevos[anterior] = id;
    }
    ejecutarCentral(QStringLiteral("SET SESSION wsrep_sync_wait=DEFAULT"));
    // Each with its origin: the warehouse takes a workstation's new customer only so.
    if (!filas.isEmpty())
        ejecutarCentral(
            QStringLiteral(
                "INSERT INTO mae_clientes (cli_id,cli_rut,cli_nombre,cli_direccion,cli_ciudad,"
                "cli_nombre_contacto,cli_cargo,cli_telefono,cli_fax,") +
            QStringLiteral(
                "cli_celular,cli_mail,tcp_id,cli_fecha_nacimiento,cli_activo,cli_limite_credito,"
                "cli_giro,cli_sobrecargo,cli_credito_ilimitado,") +
            QStringLiteral("cli_descuento_venta,cli_sucursal,clv_codigo_barra,rut_id,rut_orden,"
                           "wst_origen,cli_id_origen) VALUES ") +
            filas.join(u','));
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
    ejecutarLocal(QStringLiteral("UPDATE nve_nota_venta SET cli_id=-cli_id WHERE cli_id<0"));
    ejecutarLocal(QStringLiteral("UPDATE mae_clientes SET cli_id=-cli_id WHERE cli_id<0"));
    ejecutarLocal(QStringLiteral("UPDATE mae_clientes ") +
                  QStringLiteral("SET clv_codigo_barra='' ") +
                  QStringLiteral("WHERE clv_codigo_barra='NUEVO'"));
    return nuevos;
}

// The customers of this workstation are central under the ids it is about to record,
// each once: else the part is repeated.
void comprobarClientes(const std::map<qint64, qint64>& ids) {
    if (ids.empty())
        return;
    QStringList origenes;
    for (const auto& [anterior, nuevo] : ids)
        origenes << QString::number(anterior);
    const RecordSet rs = consultarCentral(
        QStringLiteral("SELECT cli_id_origen,cli_id FROM mae_clientes WHERE wst_origen=") +
        QString::number(NumeroWorkstation) + QStringLiteral(" AND cli_id_origen IN (") +
        origenes.join(u',') + u')');
    std::map<qint64, qint64> centrales;
    for (qsizetype f = 0; f < rs.cantidad(); ++f)
        centrales[rs.campo(f, 0).entero()] = rs.campo(f, 1).entero();
    if (centrales != ids)
        throw incompleto(QStringLiteral("EL ENVIO DE CLIENTES NUEVOS"));
}

// The values of a note's header and lines, read from the local database, as the
// central statements write them: keys as numbers, amounts and quantities as decimals,
// texts as stored ("" for null, as the statements always wrote it).
// What tells one note from another with the same number: its customer, date, time and
// total, each line's product, quantity, list price, discount and total (in order), and
// its payments with their values.
struct Contenido {
    qint64 cliente = 0;
    QDate fecha;
    QString hora;
    double total = 0;
    std::vector<std::array<double, 5>> lineas;
    std::vector<LineaPago> pagos;
    bool operator==(const Contenido&) const = default;
};

struct NotaLocal {
    qint64 id = 0, estacion = 0;
    Valores cabecera;                         // nve_id, ..., nve_dia
    std::vector<Valores> lineas;              // nve_id, ..., wst_id each
    Contenido contenido;
};

// The notes of `ids` still being edited, with their lines, by number.
std::map<qint64, NotaLocal> leerNotas(const std::vector<qint64>& ids) {
    // The numbers as parameters: every full block shares its statements.
    QString en = QStringLiteral("?");
    en += QStringLiteral(",?").repeated(static_cast<qsizetype>(ids.size()) - 1);
    Valores numeros(ids.begin(), ids.end());
    std::map<qint64, NotaLocal> notas;
    SentenciaSQL = QStringLiteral("SELECT nve_id,wst_id,nve_fecha,nve_hora,ven_id,cli_id,nve_total,"
                                  "nve_observacion,nve_dia ") +
                   QStringLiteral("FROM nve_nota_venta ") +
                   QStringLiteral("WHERE nve_estado=? AND nve_id IN (") + en + u')';
    Valores conEstado{EstadoEditada};
    conEstado.insert(conEstado.end(), numeros.begin(), numeros.end());
    const RecordSet cabeceras = ConexionLocal.consultar(SentenciaSQL, conEstado);
    for (qsizetype f = 0; f < cabeceras.cantidad(); ++f) {
        const auto c = [&](int i) { return cabeceras.campo(f, i); };
        NotaLocal& nota = notas[c(0).entero()];
        nota.id = c(0).entero();
        nota.estacion = c(1).entero();
        const QDate fecha = c(2).fecha();
        nota.cabecera = {nota.id,
                         nota.estacion,
                         fecha.isValid() ? Valor(fecha) : Valor(c(2).bruto()),
                         c(3).bruto(),
                         c(4).entero(),
                         c(5).entero(),
                         Decimal{TextoDecimal(c(6).numero())},
                         c(7).bruto(),
                         c(8).bruto()};
        nota.contenido = {c(5).entero(), fecha, c(3).bruto(), c(6).numero(), {}, {}};
    }
    SentenciaSQL =
        QStringLiteral(
            "SELECT nve_id,pro_codigo_plu,pro_descripcion,pro_stock,nvm_plista,nvm_cantidad,"
            "nvm_descuento,nvm_total,wst_id ") +
        QStringLiteral("FROM nve_nota_venta_mov ") + QStringLiteral("WHERE nve_id IN (") + en +
        u')';
    const RecordSet lineas = ConexionLocal.consultar(SentenciaSQL, numeros);
    for (qsizetype f = 0; f < lineas.cantidad(); ++f) {
        const auto c = [&](int i) { return lineas.campo(f, i); };
        const auto nota = notas.find(c(0).entero());
        if (nota == notas.end())
            continue;
        const auto decimal = [&](int i) { return Decimal{PuntoDecimal(c(i).numero())}; };
        nota->second.lineas.push_back({c(0).entero(), c(1).entero(), c(2).bruto(), decimal(3),
                                       decimal(4), decimal(5), decimal(6),
                                       Decimal{TextoDecimal(c(7).numero())}, c(8).entero()});
        nota->second.contenido.lineas.push_back(
            {static_cast<double>(c(1).entero()), c(5).numero(), c(4).numero(), c(6).numero(),
             c(7).numero()});
    }
    for (auto& [id, pagos] : LeerPagosNotas(ids))
        if (const auto nota = notas.find(id); nota != notas.end())
            nota->second.contenido.pagos = std::move(pagos);
    for (auto& [id, nota] : notas)
        std::sort(nota.contenido.lineas.begin(), nota.contenido.lineas.end());
    return notas;
}

// Marks the notes of `ids` still being edited as notes a send began: from now on an
// annulment here goes to the warehouse too (a mark lost after the warehouse took a note
// leaves it "ED" here).
void marcarIntento(const std::vector<qint64>& ids) {
    QString en = QStringLiteral("?");
    en += QStringLiteral(",?").repeated(static_cast<qsizetype>(ids.size()) - 1);
    SentenciaSQL = QStringLiteral("UPDATE nve_nota_venta SET nve_intento_envio=? WHERE "
                                  "nve_estado=? AND nve_id IN (") +
                   en + u')';
    Valores valores{entorno().ahora().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), EstadoEditada};
    valores.insert(valores.end(), ids.begin(), ids.end());
    try {
        ConexionLocal.ejecutar(SentenciaSQL, valores);
    } catch (const Fallo& fallo) {
        throw falloLocal(fallo);
    }
}

// A note at the warehouse, header, lines and payments in one reading: a row 0 with the
// customer, total, date and time, then a row 1 for each line with its product,
// quantity, list price, discount and total, a row 2 for each payment line with its
// number, method and amount, and a row 3 for each value of a payment's field with its
// payment line, field and text.  Through the warehouse's views of the workstation's
// own notes: its own account reads no other.
const QString sentenciaLeerNota = QStringLiteral(
    "SELECT 0 AS fila,cli_id AS a,nve_total AS b,0 AS c,0 AS d,0 AS e,nve_fecha AS fecha,"
    "nve_hora AS hora,NULL AS texto FROM vis_notas_estacion WHERE nve_id=? AND wst_id=? "
    "UNION ALL SELECT 1,pro_codigo_plu,nvm_cantidad,nvm_plista,nvm_descuento,nvm_total,NULL,"
    "NULL,NULL FROM vis_lineas_estacion WHERE nve_id=? AND wst_id=? UNION ALL "
    "SELECT 2,pag_linea,fpa_id,pag_monto,0,0,NULL,NULL,NULL FROM vis_pagos_estacion WHERE "
    "nve_id=? AND wst_id=? UNION ALL SELECT 3,pag_linea,fpd_id,0,0,0,NULL,NULL,fpm_valor FROM "
    "vis_valores_pago_estacion WHERE nve_id=? AND wst_id=? ORDER BY fila,a,b");

// What the warehouse holds of a note: its headers (0 or 1) and its content.
std::pair<qint64, Contenido> leerNotaCentral(const Valores& clave) {
    SentenciaSQL = sentenciaLeerNota;
    const RecordSet rs = ConexionServidor.consultar(SentenciaSQL, clave);
    qint64 cabeceras = 0;
    Contenido contenido;
    for (qsizetype f = 0; f < rs.cantidad(); ++f) {
        const auto c = [&](int i) { return rs.campo(f, i); };
        if (c(0).entero() == 2) { // in the order of their number, from 1
            contenido.pagos.push_back(
                {static_cast<int>(c(2).entero()), static_cast<qint64>(c(3).numero()), {}});
            continue;
        }
        if (c(0).entero() == 3) {
            const auto linea = static_cast<size_t>(c(1).entero());
            if (linea >= 1 && linea <= contenido.pagos.size())
                contenido.pagos[linea - 1].valores[static_cast<int>(c(2).entero())] = c(8).texto();
            else
                contenido.pagos.push_back({}); // a value without its line: not this note
            continue;
        }
        if (c(0).entero() == 0) {
            ++cabeceras;
            contenido.cliente = c(1).entero();
            contenido.total = c(2).numero();
            contenido.fecha = c(6).fecha();
            contenido.hora = c(7).bruto();
        } else {
            contenido.lineas.push_back(
                {static_cast<double>(c(1).entero()), c(2).numero(), c(3).numero(), c(4).numero(),
                 c(5).numero()});
        }
    }
    std::sort(contenido.lineas.begin(), contenido.lineas.end());
    return {cabeceras, contenido};
}

// A note's payment lines in one statement, and the values of their fields in another,
// inside the note's transaction while the warehouse holds the note open.
void enviarPagos(const NotaLocal& nota) {
    QString pagos, campos;
    Valores deLosPagos, deLosCampos;
    for (size_t i = 0; i < nota.contenido.pagos.size(); ++i) {
        const LineaPago& pago = nota.contenido.pagos[i];
        const qint64 linea = static_cast<qint64>(i) + 1;
        pagos += QStringLiteral("(?,?,?,?,?),");
        deLosPagos.insert(deLosPagos.end(), {nota.id, nota.estacion, linea,
                                             static_cast<qint64>(pago.forma), pago.monto});
        for (const auto& [campo, valor] : pago.valores) {
            campos += QStringLiteral("(?,?,?,?,?),");
            deLosCampos.insert(deLosCampos.end(),
                               {nota.id, nota.estacion, linea, static_cast<qint64>(campo), valor});
        }
    }
    pagos.chop(1);
    campos.chop(1);
    SentenciaSQL = QStringLiteral("INSERT INTO nve_nota_venta_pago (nve_id,wst_id,pag_linea,"
                                  "fpa_id,pag_monto) VALUES ") +
                   pagos;
    agregarANota(nota.id, deLosPagos);
    if (!deLosCampos.empty()) {
        SentenciaSQL = QStringLiteral("INSERT INTO sys_formas_pago_detalle_mov (nve_id,wst_id,"
                                      "pag_linea,fpd_id,fpm_valor) VALUES ") +
                       campos;
        agregarANota(nota.id, deLosCampos);
    }
}

// What became of a note the send took.
struct DesenlaceNota {
    enum { Enviada, Recuperada, Rechazada } como = Enviada;
    qint64 nueva = 0; // Recuperada: the new pending note with the changes made here
    QString motivo;   // Rechazada: what the salesperson reads
};

// A quantity or amount as the salesperson reads it.
QString cifra(double valor) {
    return Formato(valor, u"#,##0.##");
}

// What differs between the warehouse's note and the one here, each difference said as
// "... EN BODEGA, ... AQUI"; "" when only the order of what is equal differs.
QString diferencias(const Contenido& bodega, const Contenido& aqui) {
    QStringList d;
    const auto par = [&](const QString& que, const QString& alla, const QString& aca) {
        if (alla != aca)
            d << que + u' ' + alla + QStringLiteral(" EN BODEGA Y ") + aca + QStringLiteral(" AQUI");
    };
    par(QStringLiteral("CLIENTE"), QString::number(bodega.cliente), QString::number(aqui.cliente));
    par(QStringLiteral("FECHA"), Formato(bodega.fecha, u"DD-MM-YYYY") + u' ' + bodega.hora,
        Formato(aqui.fecha, u"DD-MM-YYYY") + u' ' + aqui.hora);
    par(QStringLiteral("TOTAL"), QStringLiteral("$ ") + cifra(bodega.total),
        QStringLiteral("$ ") + cifra(aqui.total));
    // Lines by product: a product of one line on each side is compared field by field.
    std::map<double, std::pair<std::vector<std::array<double, 5>>,
                               std::vector<std::array<double, 5>>>>
        productos;
    for (const auto& l : bodega.lineas)
        productos[l[0]].first.push_back(l);
    for (const auto& l : aqui.lineas)
        productos[l[0]].second.push_back(l);
    for (const auto& [codigo, lados] : productos) {
        const auto& [alla, aca] = lados;
        if (alla == aca)
            continue;
        const QString producto =
            QStringLiteral("PRODUCTO ") + QString::number(static_cast<qint64>(codigo));
        if (aca.empty())
            d << producto + QStringLiteral(" SOLO EN BODEGA");
        else if (alla.empty())
            d << producto + QStringLiteral(" SOLO AQUI");
        else if (alla.size() != 1 || aca.size() != 1)
            d << producto + QStringLiteral(": %1 LINEAS EN BODEGA Y %2 AQUI")
                                .arg(alla.size())
                                .arg(aca.size());
        else
            for (const auto& [i, campo] : {std::pair{1, u"CANTIDAD"}, std::pair{2, u"PRECIO"},
                                           std::pair{3, u"DESCUENTO"}, std::pair{4, u"TOTAL"}})
                par(producto + QStringLiteral(", ") + QString::fromUtf16(campo),
                    cifra(alla[0][static_cast<size_t>(i)]), cifra(aca[0][static_cast<size_t>(i)]));
    }
    if (bodega.pagos != aqui.pagos)
        d << (bodega.pagos.empty()   ? QStringLiteral("FORMAS DE PAGO SOLO AQUI")
              : aqui.pagos.empty() ? QStringLiteral("FORMAS DE PAGO SOLO EN BODEGA")
                                   : QStringLiteral("FORMAS DE PAGO DISTINTAS"));
    return d.join(QStringLiteral("; "));
}

// The warehouse's copy of a note this workstation sent before its mark was lost here,
// taken back: the note as changed here since goes whole, payments included, to a new
// pending note of this workstation, and the note takes the warehouse's content and
// state (a note it has taken further is "PF" here).  One local transaction; the new
// note's number, or 0 when the note is no longer being edited here.
qint64 tomarCopiaDeBodega(const NotaLocal& nota, const Contenido& bodega) {
    SentenciaSQL = QStringLiteral(
        "SELECT 0 AS fila,nve_estado AS a,nve_observacion AS b,nve_dia AS c,0 AS codigo,0 AS d,"
        "0 AS e,0 AS f,0 AS g,0 AS h FROM vis_notas_estacion WHERE nve_id=? AND wst_id=? "
        "UNION ALL SELECT 1,'',pro_descripcion,'',pro_codigo_plu,pro_stock,nvm_plista,"
        "nvm_cantidad,nvm_descuento,nvm_total FROM vis_lineas_estacion WHERE nve_id=? AND "
        "wst_id=? ORDER BY fila,codigo");
    const RecordSet rs = ConexionServidor.consultar(
        SentenciaSQL, {nota.id, nota.estacion, nota.id, nota.estacion});
    if (rs.cantidad() == 0 || rs.campo(0, 0).entero() != 0)
        throw incompleto(QStringLiteral("LA LECTURA DE LA NOTA %1").arg(nota.id));
    const QString estado = rs.campo(0, 1).texto() == EstadoNula ? EstadoNula : EstadoEnviada;

    Transaccion local(ConexionLocal);
    SentenciaSQL =
        QStringLiteral("SELECT nve_estado FROM nve_nota_venta WHERE nve_id=? FOR UPDATE");
    const RecordSet actual = ConexionLocal.consultar(SentenciaSQL, {nota.id});
    if (actual.cantidad() == 0 || actual.campo(0, 0).texto() != EstadoEditada)
        return 0;
    const qint64 nueva = SiguienteNumeroNota();
    const QDateTime ahora = entorno().ahora();
    const Valores deA{nueva, nota.id};
    SentenciaSQL = QStringLiteral(
        "INSERT INTO nve_nota_venta (nve_id,wst_id,nve_fecha,nve_hora,ven_id,cli_id,nve_estado,"
        "nve_total,nve_enviado,nve_observacion,nve_dia) SELECT ?,wst_id,?,?,ven_id,cli_id,?,"
        "nve_total,?,nve_observacion,nve_dia FROM nve_nota_venta WHERE nve_id=?");
    ConexionLocal.ejecutar(SentenciaSQL,
                           {nueva, ahora.date(), ahora.time().toString(QStringLiteral("HH:mm:ss")),
                            EstadoEditada, NotaSinEnviar, nota.id});
    for (const QString& tabla :
         {QStringLiteral("nve_nota_venta_mov (nve_id,pro_codigo_plu,pro_descripcion,pro_stock,"
                         "nvm_plista,nvm_cantidad,nvm_descuento,nvm_total,wst_id) SELECT ?,"
                         "pro_codigo_plu,pro_descripcion,pro_stock,nvm_plista,nvm_cantidad,"
                         "nvm_descuento,nvm_total,wst_id FROM nve_nota_venta_mov"),
          QStringLiteral("nve_nota_venta_pago (nve_id,pag_linea,fpa_id,pag_monto,wst_id) SELECT ?,"
                         "pag_linea,fpa_id,pag_monto,wst_id FROM nve_nota_venta_pago"),
          QStringLiteral("sys_formas_pago_detalle_mov (nve_id,pag_linea,fpd_id,fpm_valor,wst_id) "
                         "SELECT ?,pag_linea,fpd_id,fpm_valor,wst_id FROM "
                         "sys_formas_pago_detalle_mov")}) {
        SentenciaSQL = QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" WHERE nve_id=?");
        ConexionLocal.ejecutar(SentenciaSQL, deA);
    }
    SentenciaSQL = QStringLiteral("DELETE FROM nve_nota_venta_mov WHERE nve_id=?");
    ConexionLocal.ejecutar(SentenciaSQL, {nota.id});
    if (rs.cantidad() > 1) {
        SentenciaSQL = QStringLiteral(
            "INSERT INTO nve_nota_venta_mov (nve_id,pro_codigo_plu,pro_descripcion,pro_stock,"
            "nvm_plista,nvm_cantidad,nvm_descuento,nvm_total,wst_id) VALUES ");
        Valores valores;
        for (qsizetype f = 1; f < rs.cantidad(); ++f) {
            const auto c = [&](int i) { return rs.campo(f, i); };
            const auto decimal = [&](int i) { return Decimal{PuntoDecimal(c(i).numero())}; };
            SentenciaSQL += QStringLiteral("(?,?,?,?,?,?,?,?,?),");
            valores.insert(valores.end(), {nota.id, c(4).entero(), c(2).bruto(), decimal(5),
                                           decimal(6), decimal(7), decimal(8),
                                           Decimal{TextoDecimal(c(9).numero())}, nota.estacion});
        }
        SentenciaSQL.chop(1);
        ConexionLocal.ejecutar(SentenciaSQL, valores);
    }
    GrabarPagosNota(nota.id, nota.estacion, bodega.pagos);
    SentenciaSQL = QStringLiteral(
        "UPDATE nve_nota_venta SET cli_id=?,nve_total=?,nve_observacion=?,nve_dia=?,"
        "nve_estado=?,nve_enviado='SI' WHERE nve_id=?");
    ConexionLocal.ejecutar(SentenciaSQL,
                           {bodega.cliente, Decimal{TextoDecimal(bodega.total)},
                            rs.campo(0, 2).bruto(), rs.campo(0, 3).bruto(), estado, nota.id});
    Auditar(ConexionLocal,
            {QStringLiteral("NOTA TOMADA DE BODEGA"), QStringLiteral("nota ") + QString::number(nota.id),
             EstadoEditada, estado + QStringLiteral("; cambios posteriores en nota ") +
                                QString::number(nueva)});
    local.confirmar();
    return nueva;
}

// One note: central in a transaction of its own, then marked locally.
DesenlaceNota enviarNota(const NotaLocal& nota) {
    bool yaCentral = false;
    {
        Transaccion central(ConexionServidor);
        try {
            SentenciaSQL = QStringLiteral(
                "INSERT INTO nve_nota_venta (nve_id,wst_id,nve_fecha,nve_hora,ven_id,cli_id,"
                "nve_estado,nve_total,nve_enviado,nve_observacion,nve_dia) VALUES "
                "(?,?,?,?,?,?,?,?,'SI',?,?)");
            Valores cabecera = nota.cabecera;
            cabecera.insert(cabecera.begin() + 6, EstadoEnviada);
            ConexionServidor.ejecutar(SentenciaSQL, cabecera);
        } catch (const Fallo& fallo) {
            // Sent before by a send that did not finish on this side: only the local
            // mark is missing.
            if (fallo.numero() != ErrorClaveDuplicada)
                throw;
            yaCentral = true;
        }
        if (!yaCentral && !nota.lineas.empty()) {
            // Every line in one statement; notes of as many lines share it prepared.
            SentenciaSQL = QStringLiteral(
                "INSERT INTO nve_nota_venta_mov (nve_id,pro_codigo_plu,pro_descripcion,"
                "pro_stock,nvm_plista,nvm_cantidad,nvm_descuento,nvm_total,wst_id) VALUES ");
            Valores valores;
            for (const Valores& linea : nota.lineas) {
                SentenciaSQL += QStringLiteral("(?,?,?,?,?,?,?,?,?),");
                valores.insert(valores.end(), linea.begin(), linea.end());
            }
            SentenciaSQL.chop(1);
            agregarANota(nota.id, valores);
        }
        if (!yaCentral && !nota.contenido.pagos.empty())
            enviarPagos(nota);
        if (!yaCentral) {
            // The warehouse reserves the quantities of the lines it now holds, and takes
            // no more lines for the note.
            SentenciaSQL = QStringLiteral("CALL corvella_reservar_nota(?,?)");
            ConexionServidor.ejecutar(SentenciaSQL, {nota.id, nota.estacion});
            central.confirmar();
        }
    }
    // Read back: the note as it is here, or nothing at all (to be sent again).  A note of
    // this number and workstation that is another note is not this one sent before.
    const Valores clave{nota.id, nota.estacion, nota.id, nota.estacion,
                        nota.id, nota.estacion, nota.id, nota.estacion};
    const auto [cabeceras, central] = leerNotaCentral(clave);
    if (cabeceras == 1 && central != nota.contenido && yaCentral) {
        // Sent by this workstation before, its mark lost here, and changed since: the same
        // note, as the date and time it was written with tell (they never change).
        if (central.fecha == nota.contenido.fecha && central.hora == nota.contenido.hora)
            if (const qint64 nueva = tomarCopiaDeBodega(nota, central); nueva != 0)
                return {DesenlaceNota::Recuperada, nueva, {}};
        // Another note under this number: this one cannot go under it.
        return {DesenlaceNota::Rechazada, 0,
                QStringLiteral("LA NOTA %1 NO SE ENVIO: BODEGA YA TIENE OTRA NOTA %1 DE ESTA "
                               "ESTACION (N° %2), DISTINTA DE ESTA (%3). QUEDA PENDIENTE AQUI; "
                               "AVISE AL ADMINISTRADOR: OTRO EQUIPO PUEDE ESTAR USANDO EL "
                               "NUMERO DE ESTACION %2.")
                    .arg(nota.id)
                    .arg(nota.estacion)
                    .arg(diferencias(central, nota.contenido))};
    }
    if (cabeceras != 1 || central != nota.contenido) {
        // Named as the statement that found it, with the note's values.
        Fallo fallo =
            cabeceras == 0 && central.lineas.empty()
                ? incompleto(QStringLiteral("EL ENVIO DE LA NOTA %1").arg(nota.id))
                : Fallo(-1, QStringLiteral("LA NOTA %1 ESTA INCOMPLETA EN EL SERVIDOR "
                                           "CENTRAL (%2 LINEAS DE %3); AVISE AL "
                                           "ADMINISTRADOR")
                                .arg(nota.id)
                                .arg(central.lineas.size())
                                .arg(nota.lineas.size()));
        fallo.anotarSentencia(SentenciaConValores(SentenciaSQL, clave));
        throw fallo;
    }
    // A note annulled on the workstation while it was on its way is annulled at the
    // warehouse by the next send, like one annulled after it.
    SentenciaSQL = QStringLiteral(
        "UPDATE nve_nota_venta SET nve_estado=IF(nve_estado=?,?,?),nve_enviado='SI' WHERE nve_id=?");
    ConexionLocal.ejecutar(SentenciaSQL,
                           {EstadoNula, EstadoAnulacionPendiente, EstadoEnviada, nota.id});
    return {};
}

// The notes annulled on the workstation after they were sent: number and workstation.
std::vector<std::pair<QString, QString>> anulacionesPendientes() {
    SentenciaSQL =
        QStringLiteral("SELECT nve_id,wst_id FROM nve_nota_venta WHERE nve_estado=? ORDER BY nve_id");
    const RecordSet rs = ConexionLocal.consultar(SentenciaSQL, {EstadoAnulacionPendiente});
    std::vector<std::pair<QString, QString>> notas;
    for (qsizetype f = 0; f < rs.cantidad(); ++f)
        notas.emplace_back(TextoDecimal(rs.campo(f, 0).numero()),
                           TextoDecimal(rs.campo(f, 1).numero()));
    return notas;
}

// One annulment.  At the warehouse, in a transaction of its own, its procedure makes a
// note still "PF" "NU" and gives back its reserved quantities, once however often the
// annulment is repeated; a note the warehouse has taken further keeps its state there,
// and the local note goes back to "PF"; one that is annulled there already, or not
// there at all, has nothing left to give back.  Then the local mark.  False when the
// warehouse refused it.
bool anularEnBodega(const QString& id, const QString& estacion) {
    const qint64 nota = static_cast<qint64>(NumeroOCero(id));
    const qint64 deEstacion = static_cast<qint64>(NumeroOCero(estacion));
    const Valores clave{nota, deEstacion};
    {
        Transaccion central(ConexionServidor);
        SentenciaSQL = QStringLiteral("CALL corvella_anular_nota(?,?)");
        ConexionServidor.ejecutar(SentenciaSQL, clave);
        central.confirmar();
    }
    // Read back what the warehouse holds now: still "PF", the annulment did not arrive
    // whole and is repeated.
    SentenciaSQL =
        QStringLiteral("SELECT nve_estado FROM vis_notas_estacion WHERE nve_id=? AND wst_id=?");
    const RecordSet rs = ConexionServidor.consultar(SentenciaSQL, clave);
    const QString actual = rs.cantidad() > 0 ? rs.campo(0, 0).texto() : QString();
    if (actual == EstadoEnviada) {
        Fallo fallo = incompleto(QStringLiteral("LA ANULACION DE LA NOTA ") + id);
        fallo.anotarSentencia(SentenciaConValores(SentenciaSQL, clave));
        throw fallo;
    }
    const bool rechazada = !actual.isEmpty() && actual != EstadoNula;
    SentenciaSQL =
        QStringLiteral("UPDATE nve_nota_venta SET nve_estado=? WHERE nve_id=? AND nve_estado=?");
    ConexionLocal.ejecutar(
        SentenciaSQL, {rechazada ? EstadoEnviada : EstadoNula, nota, EstadoAnulacionPendiente});
    return !rechazada;
}

// Runs the parts of one send, repeating a part that met a conflict or lost its node.
class Envio {
public:
    Envio(EnlaceCentral& enlace, const AvisosEnvio& avisos, const PoliticaReintentos& politica)
        : enlace_(enlace), avisos_(avisos), politica_(politica), azar_(std::random_device{}()) {
        // A connection closed by an earlier send that found no node: try them all again,
        // from the one last used.
        if (!ConexionServidor.abierta())
            conectarDesde_ = enlace_.actual;
    }

    // A part made repeatable.  With `duplicadoEsConflicto` a duplicate key counts as a
    // conflict: the part allocates ids that another workstation may have taken first.
    // Each way of failing has its own tries: a node lost after a run of conflicts (as
    // when a node of a busy cluster dies) still gets every try a lost node gets.
    template <typename Trabajo>
    auto repetible(const QString& que, Trabajo&& trabajo, bool duplicadoEsConflicto = false) {
        std::map<ClaseFallo, int> intentos; // the tries that failed, by how
        for (int intento = 1;; ++intento) {
            if (conectarDesde_) {
                // The first node that answers; none at all ends the send with its failure,
                // SentenciaSQL still naming the statement that lost the connection.
                ConexionServidor.cerrar();
                ConectarCentral(enlace_, *conectarDesde_);
                conectarDesde_.reset();
                sesionLista_ = false;
            }
            try {
                if (!sesionLista_) {
                    // Each read sees what other workstations have committed.
                    ejecutarCentral(
                        QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"));
                    sesionLista_ = true;
                }
                return trabajo();
            } catch (const Fallo& fallo) {
                // The workstation's own database failed: no warehouse node mends that.
                if (fallo.conexion() == &ConexionLocal)
                    throw falloLocal(fallo);
                ClaseFallo clase = ClasificarFallo(fallo);
                if (duplicadoEsConflicto && fallo.numero() == ErrorClaveDuplicada)
                    clase = ClaseFallo::Conflicto;
                const int fallidos = ++intentos[clase];
                if (clase == ClaseFallo::TablaIlegible && fallidos >= politica_.limite(clase))
                    throw tablaIlegible(fallo);
                if (clase == ClaseFallo::Definitivo || fallidos >= politica_.limite(clase))
                    throw;
                if (clase == ClaseFallo::TablaIlegible)
                    recargarTablas();
                // A node that is gone is tried last.
                if (clase == ClaseFallo::ConexionPerdida)
                    conectarDesde_ = enlace_.actual + 1;
                if (avisos_.reintento)
                    avisos_.reintento(TextoReintento(que, fallidos + 1, politica_.limite(clase)));
                std::this_thread::sleep_for(PausaReintento(intento + 1, politica_, azar_));
            }
        }
    }

private:
    EnlaceCentral& enlace_;
    const AvisosEnvio& avisos_;
    const PoliticaReintentos& politica_;
    std::mt19937 azar_;
    std::optional<int> conectarDesde_; // where to look for a node before the next try
    bool sesionLista_ = false;
};

// Notes read from the local database at a time.
constexpr size_t notasPorLectura = 500;

} // namespace

qint64 AsignarIdCentral(Conexion& central) {
    const auto ejecutar = [&](const QString& sentencia) {
        if (&central == &ConexionServidor)
            SentenciaSQL = sentencia;
        return central.consultar(sentencia);
    };
    const QString bloqueo =
        QStringLiteral("SELECT bloqueo FROM sys_bloqueos WHERE bloqueo='mae_clientes' FOR UPDATE");
    if (ejecutar(bloqueo).cantidad() == 0) { // a database set up without its lock row
        central.ejecutar(
            QStringLiteral("INSERT IGNORE INTO sys_bloqueos (bloqueo) VALUES ('mae_clientes')"));
        ejecutar(bloqueo);
    }
    const RecordSet rs = ejecutar(QStringLiteral("SELECT max(cli_id) as max FROM mae_clientes"));
    return rs.cantidad() > 0 && !rs[QStringLiteral("Max")].esNulo()
               ? rs[QStringLiteral("Max")].entero() + 1
               : 1;
}

ResultadoEnvio EnviarDatos(const std::vector<qint64>& notas, EnlaceCentral& enlace,
                           const AvisosEnvio& avisos, const PoliticaReintentos& politica) {
    Envio envio(enlace, avisos, politica);
    // On a cluster the lock row locks one node only: two nodes may give the same id, and
    // the second finds it taken, at its commit (a conflict) or, when the first one's
    // customer reached its node before, at the insert (a duplicate key).
    const std::map<qint64, qint64> nuevos = envio.repetible(
        QStringLiteral("CLIENTES NUEVOS"),
        [] {
            TransaccionDoble clientes;
            std::map<qint64, qint64> ids = enviarClientes();
            clientes.confirmar([&] { comprobarClientes(ids); });
            return ids;
        },
        true);
    if (avisos.clientes && !nuevos.empty())
        avisos.clientes(nuevos);
    const std::vector<std::pair<QString, QString>> anulaciones = anulacionesPendientes();
    ResultadoEnvio resultado;
    const int total = static_cast<int>(notas.size() + anulaciones.size());
    int enviadas = 0;
    for (size_t desde = 0; desde < notas.size(); desde += notasPorLectura) {
        const std::vector<qint64> bloque(
            notas.begin() + static_cast<std::ptrdiff_t>(desde),
            notas.begin() +
                static_cast<std::ptrdiff_t>(std::min(notas.size(), desde + notasPorLectura)));
        marcarIntento(bloque);
        const std::map<qint64, NotaLocal> leidas = leerNotas(bloque);
        for (const qint64 id : bloque) {
            if (const auto nota = leidas.find(id); nota != leidas.end()) {
                const DesenlaceNota desenlace =
                    envio.repetible(QStringLiteral("NOTA %1").arg(nota->second.id),
                                    [&] { return enviarNota(nota->second); });
                if (desenlace.como == DesenlaceNota::Recuperada)
                    resultado.notasRecuperadas.push_back({id, desenlace.nueva});
                else if (desenlace.como == DesenlaceNota::Rechazada)
                    resultado.notasRechazadas.emplace_back(id, desenlace.motivo);
            }
            if (avisos.progreso)
                avisos.progreso(++enviadas, total);
        }
    }
    for (const auto& [id, estacion] : anulaciones) {
        if (!envio.repetible(QStringLiteral("ANULACION NOTA ") + id,
                             [&] { return anularEnBodega(id, estacion); }))
            resultado.anulacionesRechazadas.push_back(id.toLongLong());
        if (avisos.progreso)
            avisos.progreso(++enviadas, total);
    }
    return resultado;
}

QString TextoResultadoEnvio(const ResultadoEnvio& resultado) {
    QStringList partes{QStringLiteral("TRAMISION DE DATOS SATISFACTORIA !!!")};
    for (const NotaRecuperada& n : resultado.notasRecuperadas)
        partes << QStringLiteral(
                      "LA NOTA %1 YA ESTABA EN BODEGA: HABIA LLEGADO ANTES DE SUS ULTIMOS CAMBIOS. "
                      "BODEGA LA TIENE COMO PEDIDO TAL COMO LLEGO, Y AQUI QUEDA ASI, ENVIADA. "
                      "LOS CAMBIOS QUE LE HIZO DESPUES ESTAN EN LA NOTA NUEVA %2, PENDIENTE: "
                      "SI LA %2 REEMPLAZA A LA %1, ANULE LA %1 Y ENVIE LA %2; SI NO, CORRIJA "
                      "LA %2 ANTES DE ENVIARLA.")
                      .arg(n.enviada)
                      .arg(n.nueva);
    for (const auto& [nota, motivo] : resultado.notasRechazadas)
        partes << motivo;
    QStringList rechazadas;
    for (const qint64 nota : resultado.anulacionesRechazadas)
        rechazadas << QString::number(nota);
    if (rechazadas.size() == 1)
        partes << QStringLiteral("BODEGA NO ACEPTO ANULAR LA NOTA N° ") + rechazadas[0] +
                      QStringLiteral(": YA ESTA EN PROCESO EN BODEGA Y SIGUE VIGENTE.");
    else if (!rechazadas.isEmpty())
        partes << QStringLiteral("BODEGA NO ACEPTO ANULAR LAS NOTAS N° ") +
                      rechazadas.join(QStringLiteral(", ")) +
                      QStringLiteral(": YA ESTAN EN PROCESO EN BODEGA Y SIGUEN VIGENTES.");
    return partes.join(QStringLiteral("\r\r"));
}
