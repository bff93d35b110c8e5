/*
 * Writes a Lista to a spreadsheet workbook through HojaCalculo. The two public entry points only
 * fill a Disposicion; the shared exportar writes the heading lines, the header row, the data rows
 * and, when asked, one SUM formula per totalled column. Each column's cell formats are built once
 * from its tag by columnaHoja. escribirCelda writes each cell as number, date or text and hands
 * numbers back, so exportar keeps running sums that go in as the formulas' cached results.
 */
#include "lists/exportar.h"

#include "data/odbc.h"
#include "data/parametros.h"
#include "formatos/formatos.h"
#include "lists/hojacalculo.h"
#include "lists/lista.h"
#include "lists/rutinas.h"
#include "ui/avisos.h"
#include "ui/ocupado.h"
#include "ui/permisos.h"

#include <QDir>
#include <optional>
#include <vector>

namespace {

// How an export lays out its sheet.
struct Disposicion {
    QStringList titulos;
    bool titulosNegrita = true;
    double tamanoTitulos = 0; // of the heading lines after the first
    double tamanoTabla = 0;
    bool bordesTabla = false;
    // Passed to FormatoNumeroHoja with each numeric column's decimals digit.
    QString formatoNueve;
    // Unticked rows are skipped but keep their row number, so they leave blank rows in the sheet.
    bool soloMarcadas = false;
    bool totales = false;
};

// The formats of one column's cells, from its tag.
struct ColumnaHoja {
    QChar tipo; // 'N', 'F' or 0 for text
    bool suma = false;
    HojaCalculo::Formato normal = nullptr;
    HojaCalculo::Formato negrita = nullptr;
};

// Builds the column's plain and bold formats once. normal stays null when the style equals a
// default Estilo, which happens for a text column in ExportarLista (size 0, no borders); negrita
// is always created because bold never equals the default. A "N109" tag gives decimals digit 9,
// passed with formatoNueve, and a fifth place 'S' would mark it for a total.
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
    const bool conFormato = estilo != HojaCalculo::Estilo{};
    c.normal = conFormato ? hoja.formato(estilo) : nullptr;
    estilo.negrita = true;
    c.negrita = hoja.formato(estilo);
    return c;
}

// Writes one list cell by its column's type; answers the number written, if any.
std::optional<double> escribirCelda(HojaCalculo& hoja, int fila, int columna, const QString& texto,
                                    const ColumnaHoja& c, HojaCalculo::Formato formato) {
    // Empty text in a number or date column is written as text, not as 0 or as a date.
    if (c.tipo == u'N' && !texto.isEmpty()) {
        if (const auto valor = LeerNumero(texto)) {
            hoja.numero(fila, columna, *valor, formato);
            return valor;
        }
    } else if (c.tipo == u'F' && !texto.isEmpty()) {
        if (const auto valor = LeerFecha(texto)) {
            hoja.fecha(fila, columna, *valor, formato);
            // Dates are never returned, so they never enter the sums.
            return std::nullopt;
        }
    }
    hoja.texto(fila, columna, texto, formato); // text, or what does not read as its type
    return std::nullopt;
}

QString exportar(const Lista* lista, const Disposicion& d) {
    // An empty list or a refused permission returns an empty path before any workbook is created.
    if (lista->filas() == 0 || !ExigirPermiso(Opcion::Exportar))
        return {};
    Ocupado ocupado;
    // Starts as the documents folder so a failure before the workbook exists still names a place
    // in the message.
    QString archivo = entorno().carpetaDocumentos(); // what the message points to
    try {
        const auto hoja = IniciarHojaCalculo(d.titulos.value(0));
        archivo = hoja->ruta();
        for (int i = 0; i < d.titulos.size(); ++i) {
            // The first heading line is always bold and size 14; the others follow titulosNegrita
            // and tamanoTitulos.
            const HojaCalculo::Estilo estilo{i == 0 || d.titulosNegrita,
                                             i == 0 ? 14.0 : d.tamanoTitulos, false, QString()};
            hoja->texto(i + 1, 1, d.titulos.at(i), hoja->formato(estilo));
        }

        // One empty row separates headings from the header. With 3 titles, lines go to rows 1–3,
        // row 4 stays empty and the header goes to row 5.
        const int encabezado = static_cast<int>(d.titulos.size()) + 2;
        const int columnas = lista->columnas();
        const auto formatoEncabezado = hoja->formato({true, d.tamanoTabla, true, QString()});
        std::vector<ColumnaHoja> formatos;
        for (int c = 0; c < columnas; ++c) {
            const ColumnaLista columna = lista->columna(c);
            // The list's current width in twips divided by 100; 1100 twips becomes 11.
            hoja->anchoColumna(c + 1, columna.anchoTwips / 100.0);
            hoja->texto(encabezado, c + 1, columna.titulo, formatoEncabezado);
            formatos.push_back(columnaHoja(*hoja, columna.tag, d));
        }

        const int filas = lista->filas();
        std::vector<double> sumas(static_cast<size_t>(columnas), 0.0);
        // Row f goes to row encabezado + 1 + f whether or not earlier rows were skipped.
        for (int f = 0; f < filas; ++f) {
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
            // ultima counts every row, skipped or not. With 3 titles and 10 rows, data fills rows
            // 6–15 and each total goes two rows below, on row 17, as SUM over rows 6 to 15 of that
            // column's letter.
            const int primera = encabezado + 1, ultima = encabezado + filas;
            for (int c = 0; c < columnas; ++c) {
                const ColumnaHoja& formato = formatos[static_cast<size_t>(c)];
                const QString letra = LetraColumna(static_cast<qint16>(c + 1));
                // Only columns whose tag marks a sum get a formula, and a column with no letter is
                // left without one.
                if (!formato.suma || letra.isEmpty())
                    continue;
                hoja->formula(ultima + 2, c + 1,
                              QStringLiteral("=SUM(%1%2:%1%3)").arg(letra).arg(primera).arg(ultima),
                              sumas[static_cast<size_t>(c)], formato.negrita);
            }
        }

        // A failure while saving raises Fallo and ends in the catch below, which reports it with
        // the workbook's path.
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
        ocupado.terminar();
        AvisarFallo(fallo, QDir::toNativeSeparators(archivo));
        return {};
    }
}

} // namespace

QString ExportarLista(const Lista* lista, const QStringList& titulos, QWidget* dueno,
                      bool soloMarcadas) {
    Q_UNUSED(dueno);
    // Keeps Disposicion's defaults for the table (no size, no borders) and adds no totals.
    Disposicion d;
    d.titulos = titulos;
    d.tamanoTitulos = 12;
    d.formatoNueve = QStringLiteral("###0");
    d.soloMarcadas = soloMarcadas;
    return exportar(lista, d);
}

QString ExportarNotaVenta(const Lista* lista, const QStringList& titulos, QWidget* dueno,
                          qint16 ultimoTitulo, bool titulosNegrita, qint16 tamanoFuente) {
    Q_UNUSED(dueno);
    Disposicion d;
    d.titulos = titulos.mid(0, ultimoTitulo + 1);
    while (d.titulos.size() < ultimoTitulo + 1)
        d.titulos.append(QString());
    d.titulosNegrita = titulosNegrita;
    d.tamanoTabla = tamanoFuente;
    d.bordesTabla = true;
    d.formatoNueve = QStringLiteral("0");
    d.totales = true;
    return exportar(lista, d);
}
