#pragma once
// Spreadsheet workbooks (.xlsx) made from the program's lists.
//
// An export writes one sheet from the top down without keeping the rows in
// memory, saves it in the user's documents folder under a readable name with the
// date and time, and opens it with the desktop's spreadsheet application; where
// there is none, a message says where the workbook was saved.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <tuple>

class Lista;
class QWidget;
struct lxw_format;
struct lxw_workbook;
struct lxw_worksheet;

// A workbook with a single sheet, written row after row.  Rows and columns count
// from 1, as the spreadsheet shows them.  Every call throws Fallo when it fails;
// a workbook that is not saved leaves no file behind.
class HojaCalculo {
public:
    struct Estilo {
        bool negrita = false;
        double tamano = 0; // font size; 0 keeps the sheet's own
        bool borde = false;
        QString numero; // number format; empty for the general one
        bool operator==(const Estilo&) const = default;
        friend bool operator<(const Estilo& a, const Estilo& b) {
            return std::tie(a.negrita, a.tamano, a.borde, a.numero) <
                   std::tie(b.negrita, b.tamano, b.borde, b.numero);
        }
    };
    using Formato = lxw_format*;

    explicit HojaCalculo(const QString& ruta);
    ~HojaCalculo();
    HojaCalculo(const HojaCalculo&) = delete;
    HojaCalculo& operator=(const HojaCalculo&) = delete;

    [[nodiscard]] const QString& ruta() const { return ruta_; }
    // The cell format with that style (made once per workbook).
    Formato formato(const Estilo& estilo);

    void texto(int fila, int columna, QStringView texto, Formato formato = nullptr);
    void numero(int fila, int columna, double valor, Formato formato = nullptr);
    void fecha(int fila, int columna, const QDateTime& valor, Formato formato);
    // A formula with the value it gives, shown until the spreadsheet computes it again.
    void formula(int fila, int columna, const QString& formula, double resultado,
                 Formato formato);
    // An empty cell that still shows its format (borders, say).
    void vacia(int fila, int columna, Formato formato);
    void anchoColumna(int columna, double ancho);
    // Writes the workbook to its file.  Nothing can be written after it.
    void guardar();

private:
    lxw_workbook* libro_ = nullptr;
    lxw_worksheet* hoja_ = nullptr;
    QString ruta_;
    std::map<Estilo, Formato> formatos_;
    QByteArray utf8_; // reused for every text written
};

// Starts a workbook in the documents folder, named after the title with the date
// and time ("INFORME DE NOTAS DE VENTA 2026-12-12 10.30.15.xlsx").
[[nodiscard]] std::unique_ptr<HojaCalculo> IniciarHojaCalculo(const QString& titulo);
// The file name of a workbook with that title started at that moment.
[[nodiscard]] QString NombreHojaCalculo(const QString& titulo, const QDateTime& momento);

// Spreadsheet column letters: "A" to "Z" for 1 to 26 and "AA" to "AG" for 27 to
// 33; any other number gives "".
[[nodiscard]] QString LetraColumna(qint16 columna);
// Number format of a numeric column from the decimals digit of its tag: "#,##0"
// with that many decimals ("#,##0.00" for 2); digit 9 gives `nueve`.
[[nodiscard]] QString FormatoNumeroHoja(int decimales, const QString& nueve);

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
