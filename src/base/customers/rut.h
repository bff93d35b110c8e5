#pragma once
// The Chilean tax number (RUT) and its modulo-11 check digit.
#include <QString>

// True when the check digit computed from `cuerpo` (weights 2 to 7 from the right,
// a character that is not a digit counting as 0) equals `digito` upper-cased:
// "K" for 10, "0" for 11.
[[nodiscard]] bool Valida_Rut(const QString& cuerpo, const QString& digito);

// The check of a RUT field: the number at the start of the text is the body
// (written back without leading zeros; a "." reads as a decimal point) and the
// last character is the given check digit.
[[nodiscard]] bool RutValido(const QString& texto);
