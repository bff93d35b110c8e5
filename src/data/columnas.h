#pragma once
// How much a column of the workstation database holds, as the database itself
// describes it, so that a text box takes no more than its column can store.
#include <QString>

// The most characters a text box may take for the column: the length of a text
// column; for a number column, the widest text of a value it holds (sign, thousands
// separators and decimals included, so that a shown value is never cut).  0 when
// the column is unknown or unlimited.  Read once per table and kept.
[[nodiscard]] int LargoColumna(const QString& tabla, const QString& columna);

// The widest text of a number with that many digits, of which `escala` decimals.
[[nodiscard]] int LargoNumero(int precision, int escala);
