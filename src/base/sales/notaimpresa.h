#pragma once
// A sales note as its printed copy shows it, read from the workstation database.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct LineaImpresa {
    QString codigo, descripcion;
    double cantidad = 0, precio = 0, descuento = 0, total = 0;
};

struct NotaImpresa {
    qint64 numero = 0;
    qint64 estacion = 0;
    QDate fecha;
    QString hora;
    QString vendedor; // the salesperson's name, or its number when it has none
    QString cliente;  // the customer's id
    QString rut, nombre, direccion, ciudad;
    std::vector<LineaImpresa> lineas;
    double total = 0;
    QString dia, observacion;
    QString estado;    // nve_estado
    QStringList pagos; // how it is paid, a line each (TextoPagos); none when not said
};

// Note `numero` with its customer, salesperson and lines (by product code), read as
// the editor reads it (LeerNotaVenta): every line, also of a product or for a customer
// no longer in the master tables; nothing when there is no such note.  A refused query
// passes its Fallo.
[[nodiscard]] std::optional<NotaImpresa> LeerNotaImpresa(qint64 numero);
// The workstation's latest note; nothing when it has none.
[[nodiscard]] std::optional<qint64> UltimaNotaVenta();

// What the copy says of the note's state: "" for a note being edited, "ENVIADA A
// BODEGA" for a sent one, "NULA" for an annulled one (also while its annulment waits
// for the next send).
[[nodiscard]] QString EstadoImpreso(const QString& estado);
