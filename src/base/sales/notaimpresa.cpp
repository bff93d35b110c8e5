/*
 * Builds the printable NotaImpresa from the header and line queries of LeerNotaVenta, maps a note
 * state to the caption the copy shows, and finds the workstation's highest note number.
 */
#include "sales/notaimpresa.h"

#include "data/acceso.h"
#include "formatos/formatos.h"
#include "sales/notaventa.h"

std::optional<NotaImpresa> LeerNotaImpresa(qint64 numero) {
    // The note as the editor reads it: the copy and the screen show the same note.
    const NotaGuardada leida = LeerNotaVenta(numero);
    if (leida.cabecera.cantidad() == 0)
        return std::nullopt;
    const RecordSet& cabecera = leida.cabecera;
    // Reads row 0 by column name, so the order of the header query's columns does not matter here.
    const auto c = [&](const char* columna) {
        return cabecera.campo(0, cabecera.indiceColumna(QString::fromLatin1(columna)));
    };
    NotaImpresa nota;
    nota.numero = c("nve_id").entero();
    nota.estacion = c("wst_id").entero();
    nota.fecha = c("nve_fecha").fecha();
    nota.hora = c("nve_hora").texto();
    // Uses ven_id when ven_nombre reads as empty, as when the salesperson join found no row.
    nota.vendedor =
        c("ven_nombre").texto().isEmpty() ? c("ven_id").texto() : c("ven_nombre").texto();
    nota.cliente = c("cli_id").texto();
    nota.rut = c("cli_rut").texto();
    nota.nombre = c("cli_nombre").texto();
    nota.direccion = c("cli_direccion").texto();
    nota.ciudad = c("cli_ciudad").texto();
    nota.total = c("nve_total").numero();
    nota.dia = c("nve_dia").texto();
    nota.observacion = c("nve_observacion").texto();
    nota.estado = c("nve_estado").texto();
    // Payment methods are read only when the note has payment lines; otherwise pagos stays empty.
    if (const std::vector<LineaPago> pagos = LeerPagosNota(numero); !pagos.empty())
        nota.pagos = TextoPagos(pagos, LeerFormasPago(ConexionLocal));
    const RecordSet& lineas = leida.lineas;
    for (qsizetype f = 0; f < lineas.cantidad(); ++f) {
        // Positions follow LeerNotaVenta's line columns: cantidad is column 4 (nvm_cantidad),
        // precio is column 3 (nvm_plista), and stock (column 2) is not carried over.
        const auto l = [&](int i) { return lineas.campo(f, i); };
        // Code, description, stock, price, quantity, discount, total: the editor's columns.
        nota.lineas.push_back({l(0).texto(), l(1).texto(), l(4).numero(), l(3).numero(),
                               l(5).numero(), l(6).numero()});
    }
    return nota;
}

QString EstadoImpreso(const QString& estado) {
    if (estado == EstadoEnviada)
        return QStringLiteral("ENVIADA A BODEGA");
    // Every other state, EstadoEditada included, gives an empty caption.
    if (estado == EstadoNula || estado == EstadoAnulacionPendiente)
        return QStringLiteral("NULA");
    return {};
}

std::optional<qint64> UltimaNotaVenta() {
    const RecordSet rs =
        ConexionLocal.consultar(QStringLiteral("SELECT MAX(nve_id) FROM nve_nota_venta"));
    // MAX over an empty table returns one row holding null, hence the null check besides the row
    // count.
    if (rs.cantidad() == 0 || rs.campo(0, 0).esNulo())
        return std::nullopt;
    return rs.campo(0, 0).entero();
}
