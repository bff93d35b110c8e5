/*
 * Handles payment methods and a sales note's payments. Methods and their fields come from
 * sys_formas_pago and its detail table. A payment line holds a method, an amount and values keyed
 * by field id; ProblemaCampoPago checks it field by field, and ProblemaPagos checks a note's lines
 * together, requiring them to add up exactly to the total. ValorCampoPago normalises a value only
 * once it passes its check. Payments are read for several notes in one query, and written by
 * deleting a note's rows and inserting them again numbered from 1; GrabarPagosNota opens no
 * transaction of its own.
 */
#include "sales/pagos.h"

#include "customers/rut.h"
#include "data/acceso.h"
#include "data/odbc.h"
#include "formatos/formatos.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// The most characters a field's value is kept with.
constexpr int largoValorPago = 100;

// At least one digit: an empty text fails.
bool soloDigitos(const QString& texto) {
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    return digitos.match(texto).hasMatch();
}

// A RUT as "12345678-5" (dots taken out, the check digit after the hyphen).
bool rutBienEscrito(const QString& texto) {
    // Dots are removed first, so "12.345.678-k" passes; the hyphen before the check digit is
    // required.
    static const QRegularExpression rut(QStringLiteral("^[0-9]{1,9}-[0-9Kk]$"));
    return rut.match(QString(texto).remove(u'.')).hasMatch();
}

} // namespace

std::vector<FormaPago> LeerFormasPago(Conexion& conexion) {
    std::vector<FormaPago> formas;
    // The LEFT JOIN gives one row per field, or a single row with null field columns for a method
    // without fields; ordering by method keeps each method's rows consecutive.
    const RecordSet rs = conexion.consultar(QStringLiteral(
        "SELECT f.fpa_id,f.fpa_nombre,f.fpa_activa,d.fpd_id,d.fpd_etiqueta,d.fpd_tipo,d.fpd_largo,"
        "d.fpd_requerido,d.fpd_opciones FROM sys_formas_pago f LEFT JOIN sys_formas_pago_detalle d "
        "ON d.fpa_id=f.fpa_id ORDER BY f.fpa_orden,f.fpa_id,d.fpd_orden,d.fpd_id"));
    for (qsizetype f = 0; f < rs.cantidad(); ++f) {
        const auto c = [&](int i) { return rs.campo(f, i); };
        const int id = static_cast<int>(c(0).entero());
        // A new method starts only when the id changes, which depends on the ORDER BY above.
        if (formas.empty() || formas.back().id != id)
            formas.push_back({id, c(1).texto().trimmed(), c(2).entero() != 0, {}});
        // A method with no fields is still kept, with an empty field list.
        if (c(3).esNulo())
            continue;
        CampoPago campo;
        campo.id = static_cast<int>(c(3).entero());
        campo.etiqueta = c(4).texto().trimmed();
        const QString tipo = c(5).texto().trimmed().toUpper();
        // A kind this program does not know is taken as text.
        campo.tipo = TipoCampoPago::Texto;
        // A kind matches only when it is the single character of a known enumerator's value.
        for (const TipoCampoPago conocido :
             {TipoCampoPago::Entero, TipoCampoPago::Monto, TipoCampoPago::Fecha, TipoCampoPago::Rut,
              TipoCampoPago::Lista, TipoCampoPago::Tarjeta})
            if (tipo == QLatin1Char(static_cast<char>(conocido)))
                campo.tipo = conocido;
        // Never more than the value's column holds (sys_formas_pago_detalle_mov.fpm_valor),
        // whatever the description says: a longer value would not be kept whole.
        campo.largo = campo.tipo == TipoCampoPago::Tarjeta
                          ? 4
                          : std::clamp(static_cast<int>(c(6).entero()), 1, largoValorPago);
        campo.requerido = c(7).entero() != 0;
        // Options are separated by '|' with blank pieces dropped: "A| |B" gives A and B.
        for (const QString& opcion : c(8).texto().split(u'|', Qt::SkipEmptyParts))
            if (!opcion.trimmed().isEmpty())
                campo.opciones << opcion.trimmed();
        formas.back().campos.push_back(std::move(campo));
    }
    return formas;
}

QString ProblemaCampoPago(const CampoPago& campo, const QString& valorDado) {
    const QString valor = valorDado.trimmed();
    const QString nombre = campo.etiqueta.toUpper();
    // An empty value is a problem only for a required field; no kind or length check applies to
    // it.
    if (valor.isEmpty())
        return campo.requerido ? QStringLiteral("INGRESE ") + nombre + QStringLiteral(" !!!")
                               : QString();
    switch (campo.tipo) {
    case TipoCampoPago::Tarjeta:
        // Never more: a whole card number is not kept anywhere.
        if (!soloDigitos(valor) || valor.size() != 4)
            return nombre + QStringLiteral(": SOLO LOS ULTIMOS 4 DIGITOS DE LA TARJETA !!!");
        return {};
    case TipoCampoPago::Entero:
        if (!soloDigitos(valor))
            return nombre + QStringLiteral(" DEBE SER UN NUMERO, SOLO DIGITOS !!!");
        break;
    case TipoCampoPago::Monto:
        // Dots are removed before the digit test, so "1.500" passes; the length check below still
        // counts the dots.
        if (!soloDigitos(QString(valor).remove(u'.')))
            return nombre + QStringLiteral(" DEBE SER UN MONTO EN PESOS, SIN DECIMALES !!!");
        break;
    case TipoCampoPago::Fecha:
        // A value containing ':' is refused even if LeerFecha reads it, so a date with a time is
        // not taken.
        if (!LeerFecha(valor) || valor.contains(u':'))
            return nombre + QStringLiteral(" NO ES UNA FECHA VALIDA (DD-MM-AAAA) !!!");
        break;
    case TipoCampoPago::Rut:
        // The format is checked first, then RutValido gets the text without dots.
        if (!rutBienEscrito(valor) || !RutValido(QString(valor).remove(u'.')))
            return nombre + QStringLiteral(" NO ES UN RUT VALIDO (SU DIGITO VERIFICADOR NO "
                                           "CORRESPONDE) !!!");
        break;
    case TipoCampoPago::Lista:
        // The value must equal one of the options exactly, case included.
        if (!campo.opciones.contains(valor))
            return nombre + QStringLiteral(" DEBE SER UNA DE LAS OPCIONES DE LA LISTA !!!");
        break;
    case TipoCampoPago::Texto:
        break;
    }
    // The length is counted on the trimmed text as given, dots included.
    if (valor.size() > campo.largo)
        return nombre + QStringLiteral(" NO PUEDE TENER MAS DE %1 CARACTERES !!!").arg(campo.largo);
    return {};
}

QString ValorCampoPago(const CampoPago& campo, const QString& valorDado) {
    const QString valor = valorDado.trimmed();
    // A value that fails its check, or is empty, comes back only trimmed.
    if (!ProblemaCampoPago(campo, valor).isEmpty() || valor.isEmpty())
        return valor;
    switch (campo.tipo) {
    case TipoCampoPago::Fecha:
        // The check that just passed guarantees LeerFecha read this value; the result is written
        // as dd-MM-yyyy.
        return LeerFecha(valor)->date().toString(QStringLiteral("dd-MM-yyyy"));
    case TipoCampoPago::Rut:
        // "12.345.678-k" becomes "12345678-K".
        return QString(valor).remove(u'.').toUpper();
    case TipoCampoPago::Monto:
        return QString(valor).remove(u'.');
    default:
        return valor;
    }
}

const FormaPago* BuscarFormaPago(const std::vector<FormaPago>& formas, int id) {
    const auto forma =
        std::find_if(formas.begin(), formas.end(), [&](const FormaPago& f) { return f.id == id; });
    // Returns the first method with that id, or null when there is none; the pointer points into
    // the vector.
    return forma == formas.end() ? nullptr : &*forma;
}

// The amount is checked first, then the method's fields in their order. A field with no entry
// counts as empty, so a missing required field fails; values under ids the method lacks are not
// checked. The first problem found is returned, prefixed with the method's name.
QString ProblemaLineaPago(const LineaPago& pago, const FormaPago& forma) {
    if (pago.monto <= 0)
        return QStringLiteral("EL MONTO DEBE SER MAYOR QUE CERO !!!");
    for (const CampoPago& campo : forma.campos) {
        const auto valor = pago.valores.find(campo.id);
        const QString problema =
            ProblemaCampoPago(campo, valor == pago.valores.end() ? QString() : valor->second);
        if (!problema.isEmpty())
            return forma.nombre + QStringLiteral(", ") + problema;
    }
    return {};
}

qint64 SumaPagos(const std::vector<LineaPago>& pagos) {
    qint64 suma = 0;
    for (const LineaPago& pago : pagos)
        suma += pago.monto;
    return suma;
}

std::optional<qint64> LeerMontoPago(const QString& texto) {
    // Digits, or digits in thousands between dots: "1.5" is not read as 15.
    static const QRegularExpression monto(
        QStringLiteral("^(?:[0-9]+|[0-9]{1,3}(?:\\.[0-9]{3})+)$"));
    // An empty text reads as 0, not as a failure.
    const QString escrito = texto.trimmed();
    if (escrito.isEmpty())
        return 0;
    const QString digitos = QString(escrito).remove(u'.');
    // No more digits than the amount's column holds (nve_nota_venta_pago.pag_monto).
    if (!monto.match(escrito).hasMatch() || digitos.size() > 14)
        return std::nullopt;
    return digitos.toLongLong();
}

QString TextoMontoPago(qint64 monto) {
    return Formato(static_cast<double>(monto), u"#,##0");
}

QString ProblemaPagoNuevo(const LineaPago& pago, const FormaPago& forma,
                          const std::vector<LineaPago>& pagos, qint64 total) {
    if (QString problema = ProblemaLineaPago(pago, forma); !problema.isEmpty())
        return problema;
    // `pagos` holds the lines already entered, without this one. With a total of 10000 and 7000
    // entered, a 4000 payment is refused and the message shows 3.000; when the entered lines
    // already exceed the total, it shows 0.
    if (const qint64 porCubrir = total - SumaPagos(pagos); pago.monto > porCubrir)
        return QStringLiteral("EL MONTO SUPERA LO QUE FALTA POR CUBRIR ($ %1) !!!")
            .arg(TextoMontoPago(std::max<qint64>(porCubrir, 0)));
    return {};
}

QString ProblemaPagos(const std::vector<LineaPago>& pagos, const std::vector<FormaPago>& formas,
                      qint64 total) {
    // No payments at all is accepted; the sum rule applies only once a line exists.
    if (pagos.empty())
        return {};
    for (size_t i = 0; i < pagos.size(); ++i) {
        // Lines are numbered from 1 in the message, and the first faulty line stops the check.
        const QString linea = QStringLiteral("PAGO %1: ").arg(i + 1);
        const FormaPago* forma = BuscarFormaPago(formas, pagos[i].forma);
        if (!forma)
            return linea + QStringLiteral("ELIJA UNA FORMA DE PAGO !!!");
        if (const QString problema = ProblemaLineaPago(pagos[i], *forma); !problema.isEmpty())
            return linea + problema;
    }
    if (const qint64 suma = SumaPagos(pagos); suma != total)
        return QStringLiteral("LOS PAGOS SUMAN $ %1 Y LA NOTA $ %2: DEBEN SUMAR EXACTAMENTE EL "
                              "TOTAL !!!")
            .arg(TextoMontoPago(suma), TextoMontoPago(total));
    return {};
}

QString NombreFormaPago(const std::vector<FormaPago>& formas, int id) {
    const FormaPago* forma = BuscarFormaPago(formas, id);
    // An id not among the methods is shown as "FORMA 7".
    return forma ? forma->nombre : QStringLiteral("FORMA %1").arg(id);
}

QString ResumenPagos(const std::vector<LineaPago>& pagos, const std::vector<FormaPago>& formas) {
    QStringList partes;
    for (const LineaPago& pago : pagos)
        partes << NombreFormaPago(formas, pago.forma) + QStringLiteral(" $ ") +
                      TextoMontoPago(pago.monto);
    return partes.join(QStringLiteral(", "));
}

QString TextoCamposPago(const LineaPago& pago, const FormaPago* forma) {
    QStringList campos;
    const auto etiqueta = [&](int id) {
        if (forma)
            for (const CampoPago& c : forma->campos)
                if (c.id == id)
                    return c.etiqueta;
        // A field the method no longer describes is labelled by its id.
        return QStringLiteral("Campo %1").arg(id);
    };
    // In the method's order of fields; values of fields it no longer has after them.
    std::vector<int> orden;
    if (forma)
        for (const CampoPago& c : forma->campos)
            orden.push_back(c.id);
    for (const auto& [id, valor] : pago.valores)
        if (std::find(orden.begin(), orden.end(), id) == orden.end())
            orden.push_back(id);
    // Blank values are left out; each value is shown as "label value".
    for (const int id : orden)
        if (const auto valor = pago.valores.find(id);
            valor != pago.valores.end() && !valor->second.trimmed().isEmpty())
            campos << etiqueta(id) + u' ' + valor->second.trimmed();
    return campos.join(QStringLiteral(", "));
}

QStringList TextoPagos(const std::vector<LineaPago>& pagos, const std::vector<FormaPago>& formas) {
    QStringList lineas;
    for (const LineaPago& pago : pagos) {
        const FormaPago* forma = BuscarFormaPago(formas, pago.forma);
        // Each payment becomes "NAME $ 1.000", followed by ": " and its fields when any are
        // filled.
        QString linea = NombreFormaPago(formas, pago.forma) + QStringLiteral(" $ ") +
                        TextoMontoPago(pago.monto);
        if (const QString campos = TextoCamposPago(pago, forma); !campos.isEmpty())
            linea += QStringLiteral(": ") + campos;
        lineas << linea;
    }
    return lineas;
}

std::map<qint64, std::vector<LineaPago>> LeerPagosNotas(const std::vector<qint64>& notas) {
    std::map<qint64, std::vector<LineaPago>> pagos;
    if (notas.empty())
        return pagos;
    QString en = QStringLiteral("?");
    // One placeholder per note: three notes give "?,?,?".
    en += QStringLiteral(",?").repeated(static_cast<qsizetype>(notas.size()) - 1);
    SentenciaSQL =
        QStringLiteral("SELECT p.nve_id,p.pag_linea,p.fpa_id,p.pag_monto,v.fpd_id,v.fpm_valor FROM "
                       "nve_nota_venta_pago p LEFT JOIN sys_formas_pago_detalle_mov v ON "
                       "v.nve_id=p.nve_id AND v.pag_linea=p.pag_linea WHERE p.nve_id IN (") +
        en + QStringLiteral(") ORDER BY p.nve_id,p.pag_linea,v.fpd_id");
    const RecordSet rs = ConexionLocal.consultar(SentenciaSQL, Valores(notas.begin(), notas.end()));
    qint64 notaActual = -1, lineaActual = -1;
    for (qsizetype f = 0; f < rs.cantidad(); ++f) {
        const auto c = [&](int i) { return rs.campo(f, i); };
        // operator[] creates the note's entry at its first row, so a note without payments gets no
        // entry at all.
        std::vector<LineaPago>& deNota = pagos[c(0).entero()];
        // Rows are ordered by note and line, so a new payment line starts exactly when either
        // number changes; the rows that follow add that line's field values.
        if (c(0).entero() != notaActual || c(1).entero() != lineaActual) {
            notaActual = c(0).entero();
            lineaActual = c(1).entero();
            deNota.push_back({static_cast<int>(c(2).entero()), c(3).entero(), {}});
        }
        // A line without field values comes as a single row with a null fpd_id.
        if (!c(4).esNulo())
            deNota.back().valores[static_cast<int>(c(4).entero())] = c(5).texto();
    }
    return pagos;
}

std::vector<LineaPago> LeerPagosNota(qint64 nota) {
    auto pagos = LeerPagosNotas({nota});
    // When the map is not empty, its only key is this note.
    return pagos.empty() ? std::vector<LineaPago>{} : std::move(pagos.begin()->second);
}

void GrabarPagosNota(qint64 nota, qint64 estacion, const std::vector<LineaPago>& pagos) {
    // The field values are deleted before the lines, then both are inserted again from the list.
    SentenciaSQL = QStringLiteral("DELETE FROM sys_formas_pago_detalle_mov WHERE nve_id=?");
    ConexionLocal.ejecutar(SentenciaSQL, {nota});
    SentenciaSQL = QStringLiteral("DELETE FROM nve_nota_venta_pago WHERE nve_id=?");
    ConexionLocal.ejecutar(SentenciaSQL, {nota});
    for (size_t i = 0; i < pagos.size(); ++i) {
        // Lines are numbered from 1 in list order, the order in which LeerPagosNotas reads them
        // back.
        const qint64 linea = static_cast<qint64>(i) + 1;
        SentenciaSQL = QStringLiteral("INSERT INTO nve_nota_venta_pago (nve_id,pag_linea,fpa_id,"
                                      "pag_monto,wst_id) VALUES (?,?,?,?,?)");
        ConexionLocal.ejecutar(SentenciaSQL, {nota, linea, static_cast<qint64>(pagos[i].forma),
                                              pagos[i].monto, estacion});
        for (const auto& [campo, valor] : pagos[i].valores) {
            // Blank values are not stored, and values are stored trimmed.
            if (valor.trimmed().isEmpty())
                continue;
            SentenciaSQL = QStringLiteral("INSERT INTO sys_formas_pago_detalle_mov (nve_id,"
                                          "pag_linea,fpd_id,fpm_valor,wst_id) VALUES (?,?,?,?,?)");
            ConexionLocal.ejecutar(
                SentenciaSQL, {nota, linea, static_cast<qint64>(campo), valor.trimmed(), estacion});
        }
    }
}
