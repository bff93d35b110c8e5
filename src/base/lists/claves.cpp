/*
 * Turns number and date cell texts into sort keys whose plain character order follows their
 * values: numbers are padded by a fixed 30.30 mask, and negatives are digit-complemented behind a
 * leading "&".
 */
#include "lists/claves.h"

#include "formatos/formatos.h"

namespace {
// Thirty mandatory integer digits and thirty mandatory decimals with no grouping, so every
// non-negative value has the same width and its point in the same place.
const QString mascara = QString(30, u'0') + u'.' + QString(30, u'0');

// Swaps the regional decimal separator for ".", so the key does not depend on the regional
// settings.
QString conPunto(double valor) {
    QString texto = Formato(valor, mascara);
    return texto.replace(Regional().decimal, u'.');
}
} // namespace

QString ClaveOrdenNegativa(const QString& texto) {
    QString clave = texto;
    for (QChar& c : clave) {
        if (c == u'-')
            c = u' ';
        else if (c >= u'0' && c <= u'9')
            c = QChar(u'9' - (c.unicode() - u'0'));
    }
    return clave;
}

QString ClaveOrdenNumero(const QString& texto) {
    const std::optional<double> valor = LeerNumero(texto);
    if (!valor)
        return {};
    // "&" sorts before any digit, so negatives come first, and complementing makes a larger
    // magnitude sort earlier: -2 gives "&", 29 nines, "7", "." and 30 nines, ahead of -1's
    // "...8.999...".
    return *valor < 0 ? u'&' + ClaveOrdenNegativa(conPunto(-*valor)) : conPunto(*valor);
}

QString ClaveOrdenFecha(const QString& texto) {
    const std::optional<QDateTime> fecha = LeerFecha(texto);
    return fecha ? Formato(*fecha, u"YYYYMMDDHhNnSs") : QString();
}
