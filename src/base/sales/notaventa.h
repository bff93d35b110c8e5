#pragma once
// Sales notes: line arithmetic, the stock balance and the save of a note.
#include <QString>
#include <vector>

// True while the product lookup is open over the sales-note editor.
inline bool AyudaProductosAbierta = false;

// The line total of the editor: the gross (price × quantity) and the discount
// amount (percent × gross ÷ 100) each rounded to a whole number, halves to even.
[[nodiscard]] double TotalLineaNota(double precio, double cantidad, double descuento);
// The line total of the product lookup: price × quantity less the discount,
// without rounding.
[[nodiscard]] double SubTotalSinRedondeo(double precio, double cantidad, double descuento);
// A running total of whole numbers: each addition rounded, halves to even.
[[nodiscard]] double SumarRedondeado(double total, double valor);

// The stock balance of a product: warehouse and sales receipts less issues,
// losses, adjustments and consumption; 0 when the product does not exist.
[[nodiscard]] double SaldoProducto(qint32 plu);

// A line as the editor's list shows it: display texts in the regional format.
struct LineaNota {
    QString codigo, descripcion, stock, precio, cantidad, descuento, total;
};

struct NotaVenta {
    bool nueva = true;
    qint32 numero = 0; // for an existing note
    QString cliente;   // customer id as shown
    QString observacion, dia, total;
    std::vector<LineaNota> lineas;
};

// Saves the note in one transaction: a new one takes the next number and is
// inserted in state "ED"; an existing one gets its observation, total and day
// updated; its lines are always deleted and inserted again.  Returns the number.
// On failure everything is rolled back and the Fallo passes to the caller.
qint32 GrabarNotaVenta(const NotaVenta& nota);

// Annuls the note of that number (state "NU"), as the list of notes shows it.  A
// text that is not a number fails with Fallo 13 and changes nothing.
void AnularNotaVenta(const QString& numero);
