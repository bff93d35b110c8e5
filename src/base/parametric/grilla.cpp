/*
 * Describes the generic grid of a table. ConstruirGrilla turns field definitions into display
 * columns, a field list, a table list and join conditions. ConsultaGrilla assembles the SELECT
 * statement from these, or reuses the search statement. TextoCeldaGrilla formats each cell by its
 * column's tag and pattern, and CondicionRegistro rebuilds the condition that selects one row from
 * its key columns. Column 0 is always the added "Nro" column, so field columns and row texts start
 * at index 1.
 */
#include "parametric/grilla.h"

#include "data/odbc.h"
#include "data/sql.h"
#include "formatos/formatos.h"
#include "parametric/metadatos.h"

// The type's first letter, the length in hundreds as two digits, then the decimals: "N", 1200, "2"
// gives "N122", and 450 gives "04" in the middle.
QString TagColumna(const QString& tipo, int longitud, const QString& decimales) {
    return tipo.left(1) + (QStringLiteral("00") + QString::number(longitud / 100)).right(2) +
           decimales;
}

DefinicionGrilla ConstruirGrilla(const QString& tabla, const QString& dondeVisor,
                                 const QString& ordenVisor,
                                 const std::vector<CampoGrilla>& campos) {
    DefinicionGrilla g;
    g.tablas = tabla;
    g.condicion = dondeVisor;
    g.orden = ordenVisor;
    // The row-number column is not read from the table and adds nothing to the field list; its tag
    // "N" makes it numeric.
    ColumnaGrilla nro;
    nro.campo = QStringLiteral("Nro");
    nro.decimales = QStringLiteral("0");
    nro.llave = QStringLiteral("NO");
    nro.titulo = QStringLiteral("    Nro");
    nro.ancho = 900;
    nro.tag = QStringLiteral("N");
    g.columnas.push_back(nro);
    for (const CampoGrilla& c : campos) {
        ColumnaGrilla col;
        col.campo = c.nombre;
        col.decimales = c.decimales;
        col.llave = c.llave;
        col.titulo = c.titulo;
        col.ancho = c.longitud;
        col.tag = TagColumna(c.tipo, c.longitud, c.decimales);
        col.patron = FormatoDecimales(c.decimales.toInt());
        col.derecha = c.tipo == u"N";
        col.centro = c.tipo == u"F";
        g.columnas.push_back(col);
        // A field stored as text selects its own column. Any other field is a lookup: the combo
        // table's display column is selected, that table is added to FROM, and the join goes into
        // condicion and, alone, into relaciones.
        if (c.graba == u"texto") {
            g.campos += c.nombre + u',';
        } else {
            const QString union_ =
                tabla + u'.' + c.nombre + u'=' + c.tablaCombo + u'.' + c.indiceCombo;
            g.campos += c.tablaCombo + u'.' + c.cadenaCombo + u',';
            g.tablas += u',' + c.tablaCombo;
            g.condicion += QStringLiteral(" and ") + union_;
            g.relaciones += union_ + QStringLiteral(" and ");
        }
    }
    // Removes the trailing "," from the field list and the trailing " and " from the joins.
    if (!g.campos.isEmpty())
        g.campos.chop(1);
    if (!g.relaciones.isEmpty())
        g.relaciones.chop(5);
    return g;
}

QString ConsultaGrilla(const DefinicionGrilla& g, bool busquedaActiva, const QString& sqlBusqueda) {
    // The search statement already carries its own FROM and WHERE, so only the order is appended.
    if (busquedaActiva)
        return sqlBusqueda + u' ' + g.orden;
    return QStringLiteral("SELECT ") + g.campos + QStringLiteral(" FROM ") + g.tablas + u' ' +
           g.condicion + u' ' + g.orden;
}

QString TextoCeldaGrilla(const RecordSet& rs, qsizetype fila, int c, const ColumnaGrilla& columna) {
    const Campo campo = rs.campo(fila, c);
    const bool llave = columna.llave == u"SI";
    // Key columns keep the raw value with no pattern; non-numeric columns show the field's text.
    if (llave)
        return campo.bruto();
    if (!columna.tag.startsWith(u'N'))
        return campo.texto();
    if (campo.esNulo())
        return QStringLiteral("0");
    const QString& patron = columna.patron;
    // Numeric database types are formatted directly with the column's pattern.
    if (campo.tipo() == TipoCampo::Entero || campo.tipo() == TipoCampo::Decimal)
        return Formato(campo.numero(), patron);
    // A lookup column of a number field shows the looked-up text; a text that is
    // not a number stays as it is.
    const QString texto = campo.texto();
    if (texto.isEmpty())
        return QStringLiteral("0");
    const std::optional<double> valor = LeerNumero(texto);
    return valor ? Formato(*valor, patron) : texto;
}

QString CondicionRegistro(const DefinicionGrilla& g, const std::vector<QString>& textosFila) {
    QString condicion;
    // Starts at 1 to skip "Nro" and stops at the shorter of the columns and the texts; each key
    // column adds "campo='value' and ".
    for (size_t c = 1; c < g.columnas.size() && c < textosFila.size(); ++c)
        if (g.columnas[c].llave == u"SI")
            condicion += g.columnas[c].campo + QStringLiteral("='") + TextoSql(textosFila[c]) +
                         QStringLiteral("' and ");
    // chop(4) removes "and " and leaves a trailing blank ("id='5' and " becomes "id='5' "); with
    // no key columns the result is empty.
    if (condicion.size() > 1)
        condicion.chop(4);
    return condicion;
}
