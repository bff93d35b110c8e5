#pragma once
// Spreadsheet workbooks (.xlsx): one sheet written from the top down without keeping
// the rows in memory, saved in the user's documents folder under a readable name
// with the date and time.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <tuple>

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
    void formula(int fila, int columna, const QString& formula, double resultado, Formato formato);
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
