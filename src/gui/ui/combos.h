#pragma once
#include <QString>

class QComboBox;

// Fills a combo box from a table: the text of each entry from `campoTexto`, its
// item data from `campoClave` (a 32-bit whole number), after an optional first
// entry whose item data is 0.  The entry at `indice` is selected only when the
// query returned rows.  A failure passes a Fallo to the caller.
void LlenarCombo(const QString& campoClave, const QString& campoTexto, const QString& tabla,
                 QComboBox* combo, const QString& condicion, qint16 indice,
                 const QString& campoOrden, const QString& primeraEntrada);

// Selects the first entry whose item data equals the key, or none.
void SeleccionarEnCombo(QComboBox* combo, qint32 clave);
