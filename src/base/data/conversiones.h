#pragma once
#include <QString>

// A text read as a 16-bit whole number, the way the program converts stored values:
// a number in the regional format, rounded half to even.  A text that is not a
// number fails with Fallo 13, one out of range with Fallo 6.
[[nodiscard]] qint16 EnteroCorto(const QString& texto);
