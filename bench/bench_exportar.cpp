// Exporting the viewer's grid of 100,000 notes beside a minimal libxlsxwriter
// program that writes the same cells (values already parsed, same formats),
// with the memory each one needs.
//
// The minimal program makes one format per distinct number format, as the export
// does: libxlsxwriter gives a format equal to an earlier one that earlier one's
// index, but without keeping it, so every cell written with the second of two equal
// formats looks its index up again through a freshly built hash key.
#include "admin/perfiles.h"
#include "basedatos.h"
#include "data/acceso.h"
#include "entornoguion.h"
#include "formatos/formatos.h"
#include "lists/exportar.h"
#include "lists/hojacalculo.h"
#include "lists/lista.h"
#include "medicion.h"
#include "parametric/metadatos.h"
#include "parametric/sysvisor.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <map>
#include <string>
#include <variant>
#include <xlsxwriter.h>

namespace {

using Valor = std::variant<std::monostate, double, lxw_datetime, std::string>;

// What the minimal program starts from: every cell already in its final type.
struct Celdas {
    std::vector<std::string> encabezados;
    std::vector<double> anchos;
    std::vector<std::string> formatos; // number format per column, "" for text
    std::vector<std::vector<Valor>> filas;
};

Celdas celdasDe(const Lista& lista) {
    Celdas c;
    for (int k = 0; k < lista.columnas(); ++k) {
        const ColumnaLista columna = lista.columna(k);
        c.encabezados.push_back(columna.titulo.toStdString());
        c.anchos.push_back(columna.anchoTwips / 100.0);
        const QChar tipo = TipoTag(columna.tag);
        c.formatos.push_back(
            tipo == u'N'
                ? FormatoNumeroHoja(DecimalesTag(columna.tag), QStringLiteral("###0")).toStdString()
            : tipo == u'F' ? std::string("dd-mm-yyyy")
                           : std::string());
    }
    for (int f = 0; f < lista.filas(); ++f) {
        std::vector<Valor> fila;
        for (int k = 0; k < lista.columnas(); ++k) {
            const QString texto = lista.texto(f, k);
            const QChar tipo = TipoTag(lista.columna(k).tag);
            if (texto.isEmpty())
                fila.emplace_back();
            else if (tipo == u'N' && LeerNumero(texto))
                fila.emplace_back(*LeerNumero(texto));
            else if (tipo == u'F' && LeerFecha(texto)) {
                const QDate d = LeerFecha(texto)->date();
                fila.emplace_back(lxw_datetime{d.year(), d.month(), d.day(), 0, 0, 0});
            } else
                fila.emplace_back(texto.toStdString());
        }
        c.filas.push_back(std::move(fila));
    }
    return c;
}

// The minimal program: the same headings, header row, widths, formats and cells.
void escribirMinimo(const Celdas& c, const std::string& ruta) {
    lxw_workbook_options opciones{};
    opciones.constant_memory = LXW_TRUE;
    lxw_workbook* libro = workbook_new_opt(ruta.c_str(), &opciones);
    lxw_worksheet* hoja = workbook_add_worksheet(libro, nullptr);
    lxw_format* titulo = workbook_add_format(libro);
    format_set_bold(titulo);
    format_set_font_size(titulo, 14);
    lxw_format* encabezado = workbook_add_format(libro);
    format_set_bold(encabezado);
    format_set_border(encabezado, LXW_BORDER_THIN);
    std::map<std::string, lxw_format*> porPatron;
    std::vector<lxw_format*> formatos;
    for (const std::string& f : c.formatos) {
        lxw_format*& formato = porPatron[f];
        if (!f.empty() && !formato) {
            formato = workbook_add_format(libro);
            format_set_num_format(formato, f.c_str());
        }
        formatos.push_back(formato);
    }
    worksheet_write_string(hoja, 0, 0, "INFORME DE NOTAS DE VENTA", titulo);
    for (lxw_col_t k = 0; k < c.encabezados.size(); ++k) {
        worksheet_set_column(hoja, k, k, c.anchos[k], nullptr);
        worksheet_write_string(hoja, 4, k, c.encabezados[k].c_str(), encabezado);
    }
    lxw_row_t fila = 5;
    for (const auto& valores : c.filas) {
        for (lxw_col_t k = 0; k < valores.size(); ++k) {
            const Valor& v = valores[k];
            if (const auto* n = std::get_if<double>(&v))
                worksheet_write_number(hoja, fila, k, *n, formatos[k]);
            else if (const auto* d = std::get_if<lxw_datetime>(&v))
                worksheet_write_datetime(hoja, fila, k, const_cast<lxw_datetime*>(d), formatos[k]);
            else if (const auto* s = std::get_if<std::string>(&v))
                worksheet_write_string(hoja, fila, k, s->c_str(), formatos[k]);
        }
        ++fila;
    }
    if (workbook_close(libro) != LXW_NO_ERROR)
        qFatal("the minimal program could not write its workbook");
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication aplicacion(argc, argv);
    EntornoGuion guion;
    EstablecerEntorno(&guion);
    // A user whose profile allows the export.
    AccesosActuales.codigos = {CodigoOpcion(Opcion::Exportar)};
    QTemporaryDir carpeta;
    guion.documentos = carpeta.path();
    prueba::ConectarLocal();

    IdTablaParametrica = 10;
    SysVisor visor;
    const Lista* grilla = visor.findChild<Lista*>(QStringLiteral("LvGrilla"));
    if (grilla->filas() != 100000)
        qFatal("the viewer did not show every note");
    const QStringList titulos{QStringLiteral("INFORME DE NOTAS DE VENTA"),
                              QStringLiteral("FECHA INFORME: 12-12-2026 - 10:30"), QString()};

    const Celdas celdas = celdasDe(*grilla);
    const std::string ruta =
        QDir(carpeta.path()).filePath(QStringLiteral("minimo.xlsx")).toStdString();
    const std::vector<Medicion> m =
        MedirTurnos({[&] {
                         const QString exportada = ExportarLista(grilla, titulos, &visor, false);
                         if (exportada.isEmpty() || !guion.mensajes.isEmpty())
                             qFatal("the export failed");
                         QFile::remove(exportada);
                     },
                     [&] { escribirMinimo(celdas, ruta); }});

    Imprimir({Linea(QStringLiteral("Export of 100k rows × 10 columns (the viewer's grid)"), m[0],
                    QStringLiteral("minimal libxlsxwriter program, same cells"), m[1], 1.5)});
    return 0;
}
