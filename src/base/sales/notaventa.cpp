#include "sales/notaventa.h"

#include "admin/auditoria.h"
#include "admin/perfiles.h"
#include "data/acceso.h"
#include "data/parametros.h"
#include "data/sesion.h"
#include "data/sql.h"
#include "formatos/formatos.h"
#include "platform/entorno.h"

#include <QStringList>
#include <cmath>

double TotalLineaNota(double precio, double cantidad, double descuento) {
    const double bruto = RedondearPar(precio * cantidad);
    const double monto = descuento > 0 ? RedondearPar(descuento * bruto / 100) : 0;
    return bruto - monto;
}

double SumarRedondeado(double total, double valor) {
    return RedondearPar(total + valor);
}

std::optional<ProductoLinea> LeerProductoLinea(const QString& plu, int lista) {
    // The product, its balance and its list price (the price list's row, when there is
    // one, joined by its key): one round trip.
    static const QString sentencia =
        QStringLiteral("SELECT pro_nombre_producto,pro_precio_fiscal,pro_descto_general,"
                       "pro_descto_rapel,pro_unidades_embalaje,") +
        SaldoProductoSql +
        QStringLiteral(" AS saldo,l.lpm_precio FROM mae_productos p "
                       "LEFT JOIN mae_lista_precios_mov l ON l.lpr_id=? AND "
                       "l.pro_codigo_plu=p.pro_codigo_plu "
                       "WHERE p.pro_codigo_plu=? AND pro_activo = 1");
    SentenciaSQL = sentencia;
    RecordSet rs;
    AbrirConsulta(rs, SentenciaSQL, {lista, plu});
    if (rs.cantidad() == 0)
        return std::nullopt;
    ProductoLinea producto;
    producto.descripcion = rs.campo(0, 0).texto();
    producto.embalaje = rs.campo(0, 4).numero();
    producto.saldo = rs.campo(0, 5).numero();
    // lpm_precio is never null in its table: null is a product off the list.
    producto.precioLista = !rs.campo(0, 6).esNulo();
    if (producto.precioLista) {
        producto.precio = rs.campo(0, 6).numero();
    } else {
        producto.precio = rs.campo(0, 1).numero();
        producto.limiteGeneral = rs.campo(0, 2).numero();
        producto.limiteRapel = rs.campo(0, 3).numero();
    }
    return producto;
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

NotaGuardada LeerNotaVenta(qint64 numero) {
    NotaGuardada nota;
    // Joined to the master tables without requiring them: a refresh may have taken
    // away the customer or a product since the note was saved, and the note is still
    // whole.
    SentenciaSQL =
        QStringLiteral("SELECT a.cli_id,c.cli_rut,c.cli_nombre,c.cli_direccion,c.cli_ciudad,"
                       "a.nve_total,a.nve_observacion,a.nve_dia,a.nve_estado,a.nve_id,a.wst_id,"
                       "a.nve_fecha,a.nve_hora,a.ven_id,v.ven_nombre,"
                       "c.cli_id IS NOT NULL AS cli_existe "
                       "FROM nve_nota_venta a LEFT JOIN mae_clientes c ON a.cli_id=c.cli_id "
                       "LEFT JOIN mae_vendedores v ON a.ven_id=v.ven_id WHERE a.nve_id=?");
    AbrirConsulta(nota.cabecera, SentenciaSQL, {numero});
    nota.clienteExiste =
        nota.cabecera.cantidad() > 0 &&
        nota.cabecera.campo(0, nota.cabecera.indiceColumna(QStringLiteral("cli_existe")))
                .entero() != 0;
    SentenciaSQL = QStringLiteral(
        "SELECT a.pro_codigo_plu,a.pro_descripcion,a.pro_stock,a.nvm_plista,a.nvm_cantidad,"
        "a.nvm_descuento,a.nvm_total,b.pro_unidades_embalaje,b.pro_codigo_barra "
        "FROM nve_nota_venta_mov a LEFT JOIN mae_productos b ON "
        "a.pro_codigo_plu=b.pro_codigo_plu WHERE a.nve_id=? ORDER BY a.pro_codigo_plu");
    AbrirConsulta(nota.lineas, SentenciaSQL, {numero});
    // A product's units per package are never null in its table: null here is a line
    // the join found no product for.
    for (qsizetype f = 0; f < nota.lineas.cantidad(); ++f)
        if (nota.lineas.campo(f, 7).esNulo())
            nota.productosRetirados.push_back(nota.lineas.campo(f, 0).entero());
    return nota;
}

QString FaltantesNota(const NotaGuardada& nota) {
    QStringList partes;
    if (nota.cabecera.cantidad() > 0 && !nota.clienteExiste)
        partes << QStringLiteral("EL CLIENTE ") + nota.cabecera.campo(0, 0).texto() +
                      QStringLiteral(" DE ESTA NOTA YA NO EXISTE EN LA TABLA DE CLIENTES !!!");
    QStringList codigos;
    for (const qint64 codigo : nota.productosRetirados)
        codigos << QString::number(codigo);
    if (codigos.size() == 1)
        partes << QStringLiteral("EL PRODUCTO ") + codigos[0] +
                      QStringLiteral(" YA NO EXISTE EN LA TABLA DE PRODUCTOS: SU LINEA SE "
                                     "CONSERVA COMO FUE GRABADA !!!");
    else if (!codigos.isEmpty())
        partes << QStringLiteral("LOS PRODUCTOS ") + codigos.join(QStringLiteral(", ")) +
                      QStringLiteral(" YA NO EXISTEN EN LA TABLA DE PRODUCTOS: SUS LINEAS SE "
                                     "CONSERVAN COMO FUERON GRABADAS !!!");
    return partes.join(u'\r');
}

RecordSet LeerClienteNota(qint64 id) {
    SentenciaSQL =
        QStringLiteral("SELECT cli_rut,cli_nombre,cli_direccion,cli_ciudad,cli_rapel,cli_activo,"
                       "cli_motivo_bloqueo,lpr_id FROM mae_clientes WHERE cli_id=?");
    RecordSet rs;
    AbrirConsulta(rs, SentenciaSQL, {id});
    return rs;
}

namespace {

// The state of a note, its row locked until the transaction ends; "" for none.
QString estadoBloqueado(qint32 numero) {
    SentenciaSQL =
        QStringLiteral("SELECT nve_estado FROM nve_nota_venta WHERE nve_id=? FOR UPDATE");
    const RecordSet rs = ConexionLocal.consultar(SentenciaSQL, {numero});
    return rs.cantidad() > 0 ? rs.campo(0, 0).texto() : QString();
}

// A whole number from a display text.
qint64 entero(const QString& texto) {
    return static_cast<qint64>(std::trunc(NumeroOCero(texto)));
}
Decimal decimal(const QString& texto) {
    return {PuntoDecimal(NumeroOCero(texto))};
}
} // namespace

namespace {

// The first line whose discount is beyond what its product allows the note's customer,
// said; "" when every one is within its limit or the user may give any.  The limits are
// the editor's (LimiteDescuento), each discounted line's product read as the editor
// reads it (no statement more for a note without discounts); a line whose product is
// no longer for sale keeps what it was saved with.
QString problemaDescuentos(const NotaVenta& nota) {
    std::vector<const LineaNota*> conDescuento;
    for (const LineaNota& l : nota.lineas)
        if (NumeroOCero(l.descuento) > 0)
            conDescuento.push_back(&l);
    if (conDescuento.empty() || Permite(Opcion::DescuentoSinLimite))
        return {};
    SentenciaSQL = QStringLiteral("SELECT cli_rapel,lpr_id FROM mae_clientes WHERE cli_id=?");
    const RecordSet cliente = ConexionLocal.consultar(SentenciaSQL, {entero(nota.cliente)});
    const bool rapel = cliente.cantidad() > 0 && NumeroAlInicio(cliente.campo(0, 0).texto()) == 1;
    const qint64 lista = cliente.cantidad() > 0 ? cliente.campo(0, 1).entero() : 0;
    for (const LineaNota* l : conDescuento) {
        const std::optional<ProductoLinea> producto =
            LeerProductoLinea(QString::number(entero(l->codigo)), static_cast<int>(lista));
        if (!producto)
            continue;
        const double limite = LimiteDescuento(*producto, rapel);
        if (NumeroOCero(l->descuento) > limite)
            return QStringLiteral("DESCUENTO NO AUTORIZADO AL PRODUCTO %1: %2 %, SU LIMITE ES "
                                  "%3 % !!!")
                .arg(entero(l->codigo))
                .arg(Formato(NumeroOCero(l->descuento), u"#0.#0"), Formato(limite, u"#0.#0"));
    }
    return {};
}

// `confirmando`: the commit of a new note was sent and its outcome is not known yet.
qint32 grabarUnaVez(const NotaVenta& nota, NotaSinConfirmar& nueva, bool& confirmando) {
    confirmando = false;
    Transaccion transaccion(ConexionLocal);
    qint32 numero = nota.numero;
    const qint64 total = entero(nota.total);
    if (!nota.pagos.empty())
        if (const QString problema =
                ProblemaPagos(nota.pagos, LeerFormasPago(ConexionLocal), total);
            !problema.isEmpty())
            throw Fallo(FalloPagosNota, problema);
    if (const QString problema = problemaDescuentos(nota); !problema.isEmpty())
        throw Fallo(FalloDescuentoNota, problema);
    if (nota.nueva) {
        numero = static_cast<qint32>(SiguienteNumeroNota());
        const QDateTime ahora = entorno().ahora();
        nueva = {numero, ahora};
        SentenciaSQL = QStringLiteral(
            "INSERT INTO nve_nota_venta (nve_id,wst_id,nve_fecha,nve_hora,ven_id,cli_id,nve_estado,"
            "nve_total,nve_enviado,nve_observacion,nve_dia) VALUES (?,?,?,?,?,?,?,?,?,?,?)");
        ConexionLocal.ejecutar(SentenciaSQL, {numero, NumeroWorkstation, ahora.date(),
                                              ahora.time().toString(QStringLiteral("HH:mm:ss")),
                                              IdVendedor, entero(nota.cliente), EstadoEditada,
                                              total, NotaSinEnviar, nota.observacion, nota.dia});
    } else {
        // Sent or annulled since the editor read it: the warehouse's copy is the
        // note now, and it is not changed here alone.
        if (const QString estado = estadoBloqueado(numero); !NotaModificable(estado))
            throw Fallo(FalloNotaCerrada, MotivoNotaCerrada(estado));
        SentenciaSQL = QStringLiteral("DELETE FROM nve_nota_venta_mov WHERE nve_id=?");
        ConexionLocal.ejecutar(SentenciaSQL, {numero});
        // The customer too: the note is saved for the customer the editor shows.
        SentenciaSQL = QStringLiteral("UPDATE nve_nota_venta SET cli_id=?,nve_observacion=?,"
                                      "nve_total=?,nve_dia=? WHERE nve_id=?");
        ConexionLocal.ejecutar(SentenciaSQL,
                               {entero(nota.cliente), nota.observacion, total, nota.dia, numero});
    }
    // Every line in one statement; a note of as many lines as one saved before reuses
    // its prepared statement.
    SentenciaSQL = QStringLiteral(
        "INSERT INTO nve_nota_venta_mov (nve_id,pro_codigo_plu,pro_descripcion,pro_stock,"
        "nvm_plista,nvm_cantidad,nvm_descuento,nvm_total,wst_id) VALUES ");
    Valores valores;
    valores.reserve(nota.lineas.size() * 9);
    for (const LineaNota& l : nota.lineas) {
        SentenciaSQL += QStringLiteral("(?,?,?,?,?,?,?,?,?),");
        valores.insert(valores.end(), {numero, entero(l.codigo), l.descripcion, decimal(l.stock),
                                       decimal(l.precio), decimal(l.cantidad), decimal(l.descuento),
                                       entero(l.total), NumeroWorkstation});
    }
    SentenciaSQL.chop(1);
    ConexionLocal.ejecutar(SentenciaSQL, valores);
    // A new note without payments has none to replace.
    if (!nota.nueva || !nota.pagos.empty())
        GrabarPagosNota(numero, NumeroWorkstation, nota.pagos);
    confirmando = nota.nueva;
    transaccion.confirmar();
    return numero;
}

// True when the new note is there as its save wrote it: its number, this workstation,
// the date and time of that save.
bool notaNuevaGrabada(const NotaSinConfirmar& nueva) {
    SentenciaSQL = QStringLiteral("SELECT count(*) FROM nve_nota_venta WHERE nve_id=? AND "
                                  "wst_id=? AND nve_fecha=? AND nve_hora=?");
    const RecordSet rs = ConexionLocal.consultar(
        SentenciaSQL, {nueva.numero, NumeroWorkstation, nueva.ahora.date(),
                       nueva.ahora.time().toString(QStringLiteral("HH:mm:ss"))});
    return rs.campo(0, 0).entero() == 1;
}

} // namespace

qint32 GrabarNotaVenta(const NotaVenta& nota, std::optional<NotaSinConfirmar>& sinConfirmar) {
    // A new note whose commit went unanswered earlier may be there: then this save is
    // that note's, saved again as it is now.
    if (nota.nueva && sinConfirmar) {
        if (notaNuevaGrabada(*sinConfirmar)) {
            NotaVenta guardada = nota;
            guardada.nueva = false;
            guardada.numero = sinConfirmar->numero;
            sinConfirmar.reset();
            return GrabarNotaVenta(guardada);
        }
        sinConfirmar.reset();
    }
    // Saving an existing note again writes the same rows: it is simply repeated.  A new
    // note whose commit's answer was lost is looked for first, so it is never saved twice.
    NotaSinConfirmar nueva;
    bool confirmando = false;
    try {
        return RepetirTrasReabrir([&] { return grabarUnaVez(nota, nueva, confirmando); },
                                  [&]() -> std::optional<qint32> {
                                      if (nota.nueva && notaNuevaGrabada(nueva))
                                          return nueva.numero;
                                      return std::nullopt;
                                  });
    } catch (const Fallo& fallo) {
        // Its commit sent and never answered, and the server away before it could be told
        // whether it took (at the commit, or again while that was looked for): kept for
        // the next save to look for.
        if (confirmando && ConexionPerdida(fallo))
            sinConfirmar = nueva;
        throw;
    }
}

qint64 SiguienteNumeroNota() {
    // Above every number any of a note's tables holds: rows left under a number (a
    // database restored over a newer one) never become a new note's.
    SentenciaSQL = QStringLiteral(
        "SELECT GREATEST(COALESCE((SELECT max(nve_id) FROM nve_nota_venta),0),"
        "COALESCE((SELECT max(nve_id) FROM nve_nota_venta_mov),0),"
        "COALESCE((SELECT max(nve_id) FROM nve_nota_venta_pago),0),"
        "COALESCE((SELECT max(nve_id) FROM sys_formas_pago_detalle_mov),0))+1");
    return ConexionLocal.consultar(SentenciaSQL)[0].entero();
}

qint32 GrabarNotaVenta(const NotaVenta& nota) {
    std::optional<NotaSinConfirmar> ninguna;
    return GrabarNotaVenta(nota, ninguna);
}

Anulacion AnularNotaVenta(const QString& numero) {
    // The number goes into the statement as a number, never as raw text.
    const std::optional<double> nota = LeerNumero(numero);
    if (!nota || *nota != std::trunc(*nota) || std::abs(*nota) > 2147483647)
        throw Fallo(13, QStringLiteral("EL NUMERO DE NOTA '") + numero +
                            QStringLiteral("' NO ES VALIDO"));
    const auto id = static_cast<qint32>(*nota);
    Anulacion hecho = Anulacion::SinCambio;
    QString nuevo;
    const auto anular = [&] {
        Transaccion transaccion(ConexionLocal);
        SentenciaSQL = QStringLiteral("SELECT nve_estado,nve_intento_envio IS NOT NULL FROM "
                                      "nve_nota_venta WHERE nve_id=? FOR UPDATE");
        const RecordSet rs = ConexionLocal.consultar(SentenciaSQL, {static_cast<qint64>(id)});
        const QString estado = rs.cantidad() > 0 ? rs.campo(0, 0).texto() : QString();
        if (estado == EstadoEditada) {
            if (!Permite(Opcion::AnularNota))
                return Anulacion::SinPermiso;
            // A note a send began may be at the warehouse although its mark here was
            // lost: the next send annuls it there too, or finds it never arrived.
            const bool enCamino = rs.campo(0, 1).entero() != 0;
            hecho = enCamino ? Anulacion::PorConfirmar : Anulacion::Local;
            nuevo = enCamino ? EstadoAnulacionPendiente : EstadoNula;
        } else if (estado == EstadoEnviada) {
            if (!Permite(Opcion::AnularNotaEnviada))
                return Anulacion::SinPermisoEnviada;
            hecho = Anulacion::PorEnviar;
            nuevo = EstadoAnulacionPendiente;
        } else {
            return Anulacion::SinCambio;
        }
        SentenciaSQL = QStringLiteral("UPDATE nve_nota_venta SET nve_estado=? WHERE nve_id=?");
        ConexionLocal.ejecutar(SentenciaSQL, {nuevo, static_cast<qint64>(id)});
        Auditar(ConexionLocal, {QStringLiteral("NOTA ANULADA"),
                                QStringLiteral("nota ") + QString::number(id), estado, nuevo});
        transaccion.confirmar();
        return hecho;
    };
    // A commit whose answer was lost took when the note is in the state it was given.
    return RepetirTrasReabrir(anular, [&]() -> std::optional<Anulacion> {
        SentenciaSQL = QStringLiteral("SELECT nve_estado FROM nve_nota_venta WHERE nve_id=?");
        const RecordSet rs = ConexionLocal.consultar(SentenciaSQL, {static_cast<qint64>(id)});
        if (rs.cantidad() > 0 && rs.campo(0, 0).texto() == nuevo)
            return hecho;
        return std::nullopt;
    });
}
