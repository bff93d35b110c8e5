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
// Paints a text box in the button-face colour (fields the program fills).
void FondoBoton(QLineEdit* caja);
// Lets the text box take no more characters than the column of the workstation
// database it is stored in or compared with can hold.
void LimitarAColumna(QLineEdit* caja, const QString& tabla, const QString& columna);
