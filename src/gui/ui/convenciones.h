#pragma once
// The look and the keyboard behaviour that all screens share.
#include <QRgb>
#include <QString>
#include <functional>

class QKeyEvent;
class QLineEdit;
class QWidget;
class Pantalla;

// Centres the screen on the display when it is first shown, at the size it shows
// with; paints it white, turns key preview on and,
// with `banner`, shows "Extras/banner.jpg" of the program's folder as its
// background (silently none when the picture is missing).
void PrepararFormulario(Pantalla* pantalla, bool banner);

// The colours of a screen's texts: titles, and warnings the salesperson must see.
constexpr QRgb ColorTitulo = 0xff0b2a4a;
constexpr QRgb ColorAviso = 0xffb00020;
// Paints the control's text in `color` (through its palette: a style sheet would
// give the control a style of its own, slow to build and to lay out).
void ColorDeTexto(QWidget* control, QRgb color);

// The key filter of numeric text boxes: the character code to let through, 0 when
// the key is swallowed.  Enter moves to the next control; a space is swallowed;
// Backspace passes; any other character passes only when "0", the box's text and
// the character, joined, read as a number in the regional format (else a beep).
[[nodiscard]] char16_t FiltrarTecla(QLineEdit* caja, char16_t codigo);

// Selects the whole text of the box, caret at the start.
void SeleccionarTexto(QLineEdit* caja);

// Escape: gives the focus to the control before the focused one in tab order; the
// focus stays where it is when there is none or it cannot take the focus.
void TeclaFormulario(QWidget* pantalla);

// Moves the focus to the next control in tab order, as the Tab key does.
void SiguienteControl(QWidget* desde);

// Enter as Tab: for Enter (either key) moves to the next control and returns true
// (the key is swallowed); on a button Enter presses it.  Any other key returns false.
bool EnterComoTab(QKeyEvent* evento, QWidget* pantalla);

// Field validation, run before the focus leaves a control for another one of the
// same screen (Tab, Enter, Escape, a click): when `validar` refuses, the focus
// stays in the control with its text selected.
void ValidarAlSalir(QWidget* control, std::function<bool()> validar);
// A control whose click does not validate the field being left ("Salir").
void SinValidar(QWidget* control);
// Validates the control that has the focus; true when the focus may leave it.
[[nodiscard]] bool ValidarSalida();
// Runs `accion` whenever the control loses the focus to another control.
void AlSalir(QWidget* control, std::function<void()> accion);
// Runs `accion` whenever the control gets the focus.
void AlEntrar(QWidget* control, std::function<void()> accion);

// Wires the conventions onto a text box: FiltrarTecla on every key, and the whole
// text selected whenever it gets the focus.
void FiltroNumerico(QLineEdit* caja, bool activo = true);
void SeleccionarAlEntrar(QLineEdit* caja);
