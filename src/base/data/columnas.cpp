/*
 * Reads and caches, per table, how many characters each text column holds and how many digits each
 * fixed-point column holds before the point, from the workstation database's information_schema.
 * Later calls answer from that cache, without asking the database again.
 */
#include "data/columnas.h"

#include "data/acceso.h"
#include "data/sql.h"

#include <QHash>

CapacidadColumna Capacidad(const QString& tabla, const QString& columna) {
    // Keyed by lowercase table name, then lowercase column name, so lookups ignore case.
    static QHash<QString, QHash<QString, CapacidadColumna>> tablas;
    auto encontrada = tablas.find(tabla.toLower());
    if (encontrada == tablas.end()) {
        QHash<QString, CapacidadColumna> largos;
        try {
            const RecordSet rs = ConexionLocal.consultar(
                QStringLiteral("SELECT COLUMN_NAME,DATA_TYPE,CHARACTER_MAXIMUM_LENGTH,"
                               "NUMERIC_PRECISION,NUMERIC_SCALE FROM information_schema.COLUMNS "
                               "WHERE TABLE_SCHEMA=DATABASE() AND TABLE_NAME='") +
                TextoSql(tabla) + u'\'');
            for (qsizetype f = 0; f < rs.cantidad(); ++f) {
                const QString tipo = rs.campo(f, 1).texto().toLower();
                CapacidadColumna capacidad;
                if (!rs.campo(f, 2).esNulo())
                    capacidad.caracteres =
                        rs.campo(f, 2).numero() < 65536 ? rs.campo(f, 2).entero() : 0;
                else if (!rs.campo(f, 3).esNulo() && tipo != u"float" && tipo != u"double")
                    capacidad.enteros = rs.campo(f, 3).entero() - rs.campo(f, 4).entero();
                largos.insert(rs.campo(f, 0).texto().toLower(), capacidad);
            }
        } catch (const Fallo&) {
            return {}; // no limit; asked again next time
        }
        encontrada = tablas.insert(tabla.toLower(), largos);
    }
    // An unknown column gives the default value, all 0.
    return encontrada->value(columna.toLower());
}
