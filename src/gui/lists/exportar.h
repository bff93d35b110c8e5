#pragma once
// The exports of the program's lists to a spreadsheet workbook (lists/hojacalculo.h),
// saved in the user's documents folder and opened with the desktop's spreadsheet
// application; where there is none, a message says where the workbook was saved.
#include <QString>
#include <QStringList>

class Lista;
class QWidget;

// The table viewer's export.  The heading lines go bold to A1 down (the first in
// size 14, the others 12); after one empty row, the header row (bold, bordered,
// column widths from the list's); then list row i on the i-th row below it.
// Cells follow their column's tag: "F" a date, "N" a number with the column's
// number format (digit 9: "###0"), anything else text; bold where the list shows
// bold.  With `soloMarcadas` only ticked rows are written and the others leave
// their rows empty.  An empty list exports nothing.  Any failure ends the export
// with "SE GENERO EL SIGUIENTE ERROR:".  Returns the saved file, or nothing.
QString ExportarLista(const Lista* lista, const QStringList& titulos, QWidget* dueno,
                      bool soloMarcadas);

// The sales note's export: heading lines 0 to `ultimoTitulo` from A1 down (bold
// when `titulosNegrita`; A1 always bold, size 14), the header row two rows below
// the last, the rows as in ExportarLista (digit 9: "0"), and for each numeric
// column whose tag has "S" in fifth place, "=SUM(...)" of its rows two rows below
// the last, in bold.  The table takes the font size and borders.
QString ExportarNotaVenta(const Lista* lista, const QStringList& titulos, QWidget* dueno,
                          qint16 ultimoTitulo, bool titulosNegrita, qint16 tamanoFuente);
