#pragma once
// What a spreadsheet application reads from a workbook, through a reader that
// shares no code with the program (openpyxl).
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace prueba {

struct Celda {
    QString tipo; // "texto", "numero", "fecha" (ISO text), "formula" or "vacia"
    QVariant valor;
    QVariant resultado; // the value a formula shows before it is computed again
    QString formato;    // number format
    bool negrita = false;
    double tamano = 0;
    QString borde; // line style of the left border, "" for none
};

struct Libro {
    QStringList hojas;
    QMap<QString, double> anchos; // by column letter
    QMap<QString, Celda> celdas;  // by reference ("A1"); empty unformatted cells are absent
    // The cells of a row, by reference.
    [[nodiscard]] QStringList fila(int numero) const;
    // A cell by reference ("A1"); an empty one when the workbook has none there.
    [[nodiscard]] Celda celda(const char* ref) const {
        return celdas.value(QString::fromLatin1(ref));
    }
};

// Reads the workbook; throws std::runtime_error when it cannot be read.
Libro LeerLibro(const QString& ruta);

} // namespace prueba
