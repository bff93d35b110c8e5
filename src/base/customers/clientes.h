#pragma once
// Customers: the save of the customer editor and the documents of the customer file.
#include <QDate>
#include <QString>
#include <optional>

// What the customer editor saves.
struct DatosCliente {
    QString id, rut, nombre, direccion, sucursal, ciudad, contacto, cargo, telefono, fax, celular,
        mail, giro;
    QString estado = QStringLiteral("1"); // "0", "1" or "2"
    std::optional<qint32> tipo;           // the selected customer type, if any
    std::optional<QDate> nacimiento;      // the date picker, none when no date is known
                                          // (used by the update)
    QString limite = QStringLiteral("0"); // credit limit as shown
};

// Where the id the customer editor shows came from: "Nuevo" gave it (a new customer)
// or the table (a customer loaded by its id).
enum class IdCliente { Nuevo, Cargado };

// How a save went.
struct ClienteGrabado {
    bool grabado = false; // false: nothing was written
    QString id;           // the id the customer has in the table
    QString aviso;        // what the salesperson is told; "" when it went as asked
};

// The id "Nuevo" gives a new customer: past every customer here, every customer a note
// of this workstation points to (whatever its state; a customer the warehouse took
// away keeps its notes here) and every id this workstation gave a new customer before
// (the warehouse knows a sent customer by the id it had here, its origin): those it
// recorded, and the origins of its customers the refresh brought.  A failed query passes a
// Fallo to the caller.
[[nodiscard]] qint64 SiguienteIdCliente();
// The largest customer id that stays where it is when the send moves this
// workstation's new customers (marked "NUEVO") and their notes to their central ids:
// a customer's here, or one a note points to; 0 when there is none.  A central id
// past it takes nothing of another customer here.
[[nodiscard]] qint64 MayorIdClienteQueQueda();

// A new customer is only ever inserted (marked "NUEVO", type 1, born today), and its id
// is kept as given (SiguienteIdCliente never gives it again): when its id was taken
// after "Nuevo" gave it (a refresh brought a central customer with that id, another
// program saved one), it is inserted under the next id SiguienteIdCliente gives
// instead, and the notice says so; found there already as this save writes it (an earlier save
// whose answer was lost), it is not inserted again.  A loaded customer is only ever
// updated (its marker kept; its type kept when none is selected): when its row is
// gone, nothing is written and the notice says so.  Any other refused statement
// passes a Fallo to the caller.
[[nodiscard]] ClienteGrabado GrabarCliente(const DatosCliente& cliente, IdCliente origen,
                                           const QDate& hoy);

// The open invoices and credit notes of a customer in a year.
[[nodiscard]] QString SentenciaDocumentos(const QString& id, int anio);
