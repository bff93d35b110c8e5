/*
 * Fills combo boxes from a query built in the shared SentenciaSQL, and selects entries by the key
 * kept as their item data.
 */
#include "ui/combos.h"

#include "data/acceso.h"

#include <QComboBox>

void LlenarCombo(const QString& campoClave, const QString& campoTexto, const QString& tabla,
                 QComboBox* combo, const QString& condicion, qint16 indice,
                 const QString& campoOrden, const QString& primeraEntrada) {
    combo->clear();
    if (!primeraEntrada.isEmpty())
        combo->addItem(primeraEntrada, 0);
    // A combo box selects its first entry by itself; the program selects explicitly.
    combo->setCurrentIndex(-1);
    // The table and condition go into the text as given; an empty campoOrden orders by campoTexto.
    SentenciaSQL = QStringLiteral("SELECT ") + campoClave + u',' + campoTexto +
                   QStringLiteral(" FROM ") + tabla + QStringLiteral(" WHERE ") + condicion +
                   QStringLiteral(" order By ") + (campoOrden.isEmpty() ? campoTexto : campoOrden);
    RecordSet rs;
    AbrirConsulta(rs, SentenciaSQL);
    if (rs.cantidad() > 0) {
        for (qsizetype fila = 0; fila < rs.cantidad(); ++fila)
            combo->addItem(rs.campo(fila, 1).texto(),
                           static_cast<qint32>(rs.campo(fila, 0).entero()));
        // With a primeraEntrada, indice 0 selects that entry, not the first row.
        combo->setCurrentIndex(indice);
    }
}

void SeleccionarEnCombo(QComboBox* combo, qint32 clave) {
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i).toInt() == clave) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    // With no match, and likewise in an empty combo, nothing stays selected.
    combo->setCurrentIndex(-1);
}
