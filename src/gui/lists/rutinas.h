#pragma once
// The routines that fill, sort and search the program's lists.
#include <QString>

class Fallo;
class Lista;
class QLineEdit;
class QWidget;
class RecordSet;

// Fills the list from every row of the result: field i goes to column i, each
// cell formatted by its column's tag (type letter "T", "N" or "F", decimals digit
// in the fourth place).  An empty result is announced when `mensajeVacio` is set.
// A failure ends the fill with "SE GENERO EL SIGUIENTE ERROR:"; the rows added so
// far stay.
void LlenarLista(RecordSet& rs, QWidget* dueno, Lista* lista, bool casillas, bool filaCompleta,
                 bool lineas, bool mensajeVacio, bool limpiar);

// A number as the fill writes it in a column of that tag, so that rows added by
// hand read like rows filled from a query.
[[nodiscard]] QString TextoNumeroColumna(double valor, const QString& tag);

// The message of a failure while a list is filled or exported:
// "SE GENERO EL SIGUIENTE ERROR:", the description in upper case and the number,
// then the detail (a file's name, say) as it is, on a line of its own.
void AvisarFallo(const Fallo& fallo, const QString& detalle = {});

// Sorts the rows by a column (zero-based): numbers and dates by value, texts
// without regard to case.  The order alternates at every call.
void OrdenarColumna(Lista* lista, int columna, QWidget* dueno);

// Selects the first row whose text at `posicion` (zero-based column) starts with
// the sought text, without regard to case; says so when none does.
void BuscarEnLista(Lista* lista, const QString& buscado, int posicion);

// Lays the text box over the cell of the selected row at `posicion`, with the
// cell's text selected and the focus in it.  Nothing happens without a selected row.
void EditarCelda(Lista* lista, QLineEdit* caja, int posicion);
