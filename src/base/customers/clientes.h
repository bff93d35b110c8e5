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

// Inserts a new customer (marked "NUEVO", type 1, born today) or updates an existing
// one (its marker kept; its type kept when none is selected).  A refused statement
// passes a Fallo to the caller.
void GrabarCliente(const DatosCliente& cliente, const QDate& hoy);

// The open invoices and credit notes of a customer in a year.
[[nodiscard]] QString SentenciaDocumentos(const QString& id, int anio);
