#pragma once
// Sales notes: line arithmetic, the stock balance, and a note's read, save and
// annulment.
#include "data/odbc.h"
#include "sales/pagos.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// The states of a note (nve_estado).  A note is written only while it is "ED"; once
// sent it is the warehouse's too, and it changes no more on one side only: annulled
// after the send it waits in "AP" until the next send has annulled it at the
// warehouse, and is then "NU" like a note annulled before it was sent.
inline const QString EstadoEditada = QStringLiteral("ED");
inline const QString EstadoEnviada = QStringLiteral("PF");
inline const QString EstadoNula = QStringLiteral("NU");
inline const QString EstadoAnulacionPendiente = QStringLiteral("AP");
// nve_enviado of a note that has not been sent yet.
inline const QString NotaSinEnviar = QStringLiteral("NO");

// True for a note that may still be changed (state "ED").
[[nodiscard]] bool NotaModificable(const QString& estado);
// Why a note in that state cannot be changed: the message the editor shows.
[[nodiscard]] QString MotivoNotaCerrada(const QString& estado);
// What the editor shows of a note it only reads; "" for one being edited.
[[nodiscard]] QString LeyendaEstadoNota(const QString& estado);
// The failure of a save of a note that was sent or annulled meanwhile; its
// description is MotivoNotaCerrada.
inline constexpr qint64 FalloNotaCerrada = -3;

// True while the product lookup is open over the sales-note editor.
inline bool AyudaProductosAbierta = false;

// The line total of a note, wherever a line is priced (the editor, the product
// lookup): the gross (price × quantity) and the discount amount (percent × gross ÷
// 100) each rounded to a whole number, halves to even.
[[nodiscard]] double TotalLineaNota(double precio, double cantidad, double descuento);
// A running total of whole numbers: each addition rounded, halves to even.
[[nodiscard]] double SumarRedondeado(double total, double valor);

// The stock balance of a product as the server computes it from the columns of
// mae_productos: warehouse and sales receipts less issues, losses, adjustments and
// consumption.
inline const QString SaldoProductoSql =
    QStringLiteral("(pro_entradas_sv-pro_salidas_sv-pro_mermas_sv-pro_ajustes_sv-pro_consumo_sv)+"
                   "(pro_entradas_bodega-pro_salidas_bodega-pro_mermas_bodega-pro_ajustes_bodega-"
                   "pro_consumo_bodega)");

// A product as a line of the note takes it when its code is entered: its description,
// units per package, stock balance, price and discount limits.  On the customer's price
// list the price is the list's, and the product takes no discount (limits 0: only the
// super user gives one); else its own price and limits.
struct ProductoLinea {
    QString descripcion;
    double precio = 0, embalaje = 0, saldo = 0;
    double limiteGeneral = 0, limiteRapel = 0;
    bool precioLista = false; // the price is the customer's list price
};
// The largest discount (percent) a line of the product may take without the access
// to discounts beyond the limits: its rebate limit for a customer with rebate, else its
// general one (0 on the customer's price list).
[[nodiscard]] inline double LimiteDescuento(const ProductoLinea& producto, bool rapel) {
    return rapel ? producto.limiteRapel : producto.limiteGeneral;
}
// The product of that code (the whole number as text) that is for sale, for a customer
// of that price list: all of it in one statement.  Nothing when there is no such product.
[[nodiscard]] std::optional<ProductoLinea> LeerProductoLinea(const QString& plu, int lista);

// A saved note as the editor shows it and the copy prints it, whatever the master
// tables hold now.  The header: one row when the note is there (none when it is not)
// with its own columns, the customer's RUT, name, address and city, the salesperson's
// name (null where the customer or the salesperson is no longer in its table), and
// cli_existe.  The lines: every line of the note, by product code (a note has one line
// per product; the table keeps no order of entry), in the editor's list columns: the
// line's own code, description, stock, price, quantity, discount and total, then the
// product's units per package and bar code (null for a product no longer there).
struct NotaGuardada {
    RecordSet cabecera;
    RecordSet lineas;
    bool clienteExiste = false;
    // The codes of the lines whose product is no longer in the product table.
    std::vector<qint64> productosRetirados;
};
[[nodiscard]] NotaGuardada LeerNotaVenta(qint64 numero);
// What a saved note refers to that the master tables no longer hold (its customer, the
// products of some of its lines), as the editor tells it; "" when nothing is missing.
[[nodiscard]] QString FaltantesNota(const NotaGuardada& nota);

// The customer a note is written to, by id: RUT, name, address, city, rebate, active
// flag, why blocked and price list; no row when there is none of that id.
[[nodiscard]] RecordSet LeerClienteNota(qint64 id);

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
    std::vector<LineaPago> pagos; // how it is paid; none: not said
};

// The failure of a save with a line whose discount is beyond its product's limit for
// the note's customer, by a user without the access to such discounts; its description
// names the product, the discount and the limit.
inline constexpr qint64 FalloDescuentoNota = -5;

// The failure of a save whose payments cannot be kept with the note (they do not add
// up to its total, a field is wrong...); its description says why (ProblemaPagos).
inline constexpr qint64 FalloPagosNota = -4;

// The number of the next new note: above every number that a note's header, lines,
// payments or payment values hold (rows left under a number are never a new note's).
[[nodiscard]] qint64 SiguienteNumeroNota();

// Saves the note in one transaction: a new one takes the next number and is
// inserted in state "ED"; an existing one gets its customer, observation, total and
// day updated; its lines are always deleted and inserted again, each as given (a
// line whose product is gone included), and so are its payments.  Returns the number.
// Payments that cannot be kept with the note's total are refused before anything is
// written: Fallo FalloPagosNota.
// An existing note that is no longer "ED" (or no longer there) is left as it is:
// Fallo FalloNotaCerrada.  On failure everything is rolled back and the Fallo
// passes to the caller.  A connection lost under the save and opened again at once runs
// it again (a new note found first when its commit's answer was lost: never saved twice).
qint32 GrabarNotaVenta(const NotaVenta& nota);

// A new note whose commit was sent and never answered while its server stayed away: it
// may be saved.  The editor keeps it and gives it to its next save.
struct NotaSinConfirmar {
    qint32 numero = 0;
    QDateTime ahora; // the date and time it was saved with
};
// The same, for an editor: a new note with `sinConfirmar` is first looked for under its
// number, date and time, and when it is there it is saved again as that note; a save
// whose commit goes unanswered with the server away leaves its number and time there.
qint32 GrabarNotaVenta(const NotaVenta& nota, std::optional<NotaSinConfirmar>& sinConfirmar);

// What an annulment did to a note.
enum class Anulacion {
    Local,             // "ED" -> "NU": it never left the workstation
    PorEnviar,         // "PF" -> "AP": the next send annuls it at the warehouse
    PorConfirmar,      // "ED" a send began -> "AP": the next send annuls it there, if it is there
    SinCambio,         // already annulled, or not there
    SinPermiso,        // the user's profile may not annul a note never sent
    SinPermisoEnviada, // ... nor one the warehouse has: nothing changed
};
// Annuls the note of that number, as the list of notes shows it.  A text that is not
// a number fails with Fallo 13 and changes nothing.
Anulacion AnularNotaVenta(const QString& numero);
