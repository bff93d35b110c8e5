#pragma once
// How the customer pays a note: its amount split over payment methods whose fields are
// described in the database (sys_formas_pago, sys_formas_pago_detalle), and what was
// entered for each (nve_nota_venta_pago, sys_formas_pago_detalle_mov).
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

class Conexion;

// The kind of a method's field (fpd_tipo).
enum class TipoCampoPago : char {
    Texto = 'T',
    Entero = 'E',  // digits only
    Monto = 'M',   // whole pesos
    Fecha = 'F',   // a real date, written as the screens write dates
    Rut = 'R',     // with its check digit
    Lista = 'L',   // one of its options
    Tarjeta = 'U', // the last four digits of a card, never more
};

// A field a method asks for.
struct CampoPago {
    int id = 0;
    QString etiqueta;
    TipoCampoPago tipo = TipoCampoPago::Texto;
    int largo = 20; // the most characters it takes (a card's: 4, whatever is described)
    bool requerido = false;
    QStringList opciones; // of a list
};

// A payment method and its fields in their order.
struct FormaPago {
    int id = 0;
    QString nombre;
    bool activa = true;
    std::vector<CampoPago> campos;
};

// A payment line of a note: the method, the amount in whole pesos, and the value
// entered for each of the method's fields, by field.
struct LineaPago {
    int forma = 0;
    qint64 monto = 0;
    std::map<int, QString> valores;
    bool operator==(const LineaPago&) const = default;
};

// Every payment method of the workstation, active or not, in their order, each with
// its fields in theirs.
[[nodiscard]] std::vector<FormaPago> LeerFormasPago(Conexion& conexion);

// Why a field's value cannot be kept ("" when it can): empty when required, longer
// than it takes, not digits where digits go, not a real date, a RUT whose check digit
// is wrong, not one of the list's options, a card number of other than four digits.
[[nodiscard]] QString ProblemaCampoPago(const CampoPago& campo, const QString& valor);

// The value as it is kept: trimmed; a date as "DD-MM-AAAA"; a RUT without dots and
// with a capital K; an amount as its digits.  A value with a problem is only trimmed.
[[nodiscard]] QString ValorCampoPago(const CampoPago& campo, const QString& valor);

// The method of that id among `formas`, nullptr when there is none.
[[nodiscard]] const FormaPago* BuscarFormaPago(const std::vector<FormaPago>& formas, int id);

// Why one payment line of method `forma` cannot be kept ("" when it can): an amount that
// is not positive, or the first field with a problem (its label and why).
[[nodiscard]] QString ProblemaLineaPago(const LineaPago& pago, const FormaPago& forma);

// What the payments add up to, in pesos.
[[nodiscard]] qint64 SumaPagos(const std::vector<LineaPago>& pagos);

// An amount as written for a payment: whole pesos, dots between thousands allowed
// ("1.500"); an empty text is 0; nothing when it is no whole number of pesos (a decimal
// comma, letters), never read as other digits.
[[nodiscard]] std::optional<qint64> LeerMontoPago(const QString& texto);
// What is said of an amount LeerMontoPago does not read.
inline const QString MontoSinDecimales = QStringLiteral("EL MONTO VA EN PESOS, SIN DECIMALES !!!");
// An amount as the screens and the printed copy show it ("1.500").
[[nodiscard]] QString TextoMontoPago(qint64 monto);

// Why line `pago` of method `forma` cannot be added to `pagos` of a note of `total`
// pesos ("" when it can): ProblemaLineaPago's reasons, or an amount larger than what the
// other lines leave to cover.
[[nodiscard]] QString ProblemaPagoNuevo(const LineaPago& pago, const FormaPago& forma,
                                        const std::vector<LineaPago>& pagos, qint64 total);

// Why a note's payments cannot be kept with a note of `total` pesos ("" when they can):
// a method that is not known, an amount that is not positive, a field's problem (named
// with its line and label), or amounts that do not add up to the total.  No payments
// at all is always fine.  (A method no longer offered is still known: a note that has
// it keeps it.)
[[nodiscard]] QString ProblemaPagos(const std::vector<LineaPago>& pagos,
                                    const std::vector<FormaPago>& formas, qint64 total);

// The name a payment line's method is shown with: its own, or its number when the
// workstation no longer has it ("FORMA 7").
[[nodiscard]] QString NombreFormaPago(const std::vector<FormaPago>& formas, int id);
// The payments in one line, each method and its amount ("CHEQUE $ 1.000, EFECTIVO $ 500").
[[nodiscard]] QString ResumenPagos(const std::vector<LineaPago>& pagos,
                                   const std::vector<FormaPago>& formas);

// The fields of one payment line as the screens and the printed copy say them: each
// label and value ("Banco BCI, Número de cheque 0451").
[[nodiscard]] QString TextoCamposPago(const LineaPago& pago, const FormaPago* forma);

// The payments as the printed copy says them, a line each: the method, the amount and
// each field's label and value ("CHEQUE $ 3.000: Banco BCI, Número de cheque 0451").
// A method or field the workstation no longer has is said by its number.
[[nodiscard]] QStringList TextoPagos(const std::vector<LineaPago>& pagos,
                                     const std::vector<FormaPago>& formas);

// The payments of local note `nota`, in their order.
[[nodiscard]] std::vector<LineaPago> LeerPagosNota(qint64 nota);
// The payments of each of the local notes `notas` (one reading), by note; a note
// without payments is not in the map.
[[nodiscard]] std::map<qint64, std::vector<LineaPago>>
LeerPagosNotas(const std::vector<qint64>& notas);
// Replaces the payments of local note `nota` (of workstation `estacion`) with `pagos`,
// inside the caller's transaction on the workstation's database.
void GrabarPagosNota(qint64 nota, qint64 estacion, const std::vector<LineaPago>& pagos);
