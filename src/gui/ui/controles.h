#pragma once
// Small helpers the screens use to make their controls.
#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

// A text box with its designer name; a read-only one is also skipped by Tab.
QLineEdit* NuevaCaja(QWidget* padre, const char* nombre, bool soloLectura = false);
// A button with its designer name that Enter does not press by default.
QPushButton* NuevoBoton(QWidget* padre, const char* nombre, const QString& texto);
// The number a text box shows, in the regional format; 0 when it shows none.
[[nodiscard]] double NumeroDe(const QLineEdit* caja);
// Keeps a box that shows a figure (a total) wide enough for `muestra`, the widest figure
// it is meant to show, in its own font: the controls beside it never squeeze the figure
// out of sight.
void AnchoParaCifra(QLineEdit* caja, const QString& muestra);
// Paints a text box in the button-face colour (fields the program fills).
void FondoBoton(QLineEdit* caja);
// Limits a text box to as many characters as its column holds.  Unlike the box's own
// maximum length, which counts UTF-16 units and may cut a pasted emoji in half (a
// text the driver then refuses), a character beyond the Basic Multilingual Plane
// counts once, and what does not fit is cut from the end of the text just typed or
// pasted, between characters.
void LargoMaximo(QLineEdit* caja, int caracteres);
// Limits the text box (as LargoMaximo does) to what the column of the workstation
// database it is stored in or compared with can hold.
void LimitarAColumna(QLineEdit* caja, const QString& tabla, const QString& columna);
