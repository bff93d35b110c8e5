#pragma once
// How much a column of the workstation database holds, as the database itself
// describes it, so that a text box takes no more than its column can store.
#include <QString>

struct CapacidadColumna {
    int caracteres = 0; // a text column's length; 0 for none known or a number
    int enteros = 0;    // a number column's digits before the decimal point; 0 for none
};

// What the column holds; all 0 when the column is unknown, unlimited or neither
// text nor a fixed-point number.  Read once per table and kept.
[[nodiscard]] CapacidadColumna Capacidad(const QString& tabla, const QString& columna);
