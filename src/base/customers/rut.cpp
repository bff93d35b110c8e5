/*
 * Computes the modulo-11 check digit of a RUT body and compares it with the given digit.
 */
#include "customers/rut.h"

#include "formatos/formatos.h"

bool Valida_Rut(const QString& cuerpo, const QString& digito) {
    int suma = 0, peso = 2;
    for (qsizetype i = cuerpo.size() - 1; i >= 0; --i) {
        const QChar c = cuerpo.at(i);
        suma += peso * (c >= u'0' && c <= u'9' ? c.digitValue() : 0);
        if (++peso == 8)
            peso = 2;
    }
    // suma % 11 is 0..10, so r is 1..11: a sum of 22 gives 11, digit "0"; a sum of 12 gives 10,
    // digit "K".
    const int r = 11 - suma % 11;
    const QString calculado = r == 10   ? QStringLiteral("K")
                              : r == 11 ? QStringLiteral("0")
                                        : QString::number(r);
    return calculado == digito.toUpper();
}

bool RutValido(const QString& texto) {
    return Valida_Rut(TextoDecimal(NumeroAlInicio(texto)), texto.right(1));
}
