/*
 * Writes a single-sheet .xlsx through libxlsxwriter's constant-memory mode, where rows are flushed
 * to temporary files and so must be written in row order. Callers count rows and columns from 1,
 * and these are translated to the library's 0-based indices. The constructor opens the workbook
 * and its sheet. Each cell writer hands the library's status to comprobar, which turns any error
 * into a Fallo. guardar closes the workbook and nulls libro_, so the destructor frees only a
 * workbook that was never saved. The free functions pick an unused file name in the documents
 * folder and map column numbers and decimal counts to sheet letters and number formats.
 */
#include "lists/hojacalculo.h"

#include "data/odbc.h"
#include "formatos/formatos.h"
#include "platform/entorno.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <optional>
#include <utility>
#include <vector>
#include <xlsxwriter.h>

namespace {

// Failures of our own, numbered as the workstation's users know them.
constexpr int kSinCarpeta = 75;

// Maps the library's error code to a description for the user and throws a Fallo that carries the
// code; codes not listed get the library's own message appended.
[[noreturn]] void fallar(lxw_error error) {
    QString descripcion;
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        descripcion = QStringLiteral("No hay memoria suficiente para la planilla");
        break;
    case LXW_ERROR_CREATING_XLSX_FILE:
        descripcion = QStringLiteral("No se pudo crear el archivo de la planilla");
        break;
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
        descripcion = QStringLiteral("No se pudo usar un archivo temporal para la planilla");
        break;
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        descripcion = QStringLiteral("Un texto es más largo de lo que cabe en una celda");
        break;
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        descripcion = QStringLiteral("La lista no cabe en una hoja de la planilla");
        break;
    default:
        descripcion = QStringLiteral("Error al escribir la planilla: ") +
                      QString::fromUtf8(lxw_strerror(error));
    }
    throw Fallo(error, descripcion);
}

void comprobar(lxw_error error) {
    if (error != LXW_NO_ERROR)
        fallar(error);
}

// Row 1 becomes index 0; a row below 1 or above LXW_ROW_MAX is reported as a sheet-index failure
// and never reaches the library.
lxw_row_t filaXlsx(int fila) {
    if (fila < 1 || fila > LXW_ROW_MAX)
        fallar(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
    return static_cast<lxw_row_t>(fila - 1);
}

lxw_col_t columnaXlsx(int columna) {
    if (columna < 1 || columna > LXW_COL_MAX)
        fallar(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
    return static_cast<lxw_col_t>(columna - 1);
}

} // namespace

// ---------------------------------------------------------------- the workbook

HojaCalculo::HojaCalculo(const QString& ruta) : ruta_(ruta) {
    // The path is converted with the file-system encoding, and temporary files for flushed rows go
    // to the system temp folder.
    const QByteArray archivo = QFile::encodeName(ruta);
    const QByteArray temporal = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options opciones{};
    opciones.constant_memory = LXW_TRUE;
    opciones.tmpdir = const_cast<char*>(temporal.constData());
    libro_ = workbook_new_opt(archivo.constData(), &opciones);
    if (!libro_)
        fallar(LXW_ERROR_MEMORY_MALLOC_FAILED);
    hoja_ = workbook_add_worksheet(libro_, nullptr);
    if (!hoja_)
        fallar(LXW_ERROR_CREATING_TMPFILE);
}

HojaCalculo::~HojaCalculo() {
    if (libro_)
        lxw_workbook_free(libro_); // abandoned: nothing was written to its file
}

HojaCalculo::Formato HojaCalculo::formato(const Estilo& estilo) {
    // try_emplace inserts a null placeholder only for a style not seen before, so each distinct
    // Estilo (as ordered by operator<) gets one library format, and later calls return the cached
    // pointer; the formats belong to the workbook.
    auto [posicion, nuevo] = formatos_.try_emplace(estilo, nullptr);
    if (nuevo) {
        lxw_format* f = workbook_add_format(libro_);
        if (!f)
            fallar(LXW_ERROR_MEMORY_MALLOC_FAILED);
        if (estilo.negrita)
            format_set_bold(f);
        if (estilo.tamano > 0)
            format_set_font_size(f, estilo.tamano);
        if (estilo.borde)
            format_set_border(f, LXW_BORDER_THIN);
        if (!estilo.numero.isEmpty())
            format_set_num_format(f, estilo.numero.toUtf8().constData());
        posicion->second = f;
    }
    return posicion->second;
}

void HojaCalculo::texto(int fila, int columna, QStringView texto, Formato formato) {
    // An empty text writes no string: with a format the cell becomes a formatted blank, without
    // one it is left untouched.
    if (texto.isEmpty()) {
        if (formato)
            vacia(fila, columna, formato);
        return;
    }
    // One stateless encoder converts into the member buffer utf8_, so cells stop allocating once
    // the buffer is large enough.
    static QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    // requiredSpace gives the worst-case byte count, and the extra byte holds the terminating null
    // the C library reads.
    utf8_.resize(utf8.requiredSpace(texto.size()) + 1);
    char* fin = utf8.appendToBuffer(utf8_.data(), texto);
    *fin = '\0';
    comprobar(worksheet_write_string(hoja_, filaXlsx(fila), columnaXlsx(columna), utf8_.constData(),
                                     formato));
}

void HojaCalculo::numero(int fila, int columna, double valor, Formato formato) {
    comprobar(worksheet_write_number(hoja_, filaXlsx(fila), columnaXlsx(columna), valor, formato));
}

void HojaCalculo::fecha(int fila, int columna, const QDateTime& valor, Formato formato) {
    const QDate d = valor.date();
    const QTime t = valor.time();
    // Seconds go in as a double, so milliseconds become a fraction: 10:30:15.250 gives 15.25; no
    // time-zone conversion is made.
    lxw_datetime dt{d.year(), d.month(),  d.day(),
                    t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
    comprobar(worksheet_write_datetime(hoja_, filaXlsx(fila), columnaXlsx(columna), &dt, formato));
}

void HojaCalculo::formula(int fila, int columna, const QString& formula, double resultado,
                          Formato formato) {
    comprobar(worksheet_write_formula_num(hoja_, filaXlsx(fila), columnaXlsx(columna),
                                          formula.toUtf8().constData(), formato, resultado));
}

void HojaCalculo::vacia(int fila, int columna, Formato formato) {
    comprobar(worksheet_write_blank(hoja_, filaXlsx(fila), columnaXlsx(columna), formato));
}

void HojaCalculo::anchoColumna(int columna, double ancho) {
    const lxw_col_t c = columnaXlsx(columna);
    // The first and last column are the same, so only that column's width changes, with no column
    // format.
    comprobar(worksheet_set_column(hoja_, c, c, ancho, nullptr));
}

void HojaCalculo::guardar() {
    // libro_ is nulled before closing, so the destructor cannot free the workbook again, even when
    // fallar throws below.
    lxw_workbook* libro = std::exchange(libro_, nullptr);
    const lxw_error error = workbook_close(libro); // frees the workbook in any case
    if (error != LXW_NO_ERROR) {
        QFile::remove(ruta_); // never leave a half-written workbook behind
        fallar(error);
    }
}

// ---------------------------------------------------------------- naming

QString NombreHojaCalculo(const QString& titulo, const QDateTime& momento) {
    QString base;
    // Unprintable characters and those reserved in file names become spaces.
    for (const QChar c : titulo)
        base += c.isPrint() && !QStringView(u"\\/:*?\"<>|").contains(c) ? c : QChar(u' ');
    // Runs of blanks collapse to one; the name is cut to 80 characters and trimmed again, since
    // the cut may end on a blank: "  Ventas:/Marzo " becomes "Ventas Marzo".
    base = base.simplified().left(80).trimmed();
    if (base.isEmpty())
        base = QStringLiteral("Planilla");
    return base + u' ' + momento.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")) +
           QStringLiteral(".xlsx");
}

std::unique_ptr<HojaCalculo> IniciarHojaCalculo(const QString& titulo) {
    const QString carpeta = entorno().carpetaDocumentos();
    // mkpath also succeeds when the folder already exists; an empty or uncreatable folder raises
    // error 75.
    if (carpeta.isEmpty() || !QDir().mkpath(carpeta))
        throw Fallo(kSinCarpeta, QStringLiteral("No se pudo usar la carpeta de documentos"));
    const QString nombre = NombreHojaCalculo(titulo, entorno().ahora());
    // When the name is taken, chopped(5) drops ".xlsx" and " (2)", " (3)" and so on are tried in
    // turn until a free name is found.
    QString ruta = QDir(carpeta).filePath(nombre);
    // Two exports within the same second get their own files.
    for (int n = 2; QFileInfo::exists(ruta); ++n)
        ruta = QDir(carpeta).filePath(nombre.chopped(5) + QStringLiteral(" (%1).xlsx").arg(n));
    return std::make_unique<HojaCalculo>(ruta);
}

// Only 1 to 33 are mapped: 27 gives "AA" and 33 gives "AG".
QString LetraColumna(qint16 columna) {
    if (columna >= 1 && columna <= 26)
        return QChar(u'A' + (columna - 1));
    if (columna >= 27 && columna <= 33)
        return QStringLiteral("A") + QChar(u'A' + (columna - 27));
    return {};
}

// 3 gives "#,##0.000"; 9 returns the caller's format; 0, negatives and anything above 9 give the
// whole-number "#,##0".
QString FormatoNumeroHoja(int decimales, const QString& nueve) {
    if (decimales == 9)
        return nueve;
    if (decimales >= 1 && decimales <= 8)
        return QStringLiteral("#,##0.") + QString(decimales, u'0');
    return QStringLiteral("#,##0");
}
