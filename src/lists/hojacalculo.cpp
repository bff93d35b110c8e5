/*
 * Turns the program's lists into .xlsx workbooks through libxlsxwriter. HojaCalculo owns one
 * workbook with a single worksheet in constant-memory mode, so cells must go in ascending row
 * order. It caches one format per distinct Estilo and turns every library error into a thrown
 * Fallo; guardar is the last call that may touch it. IniciarHojaCalculo picks a free file name in
 * the documents folder. exportar then writes title lines, the header row, data rows and optional
 * SUM formulas, saves and opens the file, and reports any Fallo with AvisarFallo. ExportarLista
 * and ExportarNotaVenta differ only in the Disposicion they hand to exportar.
 */
#include "lists/hojacalculo.h"

#include "data/odbc.h"
#include "data/parametros.h"
#include "lists/lista.h"
#include "lists/rutinas.h"
#include "platform/entorno.h"
#include "ui/formatos.h"
#include "ui/ocupado.h"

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

// Gives the library's error a Spanish description and throws it as a Fallo carrying the library's
// own error number; codes without a case of their own keep the library's text after a fixed
// prefix.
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

// Turns the spreadsheet's 1-based row into the library's 0-based index, so row 1 becomes 0;
// anything below 1 or above LXW_ROW_MAX throws instead of wrapping in the unsigned type.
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
    // The file name goes to the library in the local 8-bit file-name encoding, which
    // QFile::encodeName gives.
    const QByteArray archivo = QFile::encodeName(ruta);
    const QByteArray temporal = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options opciones{};
    // In constant-memory mode each finished row is flushed to a temporary file in tmpdir instead
    // of being kept, which is why every export writes strictly top-down.
    opciones.constant_memory = LXW_TRUE;
    opciones.tmpdir = const_cast<char*>(temporal.constData());
    libro_ = workbook_new_opt(archivo.constData(), &opciones);
    if (!libro_)
        fallar(LXW_ERROR_MEMORY_MALLOC_FAILED);
    hoja_ = workbook_add_worksheet(libro_, nullptr);
    if (!hoja_)
        fallar(LXW_ERROR_CREATING_TMPFILE);
}

// guardar sets libro_ to null, so after a save this frees nothing and the workbook is never freed
// twice.
HojaCalculo::~HojaCalculo() {
    if (libro_)
        lxw_workbook_free(libro_); // abandoned: nothing was written to its file
}

// try_emplace adds a null placeholder; only when the style was absent is a library format built
// and stored. Asking twice for {true, 14, false, ""} therefore returns the same pointer.
HojaCalculo::Formato HojaCalculo::formato(const Estilo& estilo) {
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
    // An empty text is written as a blank cell only when it has a format to show, such as borders;
    // without one the cell is simply left out.
    if (texto.isEmpty()) {
        if (formato)
            vacia(fila, columna, formato);
        return;
    }
    // The encoder is stateless and shared by every call; requiredSpace is the worst-case byte
    // count, and the extra byte holds the terminating NUL that the library needs. utf8_ is reused
    // so long exports do not allocate once per cell.
    static QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    utf8_.resize(utf8.requiredSpace(texto.size()) + 1);
    char* fin = utf8.appendToBuffer(utf8_.data(), texto);
    *fin = '\0';
    comprobar(worksheet_write_string(hoja_, filaXlsx(fila), columnaXlsx(columna),
                                     utf8_.constData(), formato));
}

void HojaCalculo::numero(int fila, int columna, double valor, Formato formato) {
    comprobar(worksheet_write_number(hoja_, filaXlsx(fila), columnaXlsx(columna), valor, formato));
}

void HojaCalculo::fecha(int fila, int columna, const QDateTime& valor, Formato formato) {
    const QDate d = valor.date();
    const QTime t = valor.time();
    // Milliseconds become a fraction of a second: 12 s and 250 ms give 12.25.
    lxw_datetime dt{d.year(), d.month(), d.day(), t.hour(), t.minute(),
                    t.second() + t.msec() / 1000.0};
    comprobar(worksheet_write_datetime(hoja_, filaXlsx(fila), columnaXlsx(columna), &dt, formato));
}

void HojaCalculo::formula(int fila, int columna, const QString& formula, double resultado,
                          Formato formato) {
    // The library stores `resultado` as the formula's cached value, which is what a viewer shows
    // until the workbook is recalculated.
    comprobar(worksheet_write_formula_num(hoja_, filaXlsx(fila), columnaXlsx(columna),
                                          formula.toUtf8().constData(), formato, resultado));
}

void HojaCalculo::vacia(int fila, int columna, Formato formato) {
    comprobar(worksheet_write_blank(hoja_, filaXlsx(fila), columnaXlsx(columna), formato));
}

void HojaCalculo::anchoColumna(int columna, double ancho) {
    const lxw_col_t c = columnaXlsx(columna);
    comprobar(worksheet_set_column(hoja_, c, c, ancho, nullptr));
}

void HojaCalculo::guardar() {
    // The pointer is taken out first because workbook_close frees the workbook whatever it
    // returns; the destructor must then find nothing to free.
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
    for (const QChar c : titulo)
        base += c.isPrint() && !QStringView(u"\\/:*?\"<>|").contains(c) ? c : QChar(u' ');
    // Collapses runs of spaces and keeps at most 80 characters; a title with nothing left falls
    // back to "Planilla".
    base = base.simplified().left(80).trimmed();
    if (base.isEmpty())
        base = QStringLiteral("Planilla");
    return base + u' ' + momento.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")) +
           QStringLiteral(".xlsx");
}

std::unique_ptr<HojaCalculo> IniciarHojaCalculo(const QString& titulo) {
    const QString carpeta = entorno().carpetaDocumentos();
    // A documents folder that is missing and cannot be created ends the export with the program's
    // own number kSinCarpeta.
    if (carpeta.isEmpty() || !QDir().mkpath(carpeta))
        throw Fallo(kSinCarpeta, QStringLiteral("No se pudo usar la carpeta de documentos"));
    const QString nombre = NombreHojaCalculo(titulo, entorno().ahora());
    // chopped(5) below removes ".xlsx", so a name already in use turns into "... 10.30.15
    // (2).xlsx", then "(3)", until one is free.
    QString ruta = QDir(carpeta).filePath(nombre);
    // Two exports within the same second get their own files.
    for (int n = 2; QFileInfo::exists(ruta); ++n)
        ruta = QDir(carpeta).filePath(nombre.chopped(5) + QStringLiteral(" (%1).xlsx").arg(n));
    return std::make_unique<HojaCalculo>(ruta);
}

QString LetraColumna(qint16 columna) {
    // 1 gives "A" and 26 gives "Z"; 28 takes the second branch and gives "A" followed by 'A' + 1,
    // that is "AB".
    if (columna >= 1 && columna <= 26)
        return QChar(u'A' + (columna - 1));
    if (columna >= 27 && columna <= 33)
        return QStringLiteral("A") + QChar(u'A' + (columna - 27));
    return {};
}

QString FormatoNumeroHoja(int decimales, const QString& nueve) {
    if (decimales == 9)
        return nueve;
    // 3 decimals give "#,##0.000"; 0, negatives and anything above 9 fall through to "#,##0".
    if (decimales >= 1 && decimales <= 8)
        return QStringLiteral("#,##0.") + QString(decimales, u'0');
    return QStringLiteral("#,##0");
}

// ---------------------------------------------------------------- the exports

namespace {

// How an export lays out its sheet.
struct Disposicion {
    QStringList titulos;
    bool titulosNegrita = true;
    // 0 leaves those lines at the sheet's default font size.
    double tamanoTitulos = 0; // of the heading lines after the first
    double tamanoTabla = 0;
    bool bordesTabla = false;
    QString formatoNueve;
    bool soloMarcadas = false;
    bool totales = false;
};

// The formats of one column's cells, from its tag.
struct ColumnaHoja {
    // A default QChar is 0, which escribirCelda treats as text.
    QChar tipo; // 'N', 'F' or 0 for text
    bool suma = false;
    HojaCalculo::Formato normal = nullptr;
    HojaCalculo::Formato negrita = nullptr;
};

ColumnaHoja columnaHoja(HojaCalculo& hoja, const QString& tag, const Disposicion& d) {
    ColumnaHoja c;
    const QChar letra = TipoTag(tag);
    HojaCalculo::Estilo estilo{false, d.tamanoTabla, d.bordesTabla, QString()};
    if (letra == u'N') {
        c.tipo = letra;
        estilo.numero = FormatoNumeroHoja(DecimalesTag(tag), d.formatoNueve);
        c.suma = SumaTag(tag);
    } else if (letra == u'F') {
        c.tipo = letra;
        estilo.numero = QStringLiteral("dd-mm-yyyy");
    }
    // A text column in a table with no size and no borders has the default Estilo, so its normal
    // cells get no format at all; the bold variant always gets one, because bold differs from the
    // default.
    const bool conFormato = estilo != HojaCalculo::Estilo{};
    c.normal = conFormato ? hoja.formato(estilo) : nullptr;
    estilo.negrita = true;
    c.negrita = hoja.formato(estilo);
    return c;
}

// Writes one list cell by its column's type; answers the number written, if any.
std::optional<double> escribirCelda(HojaCalculo& hoja, int fila, int columna,
                                    const QString& texto, const ColumnaHoja& c,
                                    HojaCalculo::Formato formato) {
    // A number or date that does not parse falls through to be written as text. Only parsed
    // numbers are returned, so dates and text never reach the column's sum.
    if (c.tipo == u'N' && !texto.isEmpty()) {
        if (const auto valor = LeerNumero(texto)) {
            hoja.numero(fila, columna, *valor, formato);
            return valor;
        }
    } else if (c.tipo == u'F' && !texto.isEmpty()) {
        if (const auto valor = LeerFecha(texto)) {
            hoja.fecha(fila, columna, *valor, formato);
            return std::nullopt;
        }
    }
    hoja.texto(fila, columna, texto, formato); // text, or what does not read as its type
    return std::nullopt;
}

// An empty list returns an empty path before any file or busy pointer exists.
QString exportar(const Lista* lista, const Disposicion& d) {
    if (lista->filas() == 0)
        return {};
    Ocupado ocupado;
    // Starts as the folder so that a failure before the file is named points the message there.
    QString archivo = entorno().carpetaDocumentos(); // what the message points to
    try {
        const auto hoja = IniciarHojaCalculo(d.titulos.value(0));
        archivo = hoja->ruta();
        for (int i = 0; i < d.titulos.size(); ++i) {
            // The first heading line is always bold in size 14; the others follow titulosNegrita
            // and tamanoTitulos.
            const HojaCalculo::Estilo estilo{i == 0 || d.titulosNegrita,
                                             i == 0 ? 14.0 : d.tamanoTitulos, false, QString()};
            hoja->texto(i + 1, 1, d.titulos.at(i), hoja->formato(estilo));
        }

        // Leaves one empty row after the headings: with 3 headings they take rows 1 to 3, row 4
        // stays empty and the header goes on row 5.
        const int encabezado = static_cast<int>(d.titulos.size()) + 2;
        const int columnas = lista->columnas();
        const auto formatoEncabezado = hoja->formato({true, d.tamanoTabla, true, QString()});
        std::vector<ColumnaHoja> formatos;
        for (int c = 0; c < columnas; ++c) {
            const ColumnaLista columna = lista->columna(c);
            // The list's width in twips divided by 100 gives the column width, so 1500 twips gives
            // 15.
            hoja->anchoColumna(c + 1, columna.anchoTwips / 100.0);
            hoja->texto(encabezado, c + 1, columna.titulo, formatoEncabezado);
            formatos.push_back(columnaHoja(*hoja, columna.tag, d));
        }

        const int filas = lista->filas();
        std::vector<double> sumas(static_cast<size_t>(columnas), 0.0);
        for (int f = 0; f < filas; ++f) {
            // Unticked rows are skipped but still take their row number, because each row is
            // written at encabezado + 1 + f; this also keeps rows in the ascending order
            // constant-memory mode needs.
            if (d.soloMarcadas && !lista->marcada(f))
                continue;
            for (int c = 0; c < columnas; ++c) {
                const ColumnaHoja& formato = formatos[static_cast<size_t>(c)];
                const auto valor =
                    escribirCelda(*hoja, encabezado + 1 + f, c + 1, lista->texto(f, c), formato,
                                  lista->negrita(f, c) ? formato.negrita : formato.normal);
                if (valor)
                    sumas[static_cast<size_t>(c)] += *valor;
            }
        }

        if (d.totales) {
            // The range covers every list row, ticked or not: a header on row 5 with 10 rows gives
            // rows 6 to 15, and the total goes on row 17, one empty row below.
            const int primera = encabezado + 1, ultima = encabezado + filas;
            for (int c = 0; c < columnas; ++c) {
                const ColumnaHoja& formato = formatos[static_cast<size_t>(c)];
                const QString letra = LetraColumna(static_cast<qint16>(c + 1));
                if (!formato.suma || letra.isEmpty())
                    continue;
                hoja->formula(ultima + 2, c + 1,
                              QStringLiteral("=SUM(%1%2:%1%3)").arg(letra).arg(primera).arg(ultima),
                              sumas[static_cast<size_t>(c)], formato.negrita);
            }
        }

        hoja->guardar();
        // The export is done once the workbook is saved; a machine without a
        // spreadsheet application only needs to be told where it is.
        if (!entorno().abrirDocumento(hoja->ruta())) {
            ocupado.terminar();
            Mensaje(QStringLiteral("LA PLANILLA QUEDO GUARDADA EN:\r") +
                        QDir::toNativeSeparators(hoja->ruta()) +
                        QStringLiteral("\rNO HAY EN ESTE EQUIPO UNA APLICACION QUE LA ABRA !!!"),
                    Icono::Informacion, TituloSistema);
        }
        return hoja->ruta();
    } catch (const Fallo& fallo) {
        // The busy pointer goes back before the message, so the failure dialog is not shown under
        // the wait cursor.
        ocupado.terminar();
        AvisarFallo(fallo, QDir::toNativeSeparators(archivo));
        return {};
    }
}

} // namespace

QString ExportarLista(const Lista* lista, const QStringList& titulos, QWidget* dueno,
                      bool soloMarcadas) {
    Q_UNUSED(dueno);
    Disposicion d;
    d.titulos = titulos;
    // The table's own font size stays at the default, with no borders and no totals; `dueno` plays
    // no part in the export.
    d.tamanoTitulos = 12;
    d.formatoNueve = QStringLiteral("###0");
    d.soloMarcadas = soloMarcadas;
    return exportar(lista, d);
}

QString ExportarNotaVenta(const Lista* lista, const QStringList& titulos, QWidget* dueno,
                          qint16 ultimoTitulo, bool titulosNegrita, qint16 tamanoFuente) {
    Q_UNUSED(dueno);
    Disposicion d;
    // Headings are cut or padded with empty lines to exactly ultimoTitulo + 1, so the header row
    // depends only on ultimoTitulo: 4 with three titles adds two empty lines and puts the header
    // on row 7.
    d.titulos = titulos.mid(0, ultimoTitulo + 1);
    while (d.titulos.size() < ultimoTitulo + 1)
        d.titulos.append(QString());
    d.titulosNegrita = titulosNegrita;
    d.tamanoTabla = tamanoFuente;
    d.bordesTabla = true;
    d.formatoNueve = QStringLiteral("0");
    // Only numeric columns whose tag has SumaTag set get a total, and only those that LetraColumna
    // can name.
    d.totales = true;
    return exportar(lista, d);
}
