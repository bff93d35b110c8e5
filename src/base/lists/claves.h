#pragma once
// Sort keys of list cells: numbers and dates become texts whose plain character
// order is the order of their values.
#include <QString>

// Each digit d becomes 9-d and "-" a blank; every other character stays.
[[nodiscard]] QString ClaveOrdenNegativa(const QString& texto);
// The key of a number cell: x >= 0 with 30 integer digits, a point and 30
// decimals; x < 0 as "&" and ClaveOrdenNegativa of -x with the same mask; "" when
// the text is not a number in the regional format.
[[nodiscard]] QString ClaveOrdenNumero(const QString& texto);
// The key of a date cell: "YYYYMMDDHhNnSs"; "" when the text is not a date.
[[nodiscard]] QString ClaveOrdenFecha(const QString& texto);
