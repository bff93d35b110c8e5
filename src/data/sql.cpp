/*
 * Escapes text for a single-quoted SQL literal, doubling each backslash and each quote: it's
 * becomes it''s.
 */
#include "data/sql.h"

QString TextoSql(const QString& texto) {
    QString resultado;
    resultado.reserve(texto.size() + 8);
    for (const QChar c : texto) {
        if (c == u'\\')
            resultado += QStringLiteral("\\\\");
        else if (c == u'\'')
            resultado += QStringLiteral("''");
        else
            resultado += c;
    }
    return resultado;
}
