#include "sales/notaventa.h"

#include "data/acceso.h"
#include "data/parametros.h"
#include "data/sesion.h"
#include "data/sql.h"
#include "formatos/formatos.h"
#include "platform/entorno.h"

#include <cmath>

double TotalLineaNota(double precio, double cantidad, double descuento) {
    const double bruto = RedondearPar(precio * cantidad);
    const double monto = descuento > 0 ? RedondearPar(descuento * bruto / 100) : 0;
    return bruto - monto;
}

double SubTotalSinRedondeo(double precio, double cantidad, double descuento) {
    return precio * cantidad - precio * cantidad * descuento / 100;
}

double SumarRedondeado(double total, double valor) {
    return RedondearPar(total + valor);
}

double SaldoProducto(qint32 plu) {
    RecordSet rs;
    AbrirConsulta(
        rs, QStringLiteral("SELECT pro_entradas_bodega,pro_salidas_bodega,pro_mermas_bodega,"
                           "pro_ajustes_bodega,pro_consumo_bodega,") +
                QStringLiteral(
                    "pro_entradas_sv,pro_salidas_sv,pro_mermas_sv,pro_ajustes_sv,pro_consumo_sv,"
                    "pro_reservado_sv FROM mae_productos ") +
                QStringLiteral("WHERE pro_codigo_plu='") + QString::number(plu) + u'\'');
    if (rs.cantidad() == 0)
        return 0;
    rs.primero();
    auto v = [&](const char* c) { return rs[QString::fromLatin1(c)].numero(); };
    return (v("pro_entradas_bodega") - v("pro_salidas_bodega") - v("pro_mermas_bodega") -
            v("pro_ajustes_bodega") - v("pro_consumo_bodega")) +
           (v("pro_entradas_sv") - v("pro_salidas_sv") - v("pro_mermas_sv") - v("pro_ajustes_sv") -
            v("pro_consumo_sv"));
}

bool NotaModificable(const QString& estado) {
    return estado == EstadoEditada;
}

QString MotivoNotaCerrada(const QString& estado) {
    if (estado == EstadoEnviada)
        return QStringLiteral("LA NOTA YA FUE ENVIADA A BODEGA, NO SE PUEDE MODIFICAR !!!");
    if (estado == EstadoNula || estado == EstadoAnulacionPendiente)
        return QStringLiteral("LA NOTA ESTA ANULADA, NO SE PUEDE MODIFICAR !!!");
    if (estado.isEmpty())
        return QStringLiteral("LA NOTA YA NO EXISTE, NO SE PUEDE MODIFICAR !!!");
    return QStringLiteral("LA NOTA NO ESTA EN EDICION, NO SE PUEDE MODIFICAR !!!");
}

QString LeyendaEstadoNota(const QString& estado) {
    if (estado == EstadoEnviada)
        return QStringLiteral("ENVIADA A BODEGA - SOLO LECTURA");
    if (estado == EstadoAnulacionPendiente)
        return QStringLiteral("ANULADA - LA ANULACION SE ENVIARA A BODEGA CON EL PROXIMO ENVIO");
    if (estado == EstadoNula)
        return QStringLiteral("NULA - SOLO LECTURA");
    if (NotaModificable(estado))
        return {};
    if (estado.isEmpty())
        return QStringLiteral("LA NOTA YA NO EXISTE");
    return QStringLiteral("ESTADO ") + estado + QStringLiteral(" - SOLO LECTURA");
}

namespace {

// The state of a note, its row locked until the transaction ends; "" for none.
QString estadoBloqueado(qint32 numero) {
    SentenciaSQL = QStringLiteral("SELECT nve_estado FROM nve_nota_venta WHERE nve_id=") +
                   QString::number(numero) + QStringLiteral(" FOR UPDATE");
    const RecordSet rs = ConexionLocal.consultar(SentenciaSQL);
    return rs.cantidad() > 0 ? rs.campo(0, 0).texto() : QString();
}

// A whole number from a display text, for SQL.
QString entero(const QString& texto) {
    return TextoDecimal(std::trunc(NumeroOCero(texto)));
}
QString decimal(const QString& texto) {
    return PuntoDecimal(NumeroOCero(texto));
}
} // namespace

qint32 GrabarNotaVenta(const NotaVenta& nota) {
    Transaccion transaccion(ConexionLocal);
    qint32 numero = nota.numero;
    const QString total = entero(nota.total);
    if (nota.nueva) {
        numero = static_cast<qint32>(
            SiguienteId(QStringLiteral("nve_id"), QStringLiteral("nve_nota_venta")));
        const QDateTime ahora = entorno().ahora();
        SentenciaSQL = QStringLiteral("INSERT INTO nve_nota_venta "
                                      "(nve_id,wst_id,nve_fecha,nve_hora,ven_id,cli_id,nve_estado,"
                                      "nve_total,nve_enviado,nve_observacion,nve_dia) ") +
                       QStringLiteral("VALUES (") + QString::number(numero) + u',' +
                       QString::number(NumeroWorkstation) + QStringLiteral(",'") +
                       Formato(ahora.date(), u"YYYY-MM-DD") + QStringLiteral("','") +
                       ahora.time().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("',") +
                       QString::number(IdVendedor) + u',' + entero(nota.cliente) +
                       QStringLiteral(",'ED',") + total + QStringLiteral(",'NO','") +
                       TextoSql(nota.observacion) + QStringLiteral("','") + TextoSql(nota.dia) +
                       QStringLiteral("')");
        ConexionLocal.ejecutar(SentenciaSQL);
    } else {
        // Sent or annulled since the editor read it: the warehouse's copy is the
        // note now, and it is not changed here alone.
        if (const QString estado = estadoBloqueado(numero); !NotaModificable(estado))
            throw Fallo(FalloNotaCerrada, MotivoNotaCerrada(estado));
        SentenciaSQL = QStringLiteral("DELETE ") + QStringLiteral("FROM nve_nota_venta_mov ") +
                       QStringLiteral("WHERE nve_id=") + QString::number(numero);
        ConexionLocal.ejecutar(SentenciaSQL);
        SentenciaSQL = QStringLiteral("UPDATE nve_nota_venta ") +
                       QStringLiteral("SET nve_observacion='") + TextoSql(nota.observacion) +
                       QStringLiteral("',nve_total=") + total + QStringLiteral(",nve_dia='") +
                       TextoSql(nota.dia) + QStringLiteral("' ") + QStringLiteral("WHERE nve_id=") +
                       QString::number(numero);
        ConexionLocal.ejecutar(SentenciaSQL);
    }
    SentenciaSQL = QStringLiteral(
        "INSERT INTO nve_nota_venta_mov (nve_id,pro_codigo_plu,pro_descripcion,pro_stock,"
        "nvm_plista,nvm_cantidad,nvm_descuento,nvm_total,wst_id) VALUES ");
    for (const LineaNota& l : nota.lineas)
        SentenciaSQL += u'(' + QString::number(numero) + u',' + entero(l.codigo) +
                        QStringLiteral(",'") + TextoSql(l.descripcion) + QStringLiteral("',") +
                        decimal(l.stock) + u',' + decimal(l.precio) + u',' + decimal(l.cantidad) +
                        u',' + decimal(l.descuento) + u',' + entero(l.total) + u',' +
                        QString::number(NumeroWorkstation) + QStringLiteral("),");
    SentenciaSQL.chop(1);
    ConexionLocal.ejecutar(SentenciaSQL);
    transaccion.confirmar();
    return numero;
}

Anulacion AnularNotaVenta(const QString& numero) {
    // The number goes into the statement as a number, never as raw text.
    const std::optional<double> nota = LeerNumero(numero);
    if (!nota || *nota != std::trunc(*nota) || std::abs(*nota) > 2147483647)
        throw Fallo(13, QStringLiteral("EL NUMERO DE NOTA '") + numero +
                            QStringLiteral("' NO ES VALIDO"));
    Transaccion transaccion(ConexionLocal);
    const QString estado = estadoBloqueado(static_cast<qint32>(*nota));
    Anulacion hecho = Anulacion::SinCambio;
    QString nuevo;
    if (estado == EstadoEditada) {
        hecho = Anulacion::Local;
        nuevo = EstadoNula;
    } else if (estado == EstadoEnviada) {
        hecho = Anulacion::PorEnviar;
        nuevo = EstadoAnulacionPendiente;
    } else {
        return hecho;
    }
    SentenciaSQL = QStringLiteral("UPDATE nve_nota_venta SET nve_estado='") + nuevo +
                   QStringLiteral("' WHERE nve_id=") + TextoDecimal(*nota);
    ConexionLocal.ejecutar(SentenciaSQL);
    transaccion.confirmar();
    return hecho;
}
