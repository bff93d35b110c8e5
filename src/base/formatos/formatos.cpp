/*
 * Formats numbers, dates and text by the short patterns that screens and reports pass in, and
 * reads numbers written with the regional separators. One file-wide ConfiguracionRegional,
 * replaced by EstablecerRegional, supplies the decimal and thousands characters to Formato,
 * TextoNumero and leerRegional, so a change affects every later call. Numbers with decimal places
 * are rounded on their fifteen-digit decimal string by digitosDe and partes rather than on the
 * double, while whole numbers and short decimals take direct paths. TextoDecimal and
 * NumeroAlInicio always use a point, whatever the regional setting.
 */
#include "formatos/formatos.h"

#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

ConfiguracionRegional regional;

// The decimal digits of |valor| with 15 significant digits, as the plain
// digits "d1d2...d15" and the position of the decimal point after digit n.
struct Digitos {
    QString cifras;  // without point, no leading zeros except for 0 itself
    int enteros = 0; // how many of them stand before the point (may be <= 0)
};

Digitos digitosDe(double valor) {
    Digitos d;
    if (valor == 0 || !std::isfinite(valor)) {
        d.cifras = QStringLiteral("0");
        d.enteros = 1;
        return d;
    }
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(valor));
    // "d.dddddddddddddde[+-]xx"
    const QString texto = QString::fromLatin1(buffer);
    const auto e = texto.indexOf(u'e');
    d.cifras = texto.left(1) + texto.mid(2, e - 2);
    d.enteros = texto.mid(e + 1).toInt() + 1;
    return d;
}

// Integer and decimal digit strings of |valor| rounded half away from zero to
// `decimales` places.
std::pair<QString, QString> partes(double valor, int decimales) {
    Digitos d = digitosDe(valor);
    // Put the digits on a fixed grid: integer part then `decimales` decimals.
    QString entero, fraccion;
    if (d.enteros > 0) {
        entero = d.cifras.left(d.enteros);
        entero = entero.leftJustified(d.enteros, u'0');
        fraccion = d.cifras.mid(d.enteros);
    } else {
        entero = QStringLiteral("0");
        fraccion = QString(-d.enteros, u'0') + d.cifras;
    }
    // Rounding looks only at the first dropped digit of the fifteen-digit string, and the sign is
    // added later, so halves go away from zero. 2.675 is stored slightly below 2.675, but its
    // string reads 2.67500000000000, so with 2 decimals it gives 2.68.
    QString resto = fraccion.mid(decimales);
    fraccion = fraccion.left(decimales).leftJustified(decimales, u'0');
    if (!resto.isEmpty() && resto.at(0) >= u'5') {
        // Carry one unit in the last place.
        QString todo = entero + fraccion;
        int i = todo.size() - 1;
        // The carry runs through integer and fraction together: 9.995 with 2 decimals gives "999"
        // → "000", then a leading "1", so the result is entero "10" and fraccion "00".
        for (; i >= 0; --i) {
            if (todo[i] == u'9') {
                todo[i] = u'0';
            } else {
                todo[i] = QChar(todo[i].unicode() + 1);
                break;
            }
        }
        if (i < 0)
            todo.prepend(u'1');
        entero = todo.left(todo.size() - decimales);
        fraccion = todo.right(decimales);
    }
    // Leading zeros from the fixed grid are removed, keeping at least one digit.
    while (entero.size() > 1 && entero.at(0) == u'0')
        entero.remove(0, 1);
    return {entero, fraccion};
}

// The separator goes before each digit whose count from the right is a multiple of three:
// "1234567" becomes "1,234,567" with ',' as the separator.
QString agrupar(const QString& entero, QChar separador) {
    QString resultado;
    const int n = entero.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            resultado += separador;
        resultado += entero.at(i);
    }
    return resultado;
}

bool esDigito(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Reads a regional number; returns nullopt when the text is not one.
std::optional<double> leerRegional(QStringView texto) {
    const ConfiguracionRegional& r = regional;
    qsizetype i = 0, n = texto.size();
    while (i < n && texto[i].isSpace())
        ++i;
    while (n > i && texto[n - 1].isSpace())
        --n;
    if (i == n)
        return std::nullopt;
    // The number in C form ("-1234.5e3"), written into a small buffer.
    char plano[64];
    int p = 0;
    // Once the buffer is full, further characters are dropped, and a digit that does not fit makes
    // the whole text unreadable.
    auto poner = [&](char c) {
        if (p < static_cast<int>(sizeof plano) - 1)
            plano[p++] = c;
        return p < static_cast<int>(sizeof plano) - 1;
    };
    // A sign may lead or, when none leads, trail the number ("12-" reads -12). Either way it is
    // applied after parsing, because the buffer holds no sign.
    bool negativo = false, conSigno = false;
    if (texto[i] == u'+' || texto[i] == u'-') {
        negativo = texto[i] == u'-';
        conSigno = true;
        ++i;
    }
    bool hayDigitos = false, hayDecimal = false;
    for (; i < n; ++i) {
        const QChar c = texto[i];
        if (esDigito(c)) {
            if (!poner(static_cast<char>(c.unicode())))
                return std::nullopt;
            hayDigitos = true;
        } else if (c == r.decimal && !hayDecimal) {
            poner('.');
            hayDecimal = true;
        } else if (c == r.miles && !hayDecimal && hayDigitos) {
            continue;
        } else {
            break;
        }
    }
    if (!hayDigitos)
        return std::nullopt;
    // An exponent letter must be followed by digits: "5e" is rejected.
    if (i < n && (texto[i] == u'e' || texto[i] == u'E')) {
        qsizetype j = i + 1;
        poner('e');
        if (j < n && (texto[j] == u'+' || texto[j] == u'-'))
            poner(texto[j++] == u'-' ? '-' : '+');
        const qsizetype inicio = j;
        while (j < n && esDigito(texto[j]))
            poner(static_cast<char>(texto[j++].unicode()));
        if (j == inicio)
            return std::nullopt;
        i = j;
    }
    if (i < n && !conSigno && (texto[i] == u'+' || texto[i] == u'-')) {
        negativo = texto[i] == u'-';
        ++i;
    }
    if (i != n)
        return std::nullopt;
    double valor = 0;
    const char* inicio = plano[0] == '+' ? plano + 1 : plano;
    const auto [fin, error] = std::from_chars(inicio, plano + p, valor);
    if (error != std::errc() || fin != plano + p)
        return std::nullopt;
    return negativo ? -valor : valor;
}

} // namespace

const ConfiguracionRegional& Regional() {
    return regional;
}

void EstablecerRegional(const ConfiguracionRegional& configuracion) {
    regional = configuracion;
}

namespace {
// Whole numbers (the common case: pesos) written straight from their digits.
QString enteroConPatron(double valor, bool agrupa, int minimoEnteros) {
    // llround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    const long long entero = std::llround(valor); // halves away from zero
    char digitos[24];
    const auto [fin, error] =
        std::to_chars(digitos, digitos + sizeof digitos, entero < 0 ? -entero : entero);
    const int n = static_cast<int>(fin - digitos);
    // Each '0' before the point sets a minimum integer width: 7 with "000" gives "007".
    const int ceros = minimoEnteros > n ? minimoEnteros - n : 0;
    const int total = n + ceros;
    // Room for the sign, the digits and one separator per three digits. Truncation then drops
    // whatever was not used.
    QString texto(1 + total + total / 3, Qt::Uninitialized);
    QChar* p = texto.data();
    if (entero < 0)
        *p++ = u'-';
    for (int i = 0; i < total; ++i) {
        if (agrupa && i > 0 && (total - i) % 3 == 0)
            *p++ = regional.miles;
        *p++ = QLatin1Char(i < ceros ? '0' : digitos[i - ceros]);
    }
    texto.truncate(p - texto.data());
    return texto;
}
} // namespace

QString Formato(double valor, QStringView patron) {
    // "#,##0.00" groups with a minimum of one integer digit and always shows two decimals. "#.0#"
    // allows two decimals but keeps only the first when the second is zero, so 1.5 gives "1.5" and
    // 1.25 gives "1.25".
    const auto punto = patron.indexOf(u'.');
    const QStringView antes = punto < 0 ? patron : patron.left(punto);
    const QStringView despues = punto < 0 ? QStringView() : patron.mid(punto + 1);
    const bool agrupa = antes.contains(u',');
    const int minimoEnteros = static_cast<int>(antes.count(u'0'));
    int decimales = 0, minimoDecimales = 0;
    for (QChar c : despues) {
        if (c == u'#' || c == u'0') {
            ++decimales;
            if (c == u'0')
                minimoDecimales = decimales;
        }
    }
    // Below 1e15 the value fits llround, so whole-number patterns skip the digit-string work;
    // larger values go through partes.
    if (decimales == 0 && std::fabs(valor) < 1e15)
        return enteroConPatron(valor, agrupa, minimoEnteros);
    auto [entero, fraccion] = partes(valor, decimales);
    while (fraccion.size() > minimoDecimales && fraccion.endsWith(u'0'))
        fraccion.chop(1);
    auto soloCeros = [](const QString& t) {
        return std::all_of(t.begin(), t.end(), [](QChar c) { return c == u'0'; });
    };
    // A value that rounds to zero gets no minus sign: -0.001 with "0.00" gives "0.00".
    const bool cero = soloCeros(entero) && soloCeros(fraccion);
    // Without a '0' before the point, a zero integer part is left out: 0.5 with "#.00" gives ".50"
    // (with the regional decimal).
    if (entero == u"0" && minimoEnteros == 0 && !fraccion.isEmpty())
        entero.clear();
    if (entero.size() < minimoEnteros)
        entero = QString(minimoEnteros - entero.size(), u'0') + entero;
    QString texto = agrupa ? agrupar(entero, regional.miles) : entero;
    if (!fraccion.isEmpty())
        texto += regional.decimal + fraccion;
    if (valor < 0 && !cero)
        texto.prepend(u'-');
    return texto;
}

namespace {
// A date and time in one of the fixed layouts: the year in 4 digits, the other parts
// in 2, each with leading zeros.
QString fechaConPatron(const QDate& f, const QTime& h, QStringView patron) {
    struct Parte {
        int valor, cifras;
    };
    const auto componer = [&](std::initializer_list<Parte> partes, QChar separador) {
        QString texto;
        texto.reserve(20);
        for (const Parte& p : partes) {
            if (!texto.isEmpty() && separador != QChar())
                texto += separador;
            // A year outside 0–9999 is written at its natural length instead of being forced into
            // four digits.
            if (p.valor < 0 || p.valor > 9999) { // a year no column holds
                texto += QString::number(p.valor);
                continue;
            }
            const auto desde = texto.size();
            texto.resize(desde + p.cifras);
            QChar* destino = texto.data() + desde;
            for (int k = p.cifras - 1, v = p.valor; k >= 0; --k, v /= 10)
                destino[k] = QLatin1Char(static_cast<char>('0' + v % 10));
        }
        return texto;
    };
    if (patron == u"DD-MM-YYYY")
        return componer({{f.day(), 2}, {f.month(), 2}, {f.year(), 4}}, u'-');
    if (patron == u"YYYY-MM-DD")
        return componer({{f.year(), 4}, {f.month(), 2}, {f.day(), 2}}, u'-');
    if (patron == u"YYYY.MM.DD")
        return componer({{f.year(), 4}, {f.month(), 2}, {f.day(), 2}}, u'.');
    if (patron == u"YYYYMMDDHhNnSs")
        return componer({{f.year(), 4},
                         {f.month(), 2},
                         {f.day(), 2},
                         {h.hour(), 2},
                         {h.minute(), 2},
                         {h.second(), 2}},
                        QChar());
    // Any other pattern is returned as the text itself.
    return patron.toString();
}
} // namespace

QString Formato(const QDate& fecha, QStringView patron) {
    return fechaConPatron(fecha, QTime(0, 0), patron);
}

QString Formato(const QDateTime& fechaHora, QStringView patron) {
    return fechaConPatron(fechaHora.date(), fechaHora.time(), patron);
}

QString FormatoTexto(const QString& texto, QStringView patron) {
    return patron == u">" ? texto.toUpper() : texto;
}

namespace {
// The general form below for a number of at most four decimals below 10^11 (every
// amount, price, quantity and discount of a note): its digits written straight, without
// the general form's big-number arithmetic.  Such a number is the double nearest to a
// decimal of at most fifteen digits, which is then what fifteen significant digits give,
// without trailing zeros.  "" for any other number.
QString textoCorto(double valor) {
    // |valor| of 1e11 or more, NaN (the comparison fails) and negative zero go to the general
    // form.
    if (!(std::abs(valor) < 1e11) || (valor == 0 && std::signbit(valor)))
        return {};
    qint64 escala = 1;
    // Tries scales 1, 10, …, 10000 and takes the first whose rounded multiple divides back to
    // exactly valor. For 12.35, 124/10 is not equal but 1235/100 is, giving "12" then ".35".
    for (int decimales = 0; decimales <= 4; ++decimales, escala *= 10) {
        const double entero = std::nearbyint(valor * static_cast<double>(escala));
        if (entero / static_cast<double>(escala) != valor)
            continue;
        const auto digitos = static_cast<qint64>(std::abs(entero));
        char texto[32];
        char* p = texto;
        if (valor < 0)
            *p++ = '-';
        p = std::to_chars(p, texto + sizeof texto, digitos / escala).ptr;
        if (qint64 fraccion = digitos % escala; fraccion != 0) {
            *p++ = '.';
            // Decimals are written from the highest place down and stop at the last non-zero one:
            // 1.05 at scale 100 writes "05".
            for (qint64 e = escala / 10; e > 0 && fraccion != 0; e /= 10) {
                *p++ = static_cast<char>('0' + fraccion / e);
                fraccion %= e;
            }
        }
        return QString::fromLatin1(texto, p - texto);
    }
    return {};
}
} // namespace

QString TextoNumero(double valor) {
    if (!std::isfinite(valor))
        return QStringLiteral("0");
    QString texto = textoCorto(valor);
    // The 15-digit general form may use an exponent, which is written with a capital E. The point
    // is then swapped for the regional decimal.
    if (texto.isEmpty())
        texto = QString::number(valor, 'g', 15);
    if (texto.contains(u'e')) {
        texto.replace(u'e', u'E');
    }
    texto.replace(u'.', regional.decimal);
    return texto;
}

// Only the first comma is turned back, so the result has a point when the regional decimal is ','
// or '.'.
QString PuntoDecimal(double valor) {
    QString texto = TextoNumero(valor);
    const auto coma = texto.indexOf(u',');
    if (coma >= 0)
        texto[coma] = u'.';
    return texto.trimmed();
}

bool EsNumero(QStringView texto) {
    return leerRegional(texto).has_value();
}

std::optional<double> LeerNumero(QStringView texto) {
    return leerRegional(texto);
}

double NumeroOCero(QStringView texto) {
    return leerRegional(texto).value_or(0.0);
}

double NumeroAlInicio(QStringView texto) {
    // Reads whatever number starts the text, always with a point, and ignores what follows. "
    // -12.5kg" gives -12.5, "1.5d3" gives 1500, "3e" gives 3, and text with no digits gives 0.
    qsizetype i = 0;
    const qsizetype n = texto.size();
    while (i < n &&
           (texto[i] == u' ' || texto[i] == u'\t' || texto[i] == u'\n' || texto[i] == u'\r'))
        ++i;
    QString plano;
    if (i < n && (texto[i] == u'+' || texto[i] == u'-'))
        plano += texto[i++];
    bool punto = false, digitos = false;
    for (; i < n; ++i) {
        if (esDigito(texto[i])) {
            plano += texto[i];
            digitos = true;
        } else if (texto[i] == u'.' && !punto) {
            plano += u'.';
            punto = true;
        } else {
            break;
        }
    }
    if (!digitos)
        return 0;
    if (i < n && (texto[i] == u'e' || texto[i] == u'E' || texto[i] == u'd' || texto[i] == u'D')) {
        QString exponente = QStringLiteral("e");
        qsizetype j = i + 1;
        if (j < n && (texto[j] == u'+' || texto[j] == u'-'))
            exponente += texto[j++];
        const qsizetype inicio = j;
        while (j < n && esDigito(texto[j]))
            exponente += texto[j++];
        if (j > inicio)
            plano += exponente;
    }
    return plano.toDouble();
}

QString TextoDecimal(double valor) {
    if (!std::isfinite(valor))
        return QStringLiteral("0");
    // Whole values below 1e15 are written without exponent or point, and other values use 15
    // significant digits. Both forms always use a point.
    if (valor == std::trunc(valor) && std::fabs(valor) < 1e15)
        return QString::number(static_cast<qint64>(valor));
    return QString::number(valor, 'g', 15);
}

std::optional<QDateTime> LeerFecha(QStringView texto) {
    // The form every list shows, "DD-MM-YYYY", read without the general pattern.
    if (texto.size() == 10 && texto[2] == u'-' && texto[5] == u'-') {
        int v[8];
        bool digitos = true;
        for (int i = 0, k = 0; i < 10; ++i) {
            if (i == 2 || i == 5)
                continue;
            digitos = digitos && esDigito(texto[i]);
            v[k++] = texto[i].digitValue();
        }
        if (digitos) {
            const QDate fecha(v[4] * 1000 + v[5] * 100 + v[6] * 10 + v[7], v[2] * 10 + v[3],
                              v[0] * 10 + v[1]);
            if (!fecha.isValid())
                return std::nullopt;
            return QDateTime(fecha, QTime(0, 0), Qt::UTC);
        }
    }
    static const QRegularExpression forma(QStringLiteral(
        R"(^\s*(?:(\d{1,2})[-/](\d{1,2})[-/](\d{4})|(\d{4})[-./](\d{1,2})[-./](\d{1,2}))(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    const auto m = forma.match(texto.toString());
    if (!m.hasMatch())
        return std::nullopt;
    QDate fecha = m.hasCaptured(1)
                      ? QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt())
                      : QDate(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!fecha.isValid())
        return std::nullopt;
    QTime hora(0, 0);
    if (m.hasCaptured(7)) {
        hora = QTime(m.captured(7).toInt(), m.captured(8).toInt(),
                     m.hasCaptured(9) ? m.captured(9).toInt() : 0);
        if (!hora.isValid())
            return std::nullopt;
    }
    return QDateTime(fecha, hora, Qt::UTC);
}

double RedondearPar(double valor) {
    return std::nearbyint(valor);
}
