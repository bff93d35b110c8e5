/*
 * Builds the search screen's SELECT statement from its criteria. The operator number indexes the
 * labels offered to each control type. Each criterion appends a condition, using the sign it
 * carries, after the join conditions, and all parts are joined by " and ". Values are written by
 * type: numbers with a decimal point, readable dates as quoted 'YYYY.MM.DD', and anything else
 * quoted through TextoSql.
 */
#include "parametric/busqueda.h"

#include "data/sql.h"
#include "formatos/formatos.h"

namespace {
const char* const operadores[] = {"1.- NINGUNO",         "2.- IGUAL",           "3.- DISTINTO",
                                  "4.- MAYOR QUE",       "5.- MAYOR IGUAL QUE", "6.- MENOR QUE",
                                  "7.- MENOR IGUAL QUE", "8.- ENTRE",           "9.- QUE CONTENGA"};
const char* const signos[] = {"", "=", "<>", ">", ">=", "<", "<=", "BETWEEN", "LIKE"};

// A number criterion that is not a number becomes 0; a date that LeerFecha cannot read stays as
// its quoted text.
QString valor(const QString& texto, const QString& tipo) {
    if (tipo == u"N")
        return PuntoDecimal(NumeroOCero(texto));
    if (tipo == u"F") {
        const std::optional<QDateTime> fecha = LeerFecha(texto);
        return u'\'' + (fecha ? Formato(*fecha, u"YYYY.MM.DD") : TextoSql(texto)) + u'\'';
    }
    return u'\'' + TextoSql(texto) + u'\'';
}
} // namespace

QStringList OperadoresPara(const QString& tipoControl) {
    const QString tipo = tipoControl.toUpper();
    // "TEXT" gets all nine operators, including "QUE CONTENGA"; combo boxes get only none, equal
    // and different; other controls get the first eight.
    const int cuantos = tipo == u"TEXT" ? 9 : tipo == u"COMBOBOX" ? 3 : 8;
    QStringList lista;
    for (int i = 0; i < cuantos; ++i)
        lista << QString::fromUtf8(operadores[i]);
    return lista;
}

QString SignoOperador(int operador) {
    return operador >= 0 && operador <= 8 ? QString::fromLatin1(signos[operador]) : QString();
}

QString ConstruirBusqueda(const QString& campos, const QString& tablas, const QString& relaciones,
                          const std::vector<Criterio>& criterios) {
    QString donde = relaciones;
    if (!relaciones.isEmpty())
        donde += QStringLiteral(" and ");
    for (const Criterio& c : criterios) {
        // Operators 1 to 6 use the criterion's own signo text; 0 and numbers above 8 add no
        // condition.
        if (c.operador >= 1 && c.operador <= 6)
            donde += c.nombreCampo + c.signo + valor(c.criterio1, c.tipo) + QStringLiteral(" and ");
        else if (c.operador == 7)
            donde += c.nombreCampo + QStringLiteral(" BETWEEN ") + valor(c.criterio1, c.tipo) +
                     QStringLiteral(" and ") + valor(c.criterio2, c.tipo) + QStringLiteral(" and ");
        else if (c.operador == 8)
            donde += c.nombreCampo + QStringLiteral(" LIKE '%") + TextoLike(c.criterio1) +
                     QStringLiteral("%' and ");
    }
    // Drops the trailing " and " left by the joins or the last criterion: "a=b and x=1 and "
    // becomes "a=b and x=1"; an empty donde stays empty.
    if (donde.size() > 1)
        donde.chop(5);
    QString sentencia = QStringLiteral("SELECT ") + campos + QStringLiteral(" FROM ") + tablas;
    if (!donde.isEmpty())
        sentencia += QStringLiteral(" WHERE ") + donde;
    return sentencia;
}
