// Spreadsheet export: the workbooks are read back by an independent reader and
// checked cell by cell (values, types, formulas, number formats, bold, sizes).
#include "admin/perfiles.h"
#include "data/parametros.h"
#include "entornoguion.h"
#include "libro.h"
#include "lists/exportar.h"
#include "lists/hojacalculo.h"
#include "lists/lista.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using prueba::Libro;

namespace {

// The sales note's line list, as the editor sets it up.
void columnasDetalle(Lista& lista) {
    // Each tuple holds a title, a width and a tag. The tests show widths as spreadsheet widths
    // near a hundredth of these (900 near 9, 4200 near 42). They pair N100 with #,##0, N102 with
    // #,##0.00, N109 with a plain format, and T100 with text. Total, tagged N100S, is the column
    // the note export sums below the lines.
    const std::tuple<QString, int, QString> detalle[] = {
        {u"ID"_s, 900, u"N109"_s},           {u"Descripcion"_s, 4200, u"T100"_s},
        {u"Stock"_s, 1000, u"N100"_s},       {u"Unitario"_s, 1100, u"N100"_s},
        {u"Cantidad"_s, 1000, u"N100"_s},    {u"% Descto"_s, 1000, u"N102"_s},
        {u"Total"_s, 1300, u"N100S"_s},      {u"Can x Emb"_s, 1000, u"N100"_s},
        {u"Codigo Barra"_s, 1800, u"N109"_s}};
    for (const auto& [titulo, ancho, tag] : detalle)
        lista.agregarColumna(titulo, ancho, Qt::AlignLeft, tag);
}

// Adds one row built from the texts, ticked when marcada is set. The tick matters only to the
// export that keeps ticked rows.
void agregar(Lista& lista, const QStringList& textos, bool marcada = false) {
    FilaNueva fila{{textos.cbegin(), textos.cend()}, marcada};
    std::vector<FilaNueva> filas;
    filas.push_back(std::move(fila));
    lista.agregarFilas(std::move(filas));
}

} // namespace

// Every test runs against the scripted environment guion. It records the messages and the
// documents asked to open, can be told that opening a workbook fails, and its clock gives the same
// moment in every test, as the file names show.
class TstHojaCalculo : public QObject {
    Q_OBJECT
    EntornoGuion guion;
    // Holds the documents folder for all tests and lives as long as the test object.
    QTemporaryDir carpeta;

    QString documentos() const { return carpeta.filePath(u"Documentos"_s); }

private Q_SLOTS:
    // The environment must be set before any export. TituloSistema is the title expected on the
    // export's messages.
    void initTestCase() {
        QVERIFY(carpeta.isValid());
        EstablecerEntorno(&guion);
        TituloSistema = u"Corvella Ventas"_s;
    }
    // Each test starts with export permission granted, a fresh script and no documents folder, so
    // exports must create the folder themselves. exportarSinPermiso clears the permission again.
    void init() {
        AccesosActuales.codigos = {CodigoOpcion(Opcion::Exportar)};
        guion.reiniciar();
        guion.documentos = documentos();
        QDir(documentos()).removeRecursively();
    }

    // Column numbers 1 to 33 map to letters, such as 27 to AA and 33 to AG. Numbers of 34 and
    // above, zero and negatives give empty text.
    void letraColumna_data() {
        QTest::addColumn<int>("columna");
        QTest::addColumn<QString>("letras");
        QTest::newRow("1") << 1 << u"A"_s;
        QTest::newRow("26") << 26 << u"Z"_s;
        QTest::newRow("27") << 27 << u"AA"_s;
        QTest::newRow("33") << 33 << u"AG"_s;
        QTest::newRow("34") << 34 << u""_s;
        QTest::newRow("0") << 0 << u""_s;
        QTest::newRow("-1") << -1 << u""_s;
    }
    void letraColumna() {
        QFETCH(int, columna);
        QFETCH(QString, letras);
        QCOMPARE(LetraColumna(static_cast<qint16>(columna)), letras);
    }

    // Decimals 0 to 8 give a grouped format with that many zeros after the point. A value of 9
    // gives back the plain format passed as the second argument.
    void formatoNumerico_data() {
        QTest::addColumn<int>("decimales");
        QTest::addColumn<QString>("formato");
        QTest::newRow("0") << 0 << u"#,##0"_s;
        QTest::newRow("2") << 2 << u"#,##0.00"_s;
        QTest::newRow("8") << 8 << u"#,##0.00000000"_s;
        QTest::newRow("9") << 9 << u"###0"_s;
    }
    void formatoNumerico() {
        QFETCH(int, decimales);
        QFETCH(QString, formato);
        QCOMPARE(FormatoNumeroHoja(decimales, u"###0"_s), formato);
    }

    // The name is the title with ' : ' and '/' turned into single blanks, then the clock's time as
    // yyyy-MM-dd HH.mm.ss, then .xlsx. A title of only blanks and tabs becomes Planilla.
    void nombreDelArchivo_data() {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("nombre");
        QTest::newRow("informe") << u"INFORME DE NOTAS DE VENTA"_s
                                 << u"INFORME DE NOTAS DE VENTA 2026-12-12 10.30.15.xlsx"_s;
        QTest::newRow("nota") << u"N° N.VENTA : 12/A"_s
                              << u"N° N.VENTA 12 A 2026-12-12 10.30.15.xlsx"_s;
        QTest::newRow("vacio") << u"  \t "_s << u"Planilla 2026-12-12 10.30.15.xlsx"_s;
    }
    void nombreDelArchivo() {
        QFETCH(QString, titulo);
        QFETCH(QString, nombre);
        QCOMPARE(NombreHojaCalculo(titulo, guion.ahora()), nombre);
    }

    // Three lines, five headings: headings A1 to A5, header row 7, lines 8 to 10,
    // row 11 empty, the total of u"Total"_s in G12.
    void notaDeVentaDeTresLineas() {
        Lista lista;
        columnasDetalle(lista);
        agregar(lista, {u"1001"_s, u"ACEITE MARAVILLA 1 LT"_s, u"100"_s, u"25"_s, u"12"_s,
                        u"10,50"_s, u"269"_s, u"12"_s, u"7801"_s});
        agregar(lista, {u"1002"_s, u"ARROZ GRADO 1"_s, u"5"_s, u"1.390"_s, u"1"_s, u"0,00"_s,
                        u"1.390"_s, u"10"_s, u"7802"_s});
        agregar(lista, {u"1004"_s, u"HARINA O'HIGGINS"_s, u"12"_s, u"1.090"_s, u"3"_s, u"5,00"_s,
                        u"3.107"_s, u"10"_s, u"7804"_s});
        const QStringList titulos{u"N° N.VENTA : 12"_s, u"RUT: 76345120-8 COMERCIAL LOS ANDES"_s,
                                  u"DIRECCION: AV. O'HIGGINS 1450"_s, u"CIUDAD: SANTIAGO"_s,
                                  u"OBSERVACION: ENTREGAR EN LA MAÑANA"_s};
        // Five headings push the header row to 7 and the lines to rows 8 to 10. The file name
        // comes from the first heading.
        const QString ruta = ExportarNotaVenta(&lista, titulos, nullptr, 4, false, 10);

        // A successful export shows no message and asks the environment to open only the written
        // workbook, which lies inside the documents folder.
        QVERIFY(guion.mensajes.isEmpty());
        QCOMPARE(guion.documentosAbiertos, QStringList{ruta});
        QCOMPARE(QFileInfo(ruta).absolutePath(), QFileInfo(documentos()).absoluteFilePath());
        QCOMPARE(QFileInfo(ruta).fileName(), u"N° N.VENTA 12 2026-12-12 10.30.15.xlsx"_s);
        const Libro libro = prueba::LeerLibro(ruta);
        QCOMPARE(libro.hojas.size(), 1);
        const auto& c = libro.celdas;

        // Only the first heading is bold, and it is 14 point.
        for (int i = 0; i < 5; ++i) {
            const QString ref = u"A%1"_s.arg(i + 1);
            QCOMPARE(c[ref].valor.toString(), titulos[i]);
            QCOMPARE(c[ref].negrita, i == 0);
        }
        QCOMPARE(c[u"A1"_s].tamano, 14.0);
        QVERIFY(libro.fila(6).isEmpty());

        // Header row: bold, bordered, in the table's size; widths from the list.
        QCOMPARE(libro.fila(7).size(), 9);
        QCOMPARE(c[u"A7"_s].valor.toString(), u"ID"_s);
        QCOMPARE(c[u"F7"_s].valor.toString(), u"% Descto"_s);
        for (const QString& ref : libro.fila(7)) {
            QVERIFY2(c[ref].negrita && c[ref].borde == u"thin" && c[ref].tamano == 10.0,
                     qPrintable(ref));
        }
        // Widths are compared within one unit: 900 and 4200 list units give about 9 and 42.
        QVERIFY(qAbs(libro.anchos[u"A"_s] - 9) < 1);
        QVERIFY(qAbs(libro.anchos[u"B"_s] - 42) < 1);

        // Lines: numbers as numbers, in their column's format; text as text.
        QCOMPARE(c[u"A8"_s].tipo, u"numero"_s);
        // Texts such as 10,50 and 1.390 are read with the default comma regional, as 10.5 and
        // 1390, and written as numeric cells.
        QCOMPARE(c[u"A8"_s].valor.toDouble(), 1001.0);
        QCOMPARE(c[u"A8"_s].formato, u"0"_s); // u"N109"_s
        QCOMPARE(c[u"B8"_s].tipo, u"texto"_s);
        QCOMPARE(c[u"B10"_s].valor.toString(), u"HARINA O'HIGGINS"_s);
        QCOMPARE(c[u"D9"_s].valor.toDouble(), 1390.0);
        QCOMPARE(c[u"D9"_s].formato, u"#,##0"_s);
        QCOMPARE(c[u"F8"_s].valor.toDouble(), 10.5);
        QCOMPARE(c[u"F8"_s].formato, u"#,##0.00"_s); // u"N102"_s
        QCOMPARE(c[u"G10"_s].valor.toDouble(), 3107.0);
        QCOMPARE(c[u"I9"_s].valor.toDouble(), 7802.0);
        for (const QString& ref : libro.fila(9)) {
            QVERIFY2(!c[ref].negrita && c[ref].borde == u"thin" && c[ref].tamano == 10.0,
                     qPrintable(ref));
        }

        // The total: one empty row, then the formula, bold, in the table's size.
        QVERIFY(libro.fila(11).isEmpty());
        // Row 12 holds only the formula, in G, the Total column. Its cached result is 269 + 1390 +
        // 3107 = 4766.
        QCOMPARE(libro.fila(12), QStringList{u"G12"_s});
        QCOMPARE(c[u"G12"_s].tipo, u"formula"_s);
        QCOMPARE(c[u"G12"_s].valor.toString(), u"=SUM(G8:G10)"_s);
        QCOMPARE(c[u"G12"_s].resultado.toDouble(), 269.0 + 1390 + 3107);
        QVERIFY(c[u"G12"_s].negrita);
        QCOMPARE(c[u"G12"_s].tamano, 10.0);
    }

    // Only ticked rows: of five rows, 2 and 4 go to rows 7 and 9; 6, 8 and 10 stay
    // empty.  Dates are dates, numbers that are not numbers stay text, bold stays bold.
    // A profile without the export is refused before anything is written.
    void exportarSinPermiso() {
        // Without the export code, ExportarLista returns an empty path and shows the refusal, and
        // the folder stays absent or empty.
        AccesosActuales.codigos.clear();
        Lista lista;
        lista.agregarColumna(u"Nro"_s, 600, Qt::AlignLeft, u"N100"_s);
        agregar(lista, {u"1"_s});
        QCOMPARE(ExportarLista(&lista, {u"INFORME"_s}, nullptr, false), QString());
        QCOMPARE(guion.textos(), QStringList(u"SU PERFIL NO PERMITE EXPORTAR"_s));
        QVERIFY(!QDir(documentos()).exists() || QDir(documentos()).isEmpty());
    }

    void soloFilasMarcadas() {
        Lista lista;
        lista.agregarColumna(u"Nro"_s, 600, Qt::AlignLeft, u"N100"_s);
        lista.agregarColumna(u"Nota"_s, 900, Qt::AlignLeft, u"N109"_s);
        lista.agregarColumna(u"Fecha"_s, 1200, Qt::AlignLeft, u"F100"_s);
        lista.agregarColumna(u"Cliente"_s, 3000, Qt::AlignLeft, u"T100"_s);
        lista.agregarColumna(u"Total"_s, 1200, Qt::AlignLeft, u"N100"_s);
        // setCasillas turns on the tick boxes, and this export is called with true. List row n
        // lands in sheet row 5 + n, so the ticked rows 2 and 4 fill rows 7 and 9 and rows 6, 8 and
        // 10 stay empty.
        lista.setCasillas(true);
        agregar(lista, {u"1"_s, u"20"_s, u"01-12-2026"_s, u"UNO"_s, u"1.000"_s});
        agregar(lista, {u"2"_s, u"21"_s, u"31-12-2025"_s, u"ÑANDÚ Y CÍA."_s, u"-12.500"_s}, true);
        agregar(lista, {u"3"_s, u"22"_s, u"02-12-2026"_s, u"TRES"_s, u"3.000"_s});
        agregar(lista, {u"4"_s, u"123456"_s, u""_s, u"CUATRO"_s, u"S/N"_s}, true);
        agregar(lista, {u"5"_s, u"24"_s, u"03-12-2026"_s, u"CINCO"_s, u""_s});
        // Row and column count from 0, so (3, 3) is CUATRO's Cliente cell, checked as bold in D9.
        lista.setNegrita(3, 3, true);

        // Three headings, the third one empty, put the header in row 5. All headings are bold, the
        // first at 14 point and the rest at 12.
        const QStringList titulos{u"INFORME DE NOTAS DE VENTA"_s,
                                  u"FECHA INFORME: 12-12-2026 - 10:30"_s, u""_s};
        const QString ruta = ExportarLista(&lista, titulos, nullptr, true);
        QVERIFY(guion.mensajes.isEmpty());
        const Libro libro = prueba::LeerLibro(ruta);
        const auto& c = libro.celdas;

        QCOMPARE(c[u"A1"_s].valor.toString(), titulos[0]);
        QCOMPARE(c[u"A2"_s].valor.toString(), titulos[1]);
        for (const QString& ref : {u"A1"_s, u"A2"_s, u"A3"_s})
            QVERIFY2(c[ref].negrita, qPrintable(ref));
        QCOMPARE(c[u"A1"_s].tamano, 14.0);
        QCOMPARE(c[u"A2"_s].tamano, 12.0);
        QCOMPARE(c[u"A3"_s].tamano, 12.0);
        QCOMPARE(c[u"E5"_s].valor.toString(), u"Total"_s);
        QVERIFY(c[u"E5"_s].negrita);
        QCOMPARE(c[u"E5"_s].borde, u"thin"_s);

        for (int fila : {6, 8, 10})
            QVERIFY2(libro.fila(fila).isEmpty(), qPrintable(QString::number(fila)));
        QCOMPARE(c[u"A7"_s].valor.toDouble(), 2.0);
        QCOMPARE(c[u"B7"_s].formato, u"###0"_s); // u"N109"_s in the viewer's export
        // The text 31-12-2025 becomes a date cell. An empty date writes no value, and S/N in a
        // number column stays text.
        QCOMPARE(c[u"C7"_s].tipo, u"fecha"_s);
        QCOMPARE(c[u"C7"_s].valor.toString(), u"2025-12-31T00:00:00"_s);
        QCOMPARE(c[u"D7"_s].valor.toString(), u"ÑANDÚ Y CÍA."_s);
        QVERIFY(!c[u"D7"_s].negrita);
        QCOMPARE(c[u"E7"_s].valor.toDouble(), -12500.0);
        QCOMPARE(c[u"E7"_s].formato, u"#,##0"_s);
        QCOMPARE(c[u"B9"_s].valor.toDouble(), 123456.0);
        QVERIFY(c.value(u"C9"_s).valor.isNull()); // an empty date is left empty
        QVERIFY(c[u"D9"_s].negrita);
        QCOMPARE(c[u"E9"_s].tipo, u"texto"_s);
        QCOMPARE(c[u"E9"_s].valor.toString(), u"S/N"_s);
        QVERIFY(libro.fila(11).isEmpty() && libro.fila(12).isEmpty()); // no totals here
    }

    void listaVaciaNoExportaNada() {
        // A list without rows writes nothing from either export: empty path, no message, no opened
        // document and no file.
        Lista lista;
        columnasDetalle(lista);
        QVERIFY(ExportarNotaVenta(&lista, {u"N° N.VENTA : 1"_s}, nullptr, 0, false, 10).isEmpty());
        QVERIFY(ExportarLista(&lista, {u"A"_s, u"B"_s, u""_s}, nullptr, false).isEmpty());
        QVERIFY(guion.mensajes.isEmpty());
        QVERIFY(guion.documentosAbiertos.isEmpty());
        QVERIFY(!QDir(documentos()).exists() || QDir(documentos()).isEmpty());
    }

    // Two exports in the same second keep both workbooks.
    void exportacionesDelMismoSegundo() {
        Lista lista;
        columnasDetalle(lista);
        agregar(lista, {u"1001"_s, u"ACEITE"_s, u"1"_s, u"25"_s, u"1"_s, u"0,00"_s, u"25"_s,
                        u"12"_s, u"7801"_s});
        const QString primera = ExportarLista(&lista, {u"INFORME"_s, u""_s, u""_s}, nullptr, false);
        const QString segunda = ExportarLista(&lista, {u"INFORME"_s, u""_s, u""_s}, nullptr, false);
        // The clock has not moved, so the second name would repeat the first. It gets (2) before
        // the extension, and the first workbook is kept.
        QCOMPARE(QFileInfo(segunda).fileName(), u"INFORME 2026-12-12 10.30.15 (2).xlsx"_s);
        QVERIFY(QFile::exists(primera) && QFile::exists(segunda));
    }

    // A failure ends the export with the list's error message; nothing half-written.
    void fallosConMensaje() {
        Lista lista;
        columnasDetalle(lista);
        agregar(lista, {u"1001"_s, u"ACEITE"_s, u"1"_s, u"25"_s, u"1"_s, u"0,00"_s, u"25"_s,
                        u"12"_s, u"7801"_s});

        // The documents folder cannot be made: a file stands in its place.
        QFile estorbo(documentos());
        QVERIFY(estorbo.open(QIODevice::WriteOnly));
        estorbo.close();
        // The export returns an empty path because the documents folder cannot be created.
        QVERIFY(ExportarLista(&lista, {u"INFORME"_s, u""_s, u""_s}, nullptr, false).isEmpty());
        // The failure is exactly one critical message titled with TituloSistema. Its lines are
        // separated by \r, and it ends with a number line and the folder path. Nothing is opened.
        QCOMPARE(guion.mensajes.size(), 1);
        QCOMPARE(guion.mensajes[0].titulo, TituloSistema);
        QCOMPARE(guion.mensajes[0].icono, Icono::Critico);
        QVERIFY2(guion.mensajes[0].texto.startsWith(
                     u"SE GENERO EL SIGUIENTE ERROR:\rNO SE PUDO USAR LA CARPETA DE DOCUMENTOS"_s),
                 qPrintable(guion.mensajes[0].texto));
        QVERIFY(guion.mensajes[0].texto.endsWith(u"\rNUMERO: 75\r"_s + documentos()));
        QVERIFY(guion.documentosAbiertos.isEmpty());
        // Removing the blocking file frees the path for the tests that follow.
        QVERIFY(QFile::remove(documentos()));
    }

    // Saved, but no application on this machine opens workbooks: the export still
    // succeeded, and an information message says where the workbook is.
    void guardadaSinAplicacionDiceDonde_data() {
        QTest::addColumn<bool>("notaVenta");
        QTest::newRow("visor") << false;
        QTest::newRow("nota de venta") << true;
    }
    void guardadaSinAplicacionDiceDonde() {
        QFETCH(bool, notaVenta);
        Lista lista;
        columnasDetalle(lista);
        agregar(lista, {u"1001"_s, u"ACEITE"_s, u"1"_s, u"25"_s, u"1"_s, u"0,00"_s, u"25"_s,
                        u"12"_s, u"7801"_s});
        // With abrirFunciona false, opening the workbook fails after it has been saved.
        guion.abrirFunciona = false;
        const QString ruta =
            notaVenta ? ExportarNotaVenta(&lista, {u"NOTA"_s, u""_s, u""_s, u""_s, u""_s}, nullptr,
                                          4, false, 10)
                      : ExportarLista(&lista, {u"NOTA"_s, u""_s, u""_s}, nullptr, false);

        const QString guardada = QDir(documentos()).filePath(u"NOTA 2026-12-12 10.30.15.xlsx"_s);
        QCOMPARE(ruta, guardada);
        QCOMPARE(QDir(documentos()).entryList(QDir::Files),
                 QStringList{u"NOTA 2026-12-12 10.30.15.xlsx"_s});
        QCOMPARE(guion.mensajes.size(), 1);
        QCOMPARE(guion.mensajes[0].icono, Icono::Informacion);
        QCOMPARE(guion.mensajes[0].titulo, TituloSistema);
        QCOMPARE(guion.mensajes[0].texto,
                 u"LA PLANILLA QUEDO GUARDADA EN:\r"_s + QDir::toNativeSeparators(guardada) +
                     u"\rNO HAY EN ESTE EQUIPO UNA APLICACION QUE LA ABRA !!!"_s);
        // The first line lies at row headings + 3: B8 after the note's five headings, B6 after the
        // viewer's three.
        QCOMPARE(prueba::LeerLibro(ruta).celdas[u"B%1"_s.arg(notaVenta ? 8 : 6)].valor.toString(),
                 u"ACEITE"_s);
    }
};

// QTEST_MAIN creates the application object before the tests run.
QTEST_MAIN(TstHojaCalculo)
#include "tst_hojacalculo.moc"
