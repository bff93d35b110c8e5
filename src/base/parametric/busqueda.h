#pragma once
// The statement of the search screen, rebuilt from the criteria of its fields.
#include <QString>
#include <QStringList>
#include <vector>

// The criterion of one field: operator 0 (none) to 8, its SQL sign, the values as
// entered and the type they compare as ("T", "N" or "F").
struct Criterio {
    QString nombreCampo; // table.column
    int operador = 0;
    QString signo;
    QString criterio1, criterio2;
    QString tipo;
};

// "1.- NINGUNO" ... "9.- QUE CONTENGA", as offered for a control type: all nine for
// "TEXT", the first three for "COMBOBOX", the first eight for any other.
[[nodiscard]] QStringList OperadoresPara(const QString& tipoControl);
// The SQL sign of an operator number: "", "=", "<>", ">", ">=", "<", "<=", "BETWEEN", "LIKE".
[[nodiscard]] QString SignoOperador(int operador);

// "SELECT campos FROM tablas", then " WHERE " with the joins and every criterion.
// Texts are quoted, numbers written with a decimal point, dates as 'YYYY.MM.DD'.
[[nodiscard]] QString ConstruirBusqueda(const QString& campos, const QString& tablas,
                                        const QString& relaciones,
                                        const std::vector<Criterio>& criterios);
