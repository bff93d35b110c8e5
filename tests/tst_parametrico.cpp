// The parametric framework: viewer, record editor and search, from metadata alone.
#include "basedatos.h"
#include "customers/rut.h"
#include "data/acceso.h"
#include "data/parametros.h"
#include "data/sesion.h"
#include "entornoguion.h"
#include "formatos/formatos.h"
#include "libro.h"
#include "lists/lista.h"
#include "pantallas.h"
#include "parametric/busqueda.h"
#include "parametric/geometria.h"
#include "parametric/metadatos.h"
#include "parametric/sysbuscar.h"
#include "parametric/sysnuevo.h"
#include "parametric/sysvisor.h"
#include "sales/notasenvisor.h"
#include "sales/opcionesimpresion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
// A small world: two customers, three notes, and the descriptions of table 10
// (sales notes, own editor) and table 30 (customer types, generic editor).
const QStringList fixture = {
    QStringLiteral("INSERT INTO mae_clientes (cli_id,cli_nombre,cli_activo) VALUES "
                   "(1,'COMERCIAL LOS ANDES','1'),(2,'EL ÑANDÚ SPA','1')"),
    QStringLiteral("INSERT INTO nve_nota_venta "
                   "(nve_id,wst_id,nve_fecha,nve_hora,ven_id,cli_id,nve_estado,nve_total,"
                   "nve_enviado,nve_observacion,nve_dia) VALUES "
                   "(7,3,'2024-01-31','10:00:00',1,1,'ED',1234567,'NO','URGENTE','LUNES'),"
                   "(12,3,'2023-12-31','11:00:00',1,2,'ED',1500.5,'NO','','MARTES'),"
                   "(9,3,'2024-02-01','12:00:00',2,1,'PF',99000,'SI','O''HIGGINS','VIERNES')"),
    QStringLiteral(
        "INSERT INTO sys_tabla_parametrica (tpa_id,tpa_titulo,tpa_tabla_origen,tpa_where_visor,"
        "tpa_order_visor,tpa_automatico,tpa_formulario,tpa_id_autoincremento) VALUES "
        "(10,'Notas de Venta','nve_nota_venta','WHERE nve_nota_venta.nve_estado<>''NU''',"
        "'ORDER BY nve_nota_venta.nve_id','NO','NVENotaVenta',0),"
        "(30,'Tipos de cliente','mae_tipo_cliente','','ORDER BY "
        "mae_tipo_cliente.tcp_id','SI','',30)"),
    QStringLiteral(
        "INSERT INTO sys_tabla_parametrica_mov "
        "(tpa_id,tpm_orden,tpm_nombre_campo,tpm_titulo_campo,tpm_tipo_dato,"
        "tpm_cantidad_decimal,tpm_tipo_control,tpm_longitud_control,tpm_indice_combo,tpm_cadena_"
        "combo,"
        "tpm_tabla_combo,tpm_filtro_combo,tpm_orden_combo,tpm_graba_del_control,tpm_dato_requerido,"
        "tpm_primary_key,tpm_primary_key_autoincremento,tpm_primary_key_editable,tpm_permite_dato_"
        "duplicado,"
        "tpm_muestra_grilla_visualizacion,tpa_editable_ficha) VALUES "
        "(10,1,'nve_id','N° "
        "Nota','N',0,'text',1000,'','','','','','texto','SI','SI','NO','NO','SI','SI','SI'),"
        "(10,2,'nve_fecha','Fecha','F',0,'datepiker',1200,'','','','','','texto','NO','NO','NO','"
        "SI','SI','SI','SI'),"
        "(10,3,'cli_id','Cliente','N',0,'combobox',3500,'cli_id','cli_nombre','mae_clientes','1=1',"
        "'cli_nombre',"
        "'indice','NO','NO','NO','SI','SI','SI','SI'),"
        "(10,4,'ven_id','Vend.','N',0,'text',700,'','','','','','texto','NO','NO','NO','SI','SI','"
        "SI','SI'),"
        "(10,5,'nve_dia','Despacho','T',0,'text',1200,'','','','','','texto','NO','NO','NO','SI','"
        "SI','SI','SI'),"
        "(10,6,'nve_total','Total','N',0,'text',1400,'','','','','','texto','NO','NO','NO','SI','"
        "SI','SI','SI'),"
        "(10,7,'nve_observacion','Observación','T',0,'text',3000,'','','','','','texto','NO','NO','"
        "NO','SI','SI',"
        "'SI','SI'),"
        "(30,1,'tcp_id','Código','N',0,'text',900,'','','','','','texto','NO','SI','SI','NO','SI','"
        "SI','SI'),"
        "(30,2,'tcp_nombre','Tipo de "
        "cliente','T',0,'text',3000,'','','','','','texto','SI','NO','NO','SI','NO',"
        "'SI','SI'),"
        "(30,3,'tcp_descuento','% "
        "Descuento','N',2,'text',1200,'','','','','','texto','NO','NO','NO','SI','SI',"
        "'SI','SI')"),
    QStringLiteral(
        "INSERT INTO sys_autoincremento (tpa_id,aut_indice_en_tabla,aut_indice_en_espera,"
        "aut_numero_incremento) VALUES (30,2,5,2)"),
    QStringLiteral("INSERT INTO mae_tipo_cliente (tcp_id,tcp_nombre,tcp_descuento) VALUES "
                   "(1,'PERSONA NATURAL',0),(3,'EMPRESA',2.5)"),
};

// Collects the displayed text of column c from every row of the list, top to bottom, so a whole
// column can be checked with one QCOMPARE; an empty list gives an empty QStringList.
QStringList columna(const Lista* l, int c) {
    QStringList t;
    for (int f = 0; f < l->filas(); ++f)
        t << l->texto(f, c);
    return t;
}
} // namespace

// Each private slot is one Qt Test case; guion is the scripted environment installed in
// initTestCase, which records every message the screens show (text, buttons, icon), answers their
// questions from the respuestas queue and takes the documents folder, so no dialog waits for a
// person.
class TstParametrico : public QObject {
    Q_OBJECT
    EntornoGuion guion;

    // Finds the viewer's main grid by its object name "LvGrilla"; every viewer test reads rows,
    // columns and ticks through it.
    static Lista* grilla(QWidget* visor) {
        return prueba::Control<Lista>(visor, QStringLiteral("LvGrilla"));
    }
    // Clicks a push button found by object name; tests whose click opens another screen drive that
    // screen from a QTimer started before the click.
    static void pulsar(QWidget* pantalla, const char* boton) {
        prueba::Control<QPushButton>(pantalla, QString::fromLatin1(boton))->click();
    }
    // Runs a query on the local connection from a UTF-8 literal, so assertions read the database
    // directly instead of through a screen.
    RecordSet consultar(const char* sql) { return ConexionLocal.consultar(QString::fromUtf8(sql)); }

private Q_SLOTS:
    // Runs once before all cases: the scripted environment is installed before any screen is
    // built, then the local connection is opened and RegistrarNotasEnVisor is called.
    void initTestCase() {
        EstablecerEntorno(&guion);
        prueba::ConectarLocal();
        RegistrarNotasEnVisor();
    }
    // Runs before every case: the database is restored to the fixture rows, the script is emptied
    // and the globals that select behaviour are reset, so a case that annuls notes, advances a
    // counter or leaves search or new-record mode on cannot affect the next one.
    void init() {
        prueba::ConectarLocal();
        prueba::Restablecer(ConexionLocal, fixture);
        guion.reiniciar();
        TituloSistema = QStringLiteral("CORVELLA PRUEBA");
        BusquedaActiva = false;
        ModoNuevo = false;
    }
    // Closes any screen a case left open, so the next case's lookups by object name find only its
    // own widgets.
    void cleanup() { prueba::CerrarPantallas(); }

    void visorNumeraFormateaYTotaliza() {
        // IdTablaParametrica picks which description the viewer builds itself from, so it is set
        // before the SysVisor is constructed.
        IdTablaParametrica = 10;
        SysVisor visor;
        QCOMPARE(visor.windowTitle(), QStringLiteral("Visualizador de Notas de Venta"));
        Lista* g = grilla(&visor);
        // Eight columns: a leading numbering column plus the seven fields of table 10 marked for
        // the viewing grid.
        QCOMPARE(g->columnas(), 8);
        QCOMPARE(g->columna(0).titulo, QStringLiteral("    Nro"));
        QCOMPARE(g->columna(0).tag, QStringLiteral("N"));
        // A field column's tag is its data-type letter followed by the control length over ten:
        // nve_id is 'N' with 1000, giving "N100"; the date is 'F' with 1200, giving "F120"; the
        // customer is 'N' with 3500, giving "N350"; the remark is 'T' with 3000, giving "T300".
        QCOMPARE(g->columna(1).tag, QStringLiteral("N100"));
        QCOMPARE(g->columna(2).tag, QStringLiteral("F120"));
        QCOMPARE(g->columna(3).tag, QStringLiteral("N350"));
        QCOMPARE(g->columna(7).tag, QStringLiteral("T300"));
        // Rows follow the table's ORDER BY nve_id, so the notes appear as 7, 9, 12 and are
        // numbered 1 to 3.
        QCOMPARE(columna(g, 0),
                 (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        QCOMPARE(columna(g, 1),
                 (QStringList{QStringLiteral("7"), QStringLiteral("9"), QStringLiteral("12")}));
        // Dates are shown day-month-year.
        QCOMPARE(g->texto(0, 2), QStringLiteral("31-01-2024"));
        QCOMPARE(g->texto(0, 3), QStringLiteral("COMERCIAL LOS ANDES")); // looked up, not formatted
        // Totals get thousands dots and no decimals because tpm_cantidad_decimal is 0: note 12's
        // 1500.5 is rounded to "1.501".
        QCOMPARE(columna(g, 6), (QStringList{QStringLiteral("1.234.567"), QStringLiteral("99.000"),
                                             QStringLiteral("1.501")}));
        // The doubled quote in the fixture's SQL literal is stored as one quote and shown
        // unchanged.
        QCOMPARE(g->texto(1, 7), QStringLiteral("O'HIGGINS"));
        // The footer adds the unrounded totals, 1234567 + 99000 + 1500.5 = 1335067.5, and shows it
        // rounded as "1.335.068".
        QCOMPARE(prueba::Control<QLineEdit>(&visor, QStringLiteral("txtTotal"))->text(),
                 QStringLiteral("1.335.068"));
        // The buttons beside the total never squeeze its figure out of sight.
        visor.show();
        // The layout is only applied once the shown window has processed its events; without this
        // the width check would measure a field not yet laid out.
        QApplication::processEvents();
        const auto* total = prueba::Control<QLineEdit>(&visor, QStringLiteral("txtTotal"));
        QVERIFY(total->contentsRect().width() >
                total->fontMetrics().horizontalAdvance(total->text()));
        // The combobox field is replaced in the SELECT by the lookup table's display column, the
        // lookup table joins the FROM, and the join condition is appended to the table's own visor
        // WHERE with "and", ahead of the ORDER BY.
        QVERIFY(SentenciaSQL.startsWith(QStringLiteral(
            "SELECT "
            "nve_id,nve_fecha,mae_clientes.cli_nombre,ven_id,nve_dia,nve_total,nve_observacion "
            "FROM "
            "nve_nota_venta,mae_clientes WHERE nve_nota_venta.nve_estado<>'NU' and "
            "nve_nota_venta.cli_id=mae_clientes.cli_id ORDER BY nve_nota_venta.nve_id")));
        // Building the viewer from a valid description shows no message at all.
        QVERIFY(guion.mensajes.isEmpty());
    }

    // A grid of tens of thousands of notes, whose rows are written by several threads:
    // every row numbered, in its place and formatted, and the total of all of them.
    void visorGrandeCompletoYEnOrden() {
        // Removes the three fixture notes so the generated ones are the only rows.
        ConexionLocal.ejecutar(QStringLiteral("DELETE FROM nve_nota_venta"));
        // seq_1_to_30001 yields seq from 1 to 30001, so nve_id runs 1..30001 without gaps, the
        // date cycles through 366 days from 2024-01-01, the customer is 2 for odd seq and 1 for
        // even, and the total is seq×1000.
        ConexionLocal.ejecutar(QStringLiteral(
            "INSERT INTO nve_nota_venta (nve_id,wst_id,nve_fecha,nve_hora,ven_id,cli_id,"
            "nve_estado,nve_total,nve_enviado,nve_observacion,nve_dia) SELECT seq, 3, "
            "'2024-01-01' + INTERVAL (seq MOD 366) DAY, '10:00:00', 1, 1 + seq MOD 2, 'ED', "
            "seq * 1000, 'NO', CONCAT('NOTA ',seq), 'LUNES' FROM seq_1_to_30001"));
        IdTablaParametrica = 10;
        SysVisor visor;
        const Lista* g = grilla(&visor);
        QCOMPARE(g->filas(), 30001);
        // Row f holds note f+1 and is numbered f+1; for f=0 that is note 1, date 02-01-2024 (1 %
        // 366 = one day added), the second customer (odd id), vendor 1, "LUNES", "1.000" and "NOTA
        // 1".
        for (int f = 0; f < g->filas(); ++f) {
            const int id = f + 1;
            const QString esperado[] = {QString::number(id),
                                        QString::number(id),
                                        Formato(QDate(2024, 1, 1).addDays(id % 366), u"DD-MM-YYYY"),
                                        id % 2 ? QStringLiteral("EL ÑANDÚ SPA")
                                               : QStringLiteral("COMERCIAL LOS ANDES"),
                                        QStringLiteral("1"),
                                        QStringLiteral("LUNES"),
                                        Formato(id * 1000.0, u"#,##0"),
                                        QStringLiteral("NOTA %1").arg(id)};
            // Checks every cell and stops at the first mismatch, naming its row, column, shown and
            // expected text.
            for (int c = 0; c < 8; ++c)
                QVERIFY2(g->texto(f, c) == esperado[c],
                         qPrintable(QStringLiteral("row %1, column %2: %3 instead of %4")
                                        .arg(f)
                                        .arg(c)
                                        .arg(g->texto(f, c), esperado[c])));
        }
        // The total is the sum of seq×1000 for seq 1..30001: 30001·30002/2 = 450045001, times 1000
        // gives 450045001000, formatted like the grid.
        QCOMPARE(prueba::Control<QLineEdit>(&visor, QStringLiteral("txtTotal"))->text(),
                 Formato(30001.0 * 30002 / 2 * 1000, u"#,##0"));
    }

    // "Exportar" sends the whole grid, with the report headings, to a workbook.
    void exportarElVisor() {
        // The scripted environment writes documents into this temporary folder and records each
        // one it opens, so the case can find and read the workbook; the folder is removed when the
        // case ends.
        QTemporaryDir documentos;
        guion.documentos = documentos.path();
        IdTablaParametrica = 10;
        SysVisor visor;
        pulsar(&visor, "cmdExportar");
        QVERIFY(guion.mensajes.isEmpty());
        // One export opens exactly one document.
        QCOMPARE(guion.documentosAbiertos.size(), 1);
        QCOMPARE(QFileInfo(guion.documentosAbiertos[0]).fileName(),
                 QStringLiteral("INFORME DE NOTAS DE VENTA 2026-12-12 10.30.15.xlsx"));
        // The layout checked below: title in A1, report date in A2, headings in row 5, data from
        // row 6, column A holding the row number and B onward the shown fields in grid order,
        // eight columns in all.
        const prueba::Libro libro = prueba::LeerLibro(guion.documentosAbiertos[0]);
        QCOMPARE(libro.celda("A1").valor.toString(), QStringLiteral("INFORME DE NOTAS DE VENTA"));
        QCOMPARE(libro.celda("A2").valor.toString(),
                 QStringLiteral("FECHA INFORME: 12-12-2026 - 10:30"));
        QCOMPARE(libro.celda("B5").valor.toString(), QStringLiteral("N° Nota"));
        QCOMPARE(libro.fila(5).size(), 8);
        // Row 8 is the third data row, hence number 3; row 9 being empty shows nothing follows the
        // last note.
        QCOMPARE(libro.celda("A8").valor.toDouble(), 3.0); // every row, numbered
        QCOMPARE(libro.celda("B6").valor.toDouble(), 7.0);
        // Dates go to the sheet as date-time values, not as the grid's day-month-year text.
        QCOMPARE(libro.celda("C6").valor.toString(), QStringLiteral("2024-01-31T00:00:00"));
        // Row 8 holds note 12, whose cli_id 2 is looked up to the second customer's name.
        QCOMPARE(libro.celda("D8").valor.toString(), QStringLiteral("EL ÑANDÚ SPA"));
        // Totals go to the sheet as numbers carrying the "#,##0" format instead of the grid's
        // formatted text.
        QCOMPARE(libro.celda("G6").valor.toDouble(), 1234567.0);
        QCOMPARE(libro.celda("G6").formato, QStringLiteral("#,##0"));
        QVERIFY(libro.fila(9).isEmpty());
    }

    void visorSinDescripcionQuedaVacio() {
        // No description has id 99: the viewer is still built, with nothing after the title
        // prefix, no rows and a total of "0".
        IdTablaParametrica = 99;
        SysVisor visor;
        QCOMPARE(visor.windowTitle(), QStringLiteral("Visualizador de "));
        QCOMPARE(grilla(&visor)->filas(), 0);
        QCOMPARE(prueba::Control<QLineEdit>(&visor, QStringLiteral("txtTotal"))->text(),
                 QStringLiteral("0"));
    }

    void columnaOrdenaYElMarcoBusca() {
        IdTablaParametrica = 10;
        SysVisor visor;
        Lista* g = grilla(&visor);
        auto* etiqueta = prueba::Control<QLabel>(&visor, QStringLiteral("lblBuscarPor"));
        auto* texto = prueba::Control<QLineEdit>(&visor, QStringLiteral("txtBuscar"));
        // Before any column was clicked the find button does nothing.
        texto->setText(QStringLiteral("9"));
        pulsar(&visor, "cmdBusqueda");
        // No row is selected and no message explains it.
        QCOMPARE(g->filaSeleccionada(), -1);
        QVERIFY(guion.mensajes.isEmpty());

        Q_EMIT g->columnaPulsada(6); // "Total", first click: descending
        // Sorting moves whole rows: 1234567, 99000, then 1500.5.
        QCOMPARE(columna(g, 6), (QStringList{QStringLiteral("1.234.567"), QStringLiteral("99.000"),
                                             QStringLiteral("1.501")}));
        // A second click on the same column reverses the order to ascending.
        Q_EMIT g->columnaPulsada(6);
        QCOMPARE(columna(g, 6), (QStringList{QStringLiteral("1.501"), QStringLiteral("99.000"),
                                             QStringLiteral("1.234.567")}));
        // The numbering column moves with its rows instead of being renumbered, so row number 3
        // (note 12) now comes first.
        QCOMPARE(columna(g, 0),
                 (QStringList{QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")}));
        // The clicked column becomes the search column: its title goes into the label and the
        // label's tag holds "7", one more than the clicked index 6.
        QCOMPARE(etiqueta->text(), QStringLiteral("Total"));
        QCOMPARE(etiqueta->property("tag").toString(), QStringLiteral("7"));
        // Switching to the remark column and searching lower-case "o'h" selects the row whose
        // remark has a quote: the match ignores case and the quote does not break it; that row is
        // note 9.
        Q_EMIT g->columnaPulsada(7);
        texto->setText(QStringLiteral("o'h"));
        pulsar(&visor, "cmdBusqueda");
        QCOMPARE(g->texto(g->filaSeleccionada(), 1), QStringLiteral("9"));
    }

    void eliminarAnulaLasMarcadas() {
        IdTablaParametrica = 10;
        SysVisor visor;
        Lista* g = grilla(&visor);
        // Ticks the first and third rows, notes 7 and 12 in nve_id order.
        g->setMarcada(0, true);
        g->setMarcada(2, true);
        // Two answers are queued for the delete's two questions; the third message is the closing
        // notice.
        guion.respuestas = {Respuesta::Si, Respuesta::Si};
        pulsar(&visor, "cmdEliminar");
        QCOMPARE(guion.mensajes.size(), 3);
        QCOMPARE(guion.mensajes[0].texto, QStringLiteral("SEGURO DE ELIMINAR NOTA DE VENTA"));
        QCOMPARE(guion.mensajes[0].botones, Botones::SiNo);
        QCOMPARE(guion.mensajes[2].texto,
                 QStringLiteral("SE ELIMINARON LAS NOTAS DE VENTAS SELECCIONADAS !!!"));
        // The last statement run is the viewer's SELECT, showing the grid was refilled after
        // annulling.
        QCOMPARE(SentenciaSQL.left(60),
                 QStringLiteral("SELECT nve_id,nve_fecha,mae_clientes.cli_nombre,ven_id,nve_d"));
        // Annulling sets nve_estado to 'NU' instead of deleting the rows.
        const RecordSet rs =
            consultar("SELECT nve_id FROM nve_nota_venta WHERE nve_estado='NU' ORDER BY nve_id");
        QCOMPARE(rs.cantidad(), 2);
        QCOMPARE(rs.campo(0, 0).entero(), 7);
        QCOMPARE(rs.campo(1, 0).entero(), 12);
        // The visor WHERE excludes 'NU', so only note 9 remains after the refill.
        QCOMPARE(columna(g, 1),
                 QStringList{QStringLiteral("9")}); // refilled without the annulled ones
    }

    void eliminarConNoTerminaSinMensaje() {
        IdTablaParametrica = 10;
        SysVisor visor;
        Lista* g = grilla(&visor);
        g->marcarTodas(true);
        // With every row ticked, Yes to the first question and No to the second leaves one note
        // annulled, two messages and no closing notice.
        guion.respuestas = {Respuesta::Si, Respuesta::No};
        pulsar(&visor, "cmdEliminar");
        QCOMPARE(guion.mensajes.size(), 2);
        QCOMPARE(consultar("SELECT count(*) FROM nve_nota_venta WHERE nve_estado='NU'")[0].entero(),
                 1);
        QCOMPARE(g->filas(), 3); // not refilled
        // With nothing ticked only the closing message is shown.
        guion.reiniciar();
        g->marcarTodas(false);
        pulsar(&visor, "cmdEliminar");
        QCOMPARE(guion.mensajes.size(), 1);
        // The lone message is informational.
        QCOMPARE(guion.mensajes[0].icono, Icono::Informacion);
    }

    // Only the viewer of the sales notes annuls notes: the viewer of any other table
    // (automatic or not) has "Eliminar" disabled and annuls nothing, and a table that
    // is not automatic and has no screens of its own has no editor either.
    void eliminarSoloEnElVisorDeLasNotas_data() {
        // Three cases: table 10 (own form, not automatic), table 30 (automatic, generic editor)
        // and table 20, inserted by the case itself, not automatic and naming a form.
        QTest::addColumn<int>("tabla");
        QTest::addColumn<bool>("nuevoYFicha");
        QTest::addColumn<bool>("elimina");
        QTest::newRow("notas de venta") << 10 << true << true;
        QTest::newRow("automatica") << 30 << true << false;
        QTest::newRow("sin pantallas propias") << 20 << false << false;
    }
    void eliminarSoloEnElVisorDeLasNotas() {
        QFETCH(int, tabla);
        QFETCH(bool, nuevoYFicha);
        QFETCH(bool, elimina);
        // Table 20 is created in every row so its description exists whatever the row; only the
        // row for table 20 opens it.
        ConexionLocal.ejecutar(QStringLiteral(
            "INSERT INTO sys_tabla_parametrica (tpa_id,tpa_titulo,tpa_tabla_origen,"
            "tpa_where_visor,tpa_order_visor,tpa_automatico,tpa_formulario) VALUES "
            "(20,'Vendedores','mae_vendedores','','ORDER BY ven_id','NO','frmVendedores')"));
        ConexionLocal.ejecutar(QStringLiteral(
            "INSERT INTO sys_tabla_parametrica_mov (tpa_id,tpm_orden,tpm_nombre_campo,"
            "tpm_titulo_campo,tpm_tipo_dato,tpm_cantidad_decimal,tpm_tipo_control,"
            "tpm_longitud_control,tpm_graba_del_control,tpm_primary_key,"
            "tpm_muestra_grilla_visualizacion,tpa_editable_ficha) VALUES "
            "(20,1,'ven_id','Código','N',0,'text',900,'texto','SI','SI','SI')"));
        // Vendor 7 and 12 share their numbers with two notes.
        ConexionLocal.ejecutar(
            QStringLiteral("INSERT INTO mae_vendedores (ven_id,ven_rut,ven_nombre) VALUES "
                           "(7,'7-1','A'),(12,'12-2','B')"));
        // IdTablaParametrica is a qint16, hence the cast from the int data column.
        IdTablaParametrica = static_cast<qint16>(tabla);
        SysVisor visor;
        QVERIFY(guion.mensajes.isEmpty());
        Lista* g = grilla(&visor);
        // Each table has at least two rows to tick, so an empty grid cannot make the rows that
        // annul nothing pass trivially.
        QVERIFY(g->filas() >= 2);
        for (const char* boton : {"cmdNuevo", "cmdFicha"})
            QCOMPARE(prueba::Control<QPushButton>(&visor, QString::fromLatin1(boton))->isEnabled(),
                     nuevoYFicha);
        auto* eliminar = prueba::Control<QPushButton>(&visor, QStringLiteral("cmdEliminar"));
        QCOMPARE(eliminar->isEnabled(), elimina);
        // Printing follows the same rule as deleting: enabled only in the notes viewer.
        QCOMPARE(prueba::Control<QPushButton>(&visor, QStringLiteral("cmdImprimir"))->isEnabled(),
                 elimina);
        // Every row is ticked and three Yes answers queued, enough for the notes case; the click
        // goes through QTest::mouseClick, and a disabled Qt widget receives no mouse events, so in
        // the other rows the click does nothing.
        g->marcarTodas(true);
        guion.respuestas = {Respuesta::Si, Respuesta::Si, Respuesta::Si};
        QTest::mouseClick(eliminar, Qt::LeftButton);
        // Notes 7 and 12 annulled here, note 9 (sent) waiting for its annulment to travel.
        QCOMPARE(
            consultar("SELECT count(*) FROM nve_nota_venta WHERE nve_estado IN ('NU','AP')")[0]
                .entero(),
            elimina ? 3 : 0);
        QCOMPARE(guion.mensajes.isEmpty(), !elimina);
    }

    // "Imprimir" prints each ticked note once, in the list's order: here to PDF files
    // in the documents folder, which the message names.
    void imprimirLasNotasMarcadas() {
        QTemporaryDir documentos;
        guion.documentos = documentos.path();
        // The print options are saved with ImpresoraPdf before the viewer is built.
        GuardarOpcionesImpresion({ImpresoraPdf, 1});
        IdTablaParametrica = 10;
        SysVisor visor;
        Lista* g = grilla(&visor);
        // Confirms rows 0 and 2 are notes 7 and 12 before ticking them.
        QCOMPARE(columna(g, 1), (QStringList{QStringLiteral("7"), QStringLiteral("9"),
                                             QStringLiteral("12")}));
        g->setMarcada(0, true);
        g->setMarcada(2, true);
        pulsar(&visor, "cmdImprimir");
        QCOMPARE(guion.mensajes.size(), 1);
        // One message lists every file, each path after a carriage return, in grid order: note 7,
        // then note 12, nothing for the unticked note 9.
        QCOMPARE(guion.mensajes[0].texto,
                 QStringLiteral("SE GUARDARON LAS NOTAS DE VENTA EN:\r") +
                     documentos.filePath(QStringLiteral("NOTA DE VENTA 7.pdf")) + u'\r' +
                     documentos.filePath(QStringLiteral("NOTA DE VENTA 12.pdf")));
        // Exactly two files, so no note was printed twice.
        QCOMPARE(QDir(documentos.path()).entryList(QDir::Files).size(), 2);
    }

    // A refused query is said once, where the user acted, and the error log keeps
    // what the database said and the statement it refused.
    void consultaRechazadaSeInformaUnaVezConElErrorDeLaBase() {
        UsuarioActual = QStringLiteral("jperez");
        // Adds an eighth grid field whose column does not exist in nve_nota_venta, so the viewer's
        // own SELECT is refused by the database with error 1054.
        ConexionLocal.ejecutar(QStringLiteral(
            "INSERT INTO sys_tabla_parametrica_mov (tpa_id,tpm_orden,tpm_nombre_campo,"
            "tpm_titulo_campo,tpm_tipo_dato,tpm_cantidad_decimal,tpm_tipo_control,"
            "tpm_longitud_control,tpm_graba_del_control,tpm_muestra_grilla_visualizacion) "
            "VALUES (10,8,'nve_no_existe','Nada','T',0,'text',900,'texto','SI')"));
        IdTablaParametrica = 10;
        SysVisor visor;
        // The refusal is reported once, while the viewer is built, and not again by later steps.
        QCOMPARE(guion.mensajes.size(), 1);
        const QString texto = guion.mensajes[0].texto;
        // What it means, in Spanish; the driver's words and the statement go to the log.
        QCOMPARE(texto, QStringLiteral("SE PRODUJO EL SIGUIENTE ERROR !!!\rDESCRIPCION: LA BASE DE "
                                       "DATOS RECHAZO LA OPERACION (ERROR 1054); AVISE AL "
                                       "ADMINISTRADOR\rNUMERO: 1054\rSE GENERO REGISTRO DE ERROR "
                                       "AUTOMATICAMENTE"));
        QVERIFY(guion.mensajes[0].texto.endsWith(
            QStringLiteral("\rNUMERO: 1054\rSE GENERO REGISTRO DE ERROR AUTOMATICAMENTE")));
        // The error log row names the screen, the error number and a description holding the
        // driver's text and the refused statement after " | SQL: ".
        const RecordSet error =
            consultar("SELECT err_formulario,err_numero,err_descripcion FROM sys_error");
        QCOMPARE(error.cantidad(), 1);
        QCOMPARE(error[0].texto(), QStringLiteral("SysVisor"));
        QCOMPARE(error[1].entero(), 1054);
        const QString descripcion = error[2].texto();
        QVERIFY2(descripcion.contains(QStringLiteral("]Unknown column nve_no_existe")) &&
                     descripcion.contains(QStringLiteral(" | SQL: SELECT nve_id,nve_fecha,")) &&
                     descripcion.contains(QStringLiteral("nve_no_existe FROM nve_nota_venta")),
                 qPrintable(descripcion));
        // After the refusal the grid is left empty.
        QCOMPARE(grilla(&visor)->filas(), 0);
    }

    void chkMarcaTodasYLasNuevasFilas() {
        IdTablaParametrica = 10;
        SysVisor visor;
        auto* chk = prueba::Control<QCheckBox>(&visor, QStringLiteral("Chk"));
        // Clicking "Chk" ticks every row.
        chk->click();
        Lista* g = grilla(&visor);
        QVERIFY(g->marcada(0) && g->marcada(1) && g->marcada(2));
        // After a refresh the refilled rows are still ticked, so the check box applies to rows
        // loaded later too.
        pulsar(&visor, "cmdActualizar");
        QVERIFY(g->marcada(0) && g->marcada(2));
    }

    void verFichaAbreElEditorPorCadaMarcada() {
        // Table 30 holds two customer types, 1 and 3, ordered by tcp_id.
        IdTablaParametrica = 30;
        SysVisor visor;
        Lista* g = grilla(&visor);
        QCOMPARE(g->filas(), 2);
        g->marcarTodas(true);
        QStringList vistos;
        // "Ficha" does not return while its editors are open, so they are driven from a 10 ms
        // timer: each tick looks for an open SysNuevo, waits for its record to load, reads the
        // name and rejects the editor, which lets the next ticked row's editor open.
        QTimer espia;
        connect(&espia, &QTimer::timeout, [&] {
            if (auto* editor = prueba::Pantalla<SysNuevo>(QStringLiteral("SysNuevo"))) {
                QTest::qWait(80); // the record loads 50 ms after opening
                vistos << prueba::Control<QLineEdit>(editor, QStringLiteral("tcp_nombre"))->text();
                editor->reject();
            }
        });
        espia.start(10);
        pulsar(&visor, "cmdFicha");
        // One editor per ticked row, in grid order, each loaded with its own record.
        QCOMPARE(vistos,
                 (QStringList{QStringLiteral("PERSONA NATURAL"), QStringLiteral("EMPRESA")}));
        // Opening existing records leaves new-record mode off.
        QVERIFY(!ModoNuevo);
    }

    void nuevoConLlaveDeContador() {
        // Table 30's counter row holds 2 in aut_indice_en_tabla, 5 in aut_indice_en_espera and a
        // step of 2.
        IdTablaParametrica = 30;
        IdAutoincremento = 30;
        ModoNuevo = true;
        SysNuevo editor(QStringLiteral("mae_tipo_cliente"), QString(),
                        QStringLiteral("Tipos de cliente"));
        auto* llave = prueba::Control<QLineEdit>(&editor, QStringLiteral("tcp_id"));
        // A key taken from the counter shows "Automático" and cannot be typed into.
        QCOMPARE(llave->text(), QStringLiteral("Automático"));
        QVERIFY(llave->isReadOnly());
        // Two decimals (tpm_cantidad_decimal 2) start the empty discount at "0,00", with a comma
        // as decimal separator.
        QCOMPARE(prueba::Control<QLineEdit>(&editor, QStringLiteral("tcp_descuento"))->text(),
                 QStringLiteral("0,00"));
        // The required name is empty: nothing is written.
        QVERIFY(!editor.grabar());
        QCOMPARE(guion.mensajes.last().texto,
                 QStringLiteral("IMPOSIBLE GRABAR. REVISE LOS DATOS !!!\r\nNO OLVIDE QUE "
                                "LOS TEXTOS EN NEGRITA SON REQUERIDOS"));
        // Still two rows: a refused save writes nothing.
        QCOMPARE(consultar("SELECT count(*) FROM mae_tipo_cliente")[0].entero(), 2);

        // The quote and ampersand in the name must survive the INSERT; the discount typed with a
        // decimal comma is stored as 12.5.
        prueba::Control<QLineEdit>(&editor, QStringLiteral("tcp_nombre"))
            ->setText(QStringLiteral("O'Brien & Cía"));
        prueba::Control<QLineEdit>(&editor, QStringLiteral("tcp_descuento"))
            ->setText(QStringLiteral("12,5"));
        QVERIFY(editor.grabar());
        // The counter update is the last statement of the save, after the row is written; it adds
        // the step of 2 to both columns.
        QCOMPARE(
            SentenciaSQL,
            QStringLiteral("UPDATE sys_autoincremento SET aut_indice_en_tabla=aut_indice_en_tabla+"
                           "aut_numero_incremento, aut_indice_en_espera=aut_indice_en_espera+"
                           "aut_numero_incremento WHERE tpa_id=30"));
        // The new record's key is the waiting value 5.
        const RecordSet nuevo =
            consultar("SELECT tcp_nombre,tcp_descuento FROM mae_tipo_cliente WHERE tcp_id=5");
        QCOMPARE(nuevo.cantidad(), 1);
        QCOMPARE(nuevo[0].texto(), QStringLiteral("O'Brien & Cía"));
        QCOMPARE(nuevo[1].numero(), 12.5);
        const RecordSet contador =
            consultar("SELECT aut_indice_en_tabla,aut_indice_en_espera FROM sys_autoincremento");
        // After the save 2+2 = 4 and 5+2 = 7.
        QCOMPARE(contador[0].entero(), 4);
        QCOMPARE(contador[1].entero(), 7);
    }

    void editarBloqueaLaLlaveYLaUsaSoloEnElWhere() {
        IdTablaParametrica = 30;
        ModoNuevo = false;
        // The filter names the record by a quoted key with a trailing space.
        SysNuevo editor(QStringLiteral("mae_tipo_cliente"), QStringLiteral("tcp_id='3' "),
                        QStringLiteral("Tipos"));
        editor.show();
        // The record is read a moment after the editor opens, so the case waits before reading
        // fields.
        QTest::qWait(100);
        auto* llave = prueba::Control<QLineEdit>(&editor, QStringLiteral("tcp_id"));
        QCOMPARE(llave->text(), QStringLiteral("3"));
        // In edit mode the key field is read-only as well.
        QVERIFY(llave->isReadOnly());
        // The stored 2.5 is shown with the field's two decimals and a comma.
        QCOMPARE(prueba::Control<QLineEdit>(&editor, QStringLiteral("tcp_descuento"))->text(),
                 QStringLiteral("2,50"));
        prueba::Control<QLineEdit>(&editor, QStringLiteral("tcp_nombre"))
            ->setText(QStringLiteral("EMPRESA GRANDE"));
        QVERIFY(editor.grabar());
        // The SET list leaves out the key, numbers are written unquoted with a dot, and the WHERE
        // carries the key's value without the quotes of the filter passed in.
        QCOMPARE(SentenciaSQL,
                 QStringLiteral("UPDATE mae_tipo_cliente SET tcp_nombre='EMPRESA GRANDE',"
                                "tcp_descuento=2.5 WHERE tcp_id=3"));
        QCOMPARE(consultar("SELECT tcp_nombre FROM mae_tipo_cliente WHERE tcp_id=3")[0].texto(),
                 QStringLiteral("EMPRESA GRANDE"));
    }

    // A save before the record was read (the screen reads it a moment after it opens)
    // writes nothing and says so, then shows the record; a record gone meanwhile is said
    // too.  Neither is reported as saved.
    void grabarAntesDeLeerElRegistro() {
        IdTablaParametrica = 30;
        ModoNuevo = false;
        {
            SysNuevo editor(QStringLiteral("mae_tipo_cliente"), QStringLiteral("tcp_id='3' "),
                            QStringLiteral("Tipos"));
            editor.show();
            // Saving right after show, before the delayed read, is refused; the key field then
            // holds 3, so the record was read at that point and the user can review it and save
            // again.
            QVERIFY(!editor.grabar());
            QCOMPARE(guion.mensajes.last().texto,
                     QStringLiteral("EL REGISTRO AUN NO SE HABIA LEIDO: REVISELO Y GRABE DE "
                                    "NUEVO !!!"));
            QCOMPARE(prueba::Control<QLineEdit>(&editor, QStringLiteral("tcp_id"))->text(),
                     QStringLiteral("3"));
            // The record is deleted behind the editor's back; the next save finds it gone and
            // writes nothing.
            ConexionLocal.ejecutar(QStringLiteral("DELETE FROM mae_tipo_cliente WHERE tcp_id=3"));
            QVERIFY(!editor.grabar());
            QCOMPARE(guion.mensajes.last().texto,
                     QStringLiteral("EL REGISTRO YA NO EXISTE, NO SE GRABO NADA !!!"));
        }
        // This editor is never shown and its record no longer exists; after the wait the save
        // reports the record could not be read.
        SysNuevo editor(QStringLiteral("mae_tipo_cliente"), QStringLiteral("tcp_id='3' "),
                        QStringLiteral("Tipos"));
        QTest::qWait(100);
        QVERIFY(!editor.grabar());
        QCOMPARE(guion.mensajes.last().texto,
                 QStringLiteral("NO SE PUDO LEER EL REGISTRO, NO SE GRABO NADA !!!"));
        // Neither refused save recreated the deleted record.
        QCOMPARE(consultar("SELECT count(*) FROM mae_tipo_cliente WHERE tcp_id=3")[0].entero(), 0);
    }

    void duplicadoExcluyeAlPropioRegistro() {
        IdTablaParametrica = 30;
        ModoNuevo = false;
        SysNuevo editor(QStringLiteral("mae_tipo_cliente"), QStringLiteral("tcp_id='3' "),
                        QStringLiteral("Tipos"));
        editor.show();
        // Focus and Tab only behave as in normal use when the editor is the active window, so the
        // case waits for activation.
        QApplication::setActiveWindow(&editor);
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        QTest::qWait(100);
        auto* nombre = prueba::Control<QLineEdit>(&editor, QStringLiteral("tcp_nombre"));
        auto* descuento = prueba::Control<QLineEdit>(&editor, QStringLiteral("tcp_descuento"));
        nombre->setFocus();
        QTest::keyClick(nombre, Qt::Key_Tab); // its own value: accepted
        QVERIFY(descuento->hasFocus());
        QVERIFY(guion.mensajes.isEmpty());
        nombre->setFocus();
        nombre->setText(QStringLiteral("PERSONA NATURAL"));
        QTest::keyClick(nombre, Qt::Key_Return); // another record's value: refused
        // The refused field keeps the focus with its text selected for retyping.
        QVERIFY(nombre->hasFocus());
        QCOMPARE(nombre->selectedText(), QStringLiteral("PERSONA NATURAL"));
        QCOMPARE(guion.mensajes.size(), 1);
        QCOMPARE(guion.mensajes[0].texto,
                 QStringLiteral("YA EXISTE UN REGISTRO CON ESTE VALOR !!!"));
        QCOMPARE(guion.mensajes[0].icono, Icono::Critico);
        // The duplicate query looks for the typed value in other records only, excluding the open
        // one by its key.
        QVERIFY(SentenciaSQL.endsWith(
            QStringLiteral("WHERE tcp_nombre='PERSONA NATURAL' and tcp_id<>'3' ")));
        // A required field left empty is refused too, and text fields go upper case.
        nombre->setText(QString());
        QTest::keyClick(nombre, Qt::Key_Tab);
        QCOMPARE(guion.mensajes.last().texto,
                 QStringLiteral("ESTE CAMPO DEBE CONTENER UN DATO !!!"));
        nombre->setText(QStringLiteral("mayorista"));
        QTest::keyClick(nombre, Qt::Key_Tab);
        // Text fields are turned to upper case when left.
        QCOMPARE(nombre->text(), QStringLiteral("MAYORISTA"));
        // "Salir" can always be clicked.
        nombre->setFocus();
        nombre->setText(QString());
        // Counts the messages so far: clicking "Salir" with the required name empty must add none
        // and still close the editor.
        const int vistos = guion.mensajes.size();
        QTest::mouseClick(prueba::Control<QPushButton>(&editor, QStringLiteral("cmdSalir")),
                          Qt::LeftButton);
        QCOMPARE(guion.mensajes.size(), vistos);
        QVERIFY(!editor.isVisible());
    }

    void geometriaDeCincoCampos() {
        // The first list acts as label widths and the second as control widths: the first label
        // ends at the widest label (1200) plus 255, so its left is 1200 + 255 − 800; controls
        // start at the widest label plus 510; the frame is the widest control (3000) plus the
        // widest label plus 795; rows lie 345 apart from 255, so the fifth is at 255 + 4·345; the
        // form height adds the last argument 375 to topBotones.
        const GeometriaFicha g = CalcularGeometria({800, 1200, 600, 900, 1000},
                                                   {1500, 3000, 900, 1200, 2000}, 1100, 375);
        QCOMPARE(g.altoMarco, 2235);
        QCOMPARE(g.topBotones, 3380);
        QCOMPARE(g.topFilas.back(), 255 + 4 * 345);
        QCOMPARE(g.leftEtiquetas[0], 1200 + 255 - 800);
        QCOMPARE(g.leftControles, 1200 + 510);
        QCOMPARE(g.anchoMarco, 3000 + 795 + 1200);
        QCOMPARE(g.anchoFormulario, g.anchoMarco + 1095);
        QCOMPARE(g.leftSalir, 1170);
        QCOMPARE(g.altoFormulario, 3380 + 375 + 800);
    }

    void rut_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valido");
        // Weighting 30686957 right to left by 2,3,4,5,6,7,2,3 gives 14+15+36+30+48+42+0+9 = 194;
        // 194 mod 11 = 7 and 11−7 = 4, the digit given, so "-5" fails.
        QTest::newRow("con guion") << "30686957-4" << true;
        QTest::newRow("digito errado") << "30686957-5" << false;
        // For 20987654 the weighted sum is 199; 199 mod 11 = 1 and 11−1 = 10, written K, accepted
        // in either case and with or without the hyphen, while a numeric digit glued to the body
        // is refused.
        QTest::newRow("k minuscula") << "20987654-k" << true;
        QTest::newRow("K sin guion") << "20987654K" << true;
        QTest::newRow("digito pegado al cuerpo") << "306869574" << false;
        // The dotted form is refused by RutValido.
        QTest::newRow("con puntos") << "30.686.957-4" << false;
        QTest::newRow("vacio") << "" << false;
        // The nine-digit body 123456789 sums to 174; 174 mod 11 = 9 and 11−9 = 2.
        QTest::newRow("nueve digitos") << "123456789-2" << true;
        QTest::newRow("demo") << "76345120-8" << true;
    }
    void rut() {
        QFETCH(QString, texto);
        QFETCH(bool, valido);
        QCOMPARE(RutValido(texto), valido);
        // Valida_Rut takes body and digit separately; these three checks do not depend on the data
        // row and run once per row.
        QVERIFY(Valida_Rut(QStringLiteral("0"), QStringLiteral("0")));
        QVERIFY(Valida_Rut(QStringLiteral("30.686"), QStringLiteral("7")));
        QVERIFY(!Valida_Rut(QStringLiteral("30686957"), QStringLiteral("44")));
    }

    void sentenciasDeBusqueda() {
        const QString campos = QStringLiteral("nve_id,nve_total");
        const QString tablas = QStringLiteral("nve_nota_venta");
        // With neither relation nor criteria the statement has no WHERE.
        QCOMPARE(ConstruirBusqueda(campos, tablas, QString(), {}),
                 QStringLiteral("SELECT nve_id,nve_total FROM nve_nota_venta"));
        const QString rel = QStringLiteral("nve_nota_venta.cli_id=mae_clientes.cli_id");
        QCOMPARE(ConstruirBusqueda(campos, tablas, rel, {}),
                 QStringLiteral("SELECT nve_id,nve_total FROM nve_nota_venta WHERE ") + rel);
        // Builds a Criterio from field, operator index, first and second value and type letter,
        // with the sign taken from SignoOperador.
        auto criterio = [](const char* campo, int op, const char* c1, const char* c2,
                           const char* tipo) {
            return Criterio{QString::fromUtf8(campo), op,
                            SignoOperador(op),        QString::fromUtf8(c1),
                            QString::fromUtf8(c2),    QString::fromUtf8(tipo)};
        };
        // Operator 3 gives '>' and a number typed with a decimal comma is written unquoted with a
        // dot: "1500,5" becomes 1500.5.
        QCOMPARE(ConstruirBusqueda(campos, tablas, QString(),
                                   {criterio("nve_nota_venta.nve_total", 3, "1500,5", "", "N")}),
                 QStringLiteral("SELECT nve_id,nve_total FROM nve_nota_venta WHERE "
                                "nve_nota_venta.nve_total>1500.5"));
        // Criteria follow the relation, joined by "and"; the operator 0 criterion with no values
        // adds nothing; operator 7 is BETWEEN, with day-month-year dates rewritten as quoted
        // year.month.day; operator 8 on text is LIKE with % on both sides.
        QCOMPARE(ConstruirBusqueda(
                     campos, tablas, rel,
                     {criterio("nve_nota_venta.nve_fecha", 7, "01-01-2024", "31-01-2024", "F"),
                      criterio("nve_nota_venta.nve_dia", 0, "", "", ""),
                      criterio("nve_nota_venta.nve_observacion", 8, "ABC", "", "T")}),
                 QStringLiteral("SELECT nve_id,nve_total FROM nve_nota_venta WHERE ") + rel +
                     QStringLiteral(
                         " and nve_nota_venta.nve_fecha BETWEEN '2024.01.01' and '2024.01.31' and "
                         "nve_nota_venta.nve_observacion LIKE '%ABC%'"));
        QCOMPARE(
            ConstruirBusqueda(campos, tablas, QString(), {criterio("t.c", 2, "O'H\\", "", "T")}),
            QStringLiteral("SELECT nve_id,nve_total FROM nve_nota_venta WHERE t.c<>'O''H\\\\'"));
        // The operators offered depend on the control type: 3 for a combobox, 8 for a date picker,
        // and the list for text ends with "9.- QUE CONTENGA"; "TEXT" in upper case is matched too.
        QCOMPARE(OperadoresPara(QStringLiteral("combobox")).size(), 3);
        QCOMPARE(OperadoresPara(QStringLiteral("TEXT")).last(), QStringLiteral("9.- QUE CONTENGA"));
        QCOMPARE(OperadoresPara(QStringLiteral("datepiker")).size(), 8);
    }

    void buscarDesdeElVisor() {
        IdTablaParametrica = 10;
        SysVisor visor;
        QTimer espia;
        int vistas = 0;
        // "Buscar" does not return while the search screen is open, so a 10 ms timer drives it;
        // vistas makes the body run only on the first tick that finds the screen.
        connect(&espia, &QTimer::timeout, [&] {
            auto* buscador = prueba::Pantalla<SysBuscar>(QStringLiteral("SysBuscar"));
            if (!buscador || vistas++)
                return;
            QCOMPARE(buscador->windowTitle(), QStringLiteral("Buscador Notas de Venta"));
            auto* consulta =
                prueba::Control<QPlainTextEdit>(buscador, QStringLiteral("txtConsulta"));
            auto* devueltos = prueba::Control<QLineEdit>(buscador, QStringLiteral("txtDevuelto"));
            // The search starts from the viewer's fields, tables and join, without the viewer's
            // own WHERE on nve_estado or its ORDER BY.
            QCOMPARE(consulta->toPlainText(),
                     QStringLiteral(
                         "SELECT nve_id,nve_fecha,mae_clientes.cli_nombre,ven_id,nve_dia,nve_total,"
                         "nve_observacion FROM nve_nota_venta,mae_clientes WHERE "
                         "nve_nota_venta.cli_id=mae_clientes.cli_id"));
            // The returned-count field follows the matching notes: three here, one after the
            // criterion.
            QCOMPARE(devueltos->text(), QStringLiteral("3,000"));
            // "Observación" contains a quote: the criterion finds it.
            auto* lista = prueba::Control<Lista>(buscador, QStringLiteral("LvBuscar"));
            // Row 6 of the field list is the seventh field, nve_observacion; operator index 8 is
            // the contains operator, which yields LIKE.
            lista->seleccionarFila(6);
            prueba::Control<QComboBox>(buscador, QStringLiteral("CbOperador"))->setCurrentIndex(8);
            auto* valor = prueba::Control<QLineEdit>(buscador, QStringLiteral("txtCriterio1"));
            // The value box is visible once a field is chosen, unless the screen itself is not
            // visible.
            QVERIFY(valor->isVisible() || !buscador->isVisible());
            valor->setText(QStringLiteral("o'hig"));
            buscador->agregarCriterio();
            // The typed value keeps its case and its quote is doubled inside the LIKE.
            QVERIFY(consulta->toPlainText().endsWith(
                QStringLiteral("nve_observacion LIKE '%o''hig%'")));
            QCOMPARE(devueltos->text(), QStringLiteral("1,000"));
            // Running the search returns control to the viewer, which shows the result.
            prueba::Control<QPushButton>(buscador, QStringLiteral("cmdBuscar"))->click();
        });
        espia.start(10);
        pulsar(&visor, "cmdBuscar");
        QCOMPARE(vistas, 1);
        Lista* g = grilla(&visor);
        // Only note 9 matched, and BusquedaActiva is false again once the result is shown.
        QCOMPARE(columna(g, 1), QStringList{QStringLiteral("9")});
        QVERIFY(!BusquedaActiva);
        // Refreshing drops the search and reloads all three notes.
        pulsar(&visor, "cmdActualizar");
        QCOMPARE(g->filas(), 3);
    }

    void siguienteAutoincremento() {
        // SiguienteAutoincremento gives the waiting value of the counter row for IdAutoincremento:
        // 5 for table 30, and 0 when no row exists, as for 77.
        IdAutoincremento = 30;
        QCOMPARE(SiguienteAutoincremento(), 5);
        IdAutoincremento = 77;
        QCOMPARE(SiguienteAutoincremento(), 0);
        // FormatoDecimales builds a number format for n decimals: 0 gives "#,##0", 1 gives
        // "#,##0.0", 3 gives "#,##0.##0".
        QCOMPARE(FormatoDecimales(1), QStringLiteral("#,##0.0"));
        QCOMPARE(FormatoDecimales(3), QStringLiteral("#,##0.##0"));
        QCOMPARE(FormatoDecimales(0), QStringLiteral("#,##0"));
    }
};

QTEST_MAIN(TstParametrico)
#include "tst_parametrico.moc"
