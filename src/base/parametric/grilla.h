#pragma once
// How the table viewer turns field descriptions into its grid and its query.
#include <QString>
#include <vector>

class RecordSet;

// One row of sys_tabla_parametrica_mov as the viewer reads it.
struct CampoGrilla {
    QString nombre;      // tpm_nombre_campo
    QString titulo;      // tpm_titulo_campo
    QString tipo;        // tpm_tipo_dato
    QString decimales;   // tpm_cantidad_decimal, as text
    int longitud = 0;    // tpm_longitud_control, twips
    QString llave;       // tpm_primary_key
    QString graba;       // tpm_graba_del_control
    QString indiceCombo; // tpm_indice_combo
    QString cadenaCombo; // tpm_cadena_combo
    QString tablaCombo;  // tpm_tabla_combo
};

// A grid column: the field it shows, its decimals and whether it is a key.
struct ColumnaGrilla {
    QString campo;
    QString decimales;
    QString llave;
    QString titulo;
    int ancho = 900;
    QString tag;
    QString patron; // display format of a number column
    bool derecha = false, centro = false;
};

struct DefinicionGrilla {
    QString campos;                      // SELECT list
    QString tablas;                      // FROM list
    QString condicion;                   // WHERE text (from tpa_where_visor, then the joins)
    QString orden;                       // ORDER BY text
    QString relaciones;                  // the joins of the lookup columns alone
    std::vector<ColumnaGrilla> columnas; // the first is "Nro"
};

// The tag of a column: type letter, the width in hundreds of twips as two
// characters, the decimals ("N152", "T300", "F100").
[[nodiscard]] QString TagColumna(const QString& tipo, int longitud, const QString& decimales);

[[nodiscard]] DefinicionGrilla ConstruirGrilla(const QString& tabla, const QString& dondeVisor,
                                               const QString& ordenVisor,
                                               const std::vector<CampoGrilla>& campos);

// The query that fills the grid: the fixed one, or the accepted search.
[[nodiscard]] QString ConsultaGrilla(const DefinicionGrilla& g, bool busquedaActiva,
                                     const QString& sqlBusqueda);

// The text of a grid cell for field `c` of a row (c counted from 0 in the result)
// shown in `columna`: keys as the database sent them, numbers formatted by their
// decimals, nulls of numbers as "0".
[[nodiscard]] QString TextoCeldaGrilla(const RecordSet& rs, qsizetype fila, int c,
                                       const ColumnaGrilla& columna);

// The record condition handed to the record editor: each key column, "='", the
// cell text quoted, joined by " and ", ending with a space; "" without keys.
[[nodiscard]] QString CondicionRegistro(const DefinicionGrilla& g,
                                        const std::vector<QString>& textosFila);
