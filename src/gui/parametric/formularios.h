#pragma once
// The screens of their own that a table's records have.  The table viewer knows no
// table: the subsystem that owns one hands the viewer what "Nuevo", "Ver Ficha",
// "Eliminar", "Imprimir" and its print options do with its records, under the table's name.
#include <QString>
#include <functional>
#include <vector>

class QWidget;

struct FormularioTabla {
    // "Nuevo" on a table that is not automatic: opens the table's editor for a new record.
    std::function<void(QWidget* dueno)> nuevo;
    // "Ver Ficha" on a table that is not automatic, for each ticked row: opens the
    // record whose key the grid's first data column shows.
    std::function<void(QWidget* dueno, const QString& clave)> verFicha;
    // "Eliminar": the keys of the ticked rows, in the grid's order.  False when the
    // user stopped it and the grid stays as it is.  Without it the button is disabled.
    std::function<bool(QWidget* dueno, const std::vector<QString>& claves)> eliminar;
    // "Imprimir": the keys of the ticked rows, in the grid's order, each printed once.
    // Without it the button is disabled.
    std::function<void(QWidget* dueno, const std::vector<QString>& claves)> imprimir;
    // "Opciones de impresión" (F8), with the keys of the ticked rows.
    std::function<void(QWidget* dueno, const std::vector<QString>& claves)> opcionesImpresion;
};

// Registers the screens of the records of that table (tpa_tabla_origen; any case),
// replacing what was registered for it.
void RegistrarFormulario(const QString& tabla, FormularioTabla formulario);
// What is registered for the table; nullptr when nothing is.
[[nodiscard]] const FormularioTabla* FormularioDe(const QString& tabla);
