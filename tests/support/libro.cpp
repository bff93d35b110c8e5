/*
 * Reads a workbook for tests by running an external Python reader and turning its JSON output into
 * a Libro: sheet names, column widths and a map of cells keyed by reference. Libro::fila then
 * filters that map by each reference's trailing row number.
 */
#include "libro.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <stdexcept>

namespace prueba {

// Keeps the references whose trailing digits equal numero, so "B12" belongs to row 12 and not to
// row 1. A key with no trailing digits captures nothing and counts as row 0. The result follows
// the QMap's key order.
QStringList Libro::fila(int numero) const {
    static const QRegularExpression numeroDe(QStringLiteral("\\d+$"));
    QStringList refs;
    for (auto i = celdas.cbegin(); i != celdas.cend(); ++i)
        if (numeroDe.match(i.key()).captured().toInt() == numero)
            refs.append(i.key());
    return refs;
}

// The reader script's path is fixed at build time by CORVELLA_LEER_XLSX. A process that cannot
// start, runs past 60 seconds or exits non-zero makes this throw, carrying the reader's standard
// error.
Libro LeerLibro(const QString& ruta) {
    QProcess lector;
    lector.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(CORVELLA_LEER_XLSX), ruta});
    if (!lector.waitForFinished(60000) || lector.exitCode() != 0)
        throw std::runtime_error("the workbook cannot be read: " +
                                 lector.readAllStandardError().toStdString());
    // Output that is not a JSON object yields an empty object, so the workbook comes back empty
    // rather than throwing.
    const QJsonObject raiz = QJsonDocument::fromJson(lector.readAllStandardOutput()).object();
    Libro libro;
    for (const auto& h : raiz[QStringLiteral("hojas")].toArray())
        libro.hojas.append(h.toString());
    const QJsonObject anchos = raiz[QStringLiteral("anchos")].toObject();
    for (auto i = anchos.begin(); i != anchos.end(); ++i)
        libro.anchos.insert(i.key(), i.value().toDouble());
    const QJsonObject celdas = raiz[QStringLiteral("celdas")].toObject();
    for (auto i = celdas.begin(); i != celdas.end(); ++i) {
        const QJsonObject c = i.value().toObject();
        // The values follow Celda's field order. A missing key gives an empty text, false or 0.
        libro.celdas.insert(i.key(), {c[QStringLiteral("tipo")].toString(),
                                      c[QStringLiteral("valor")].toVariant(),
                                      c[QStringLiteral("resultado")].toVariant(),
                                      c[QStringLiteral("formato")].toString(),
                                      c[QStringLiteral("negrita")].toBool(),
                                      c[QStringLiteral("tamano")].toDouble(),
                                      c[QStringLiteral("borde")].toString()});
    }
    return libro;
}

} // namespace prueba
