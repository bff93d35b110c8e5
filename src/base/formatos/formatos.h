#pragma once
// Regional formats: how the screens write and read numbers and dates.
//
// The workstation's regional settings decide the decimal and grouping separators
// (Spanish, Chile: "." groups thousands, "," separates decimals).  Display
// patterns are the ones the screens use: "#,##0", "#0.#0", "##0.#0",
// "#,##0.#0", "#,##0.##0", "#,##0.00", "##0", "0", "###0", the 30-digit sort
// mask, ">" (upper case) and the date patterns "DD-MM-YYYY", "YYYY-MM-DD",
// "YYYY.MM.DD" and "YYYYMMDDHhNnSs".
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

struct ConfiguracionRegional {
    QChar decimal = u',';
    QChar miles = u'.';
};

// The settings in force; Spanish (Chile) unless changed.
[[nodiscard]] const ConfiguracionRegional& Regional();
void EstablecerRegional(const ConfiguracionRegional& configuracion);

// A number written with a display pattern made of "#", "0", "," and ".":
// a "," before the point groups thousands, each "0" before the point is a digit
// always shown, each "#" or "0" after it is a decimal, the last "0" after it
// marks how many decimals are always shown.  Halves round away from zero.
[[nodiscard]] QString Formato(double valor, QStringView patron);
// A date (and time) with "DD-MM-YYYY", "YYYY-MM-DD", "YYYY.MM.DD" or "YYYYMMDDHhNnSs".
[[nodiscard]] QString Formato(const QDate& fecha, QStringView patron);
[[nodiscard]] QString Formato(const QDateTime& fechaHora, QStringView patron);
// Text with ">" (upper case, accented letters included); other patterns leave it as it is.
[[nodiscard]] QString FormatoTexto(const QString& texto, QStringView patron);

// A number as the workstation writes it plainly: no grouping, the regional decimal
// separator, no trailing zeros, at most 15 significant digits.
[[nodiscard]] QString TextoNumero(double valor);
// The same number with a decimal point, for SQL text whatever the regional settings.
[[nodiscard]] QString PuntoDecimal(double valor);

// Whether the text is a number in the regional format: blanks around it, one sign
// before or after the digits, grouping separators between the digits, at most one
// decimal separator and an optional exponent.
[[nodiscard]] bool EsNumero(QStringView texto);
// The value of a text that is a number in the regional format.
[[nodiscard]] std::optional<double> LeerNumero(QStringView texto);
// The value of a text that may not be a number: 0 when it is not.
[[nodiscard]] double NumeroOCero(QStringView texto);

// The number at the start of a text: leading blanks skipped, a sign, digits, a "."
// as the decimal point and an exponent, read up to the first character that cannot
// continue the number; 0 when none.
[[nodiscard]] double NumeroAlInicio(QStringView texto);
// A whole number written as decimal text without leading zeros; a fraction is
// kept with a decimal point ("30.686").
[[nodiscard]] QString TextoDecimal(double valor);

// Dates and times here are wall-clock values without a time zone (kept as UTC, which
// also spares a time-zone lookup per value).
// A date written "DD-MM-YYYY" (also with "/"), "YYYY-MM-DD" or "YYYY.MM.DD",
// with or without a time "HH:MM[:SS]".
[[nodiscard]] std::optional<QDateTime> LeerFecha(QStringView texto);

// Whole number nearest to the value, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
[[nodiscard]] double RedondearPar(double valor);
