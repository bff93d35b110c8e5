#pragma once
// Values the parametric screens share, and the key counters of sys_autoincremento.
#include <QString>

inline qint16 IdTablaParametrica = 0; // tpa_id of the table being viewed
inline qint16 IdAutoincremento = 0;   // counter row of that table
inline bool ModoNuevo = false;        // the editor creates (true) or edits (false)
inline bool BusquedaActiva = false;   // the viewer fills from SqlBusqueda
inline QString SqlBusqueda;           // SELECT ... FROM ... WHERE ... of the accepted search
inline QString IdNotaVentaFicha;      // the note the sales-note editor opens; "0" for a new one

// The next key value of counter IdAutoincremento (0 when the counter is missing).
// It reserves nothing: the editor advances the counter after inserting.
[[nodiscard]] qint32 SiguienteAutoincremento();
// Advances both counters of IdAutoincremento by their step.
void AvanzarAutoincremento();

// The display format of a number field with `decimales` decimals: "#,##0",
// "#,##0.0", "#,##0.#0", "#,##0.##0", ...
[[nodiscard]] QString FormatoDecimales(int decimales);
