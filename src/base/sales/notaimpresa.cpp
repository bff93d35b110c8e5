#include "sales/notaimpresa.h"

#include "data/acceso.h"
#include "formatos/formatos.h"
#include "sales/notaventa.h"

std::optional<NotaImpresa> LeerNotaImpresa(qint64 numero) {
    const QString n = QString::number(numero);
    const RecordSet cabecera = ConexionLocal.consultar(
        QStringLiteral("SELECT a.nve_id,a.wst_id,a.nve_fecha,a.nve_hora,a.ven_id,v.ven_nombre,"
                       "a.cli_id,c.cli_rut,c.cli_nombre,c.cli_direccion,c.cli_ciudad,a.nve_total,"
                       "a.nve_dia,a.nve_observacion,a.nve_estado "
                       "FROM nve_nota_venta a LEFT JOIN mae_clientes c ON a.cli_id=c.cli_id "
                       "LEFT JOIN mae_vendedores v ON a.ven_id=v.ven_id WHERE a.nve_id=") +
        n);
    if (cabecera.cantidad() == 0)
        return std::nullopt;
    const auto c = [&](int i) { return cabecera.campo(0, i); };
    NotaImpresa nota;
    nota.numero = c(0).entero();
    nota.estacion = c(1).entero();
    nota.fecha = c(2).fecha();
    nota.hora = c(3).texto();
    nota.vendedor = c(5).texto().isEmpty() ? c(4).texto() : c(5).texto();
    nota.cliente = c(6).texto();
    nota.rut = c(7).texto();
    nota.nombre = c(8).texto();
    nota.direccion = c(9).texto();
    nota.ciudad = c(10).texto();
    nota.total = c(11).numero();
    nota.dia = c(12).texto();
    nota.observacion = c(13).texto();
    nota.estado = c(14).texto();
    const RecordSet lineas = ConexionLocal.consultar(
        QStringLiteral("SELECT pro_codigo_plu,pro_descripcion,nvm_cantidad,nvm_plista,"
                       "nvm_descuento,nvm_total FROM nve_nota_venta_mov WHERE nve_id=") +
        n);
    for (qsizetype f = 0; f < lineas.cantidad(); ++f) {
        const auto l = [&](int i) { return lineas.campo(f, i); };
        nota.lineas.push_back(
            {l(0).texto(), l(1).texto(), l(2).numero(), l(3).numero(), l(4).numero(), l(5).numero()});
    }
    return nota;
}

QString EstadoImpreso(const QString& estado) {
    if (estado == EstadoEnviada)
        return QStringLiteral("ENVIADA A BODEGA");
    if (estado == EstadoNula || estado == EstadoAnulacionPendiente)
        return QStringLiteral("NULA");
    return {};
}

std::optional<qint64> UltimaNotaVenta() {
    const RecordSet rs =
        ConexionLocal.consultar(QStringLiteral("SELECT MAX(nve_id) FROM nve_nota_venta"));
    if (rs.cantidad() == 0 || rs.campo(0, 0).esNulo())
        return std::nullopt;
    return rs.campo(0, 0).entero();
}
