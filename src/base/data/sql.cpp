/*
 * Escapes typed text for a quoted SQL literal, and for a LIKE pattern inside one.
 */
#include "data/sql.h"

QString TextoSql(const QString& texto) {
    QString resultado;
    resultado.reserve(texto.size() + 8);
    // For example "O'Hara\x" becomes "O''Hara\\x".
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

QString TextoLike(const QString& texto) {
    QString patron;
    patron.reserve(texto.size() + 8);
    for (const QChar c : texto) {
        if (c == u'\\' || c == u'%' || c == u'_')
            patron += u'\\';
        patron += c;
    }
    // The pattern escapes go first, so TextoSql then doubles the backslashes they add: "50%"
    // becomes "50\\%".
    return TextoSql(patron);
}
