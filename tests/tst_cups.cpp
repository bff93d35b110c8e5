// Printing to real print queues, from the screens: run by impresion_cups.sh, which
// starts a print service of its own with PDF printers ("Mostrador", the default;
// "Bodega"; "Rechaza", whose quota is spent, so that the service refuses every print)
// and says where their files and their page log are.  What a queue received is read
// back from there.
#include "basedatos.h"
#include "data/acceso.h"
#include "data/parametros.h"
#include "formatos/formatos.h"
#include "entornoguion.h"
#include "lists/lista.h"
#include "notas.h"
#include "pantallas.h"
#include "parametric/metadatos.h"
#include "parametric/sysvisor.h"
#include "sales/frmopcionesimpresion.h"
#include "sales/notasenvisor.h"
#include "sales/opcionesimpresion.h"
#include "sales/nvenotaventa.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>

namespace {
const QStringList local = {
    QStringLiteral(
        "INSERT INTO mae_clientes (cli_id,cli_rut,cli_nombre,cli_direccion,cli_ciudad,cli_activo,"
        "lpr_id) VALUES (1,'76345120-8','COMERCIAL O''HIGGINS','CALLE \\\\ 1','ÑUÑOA','1',0)"),
    QStringLiteral(
        "INSERT INTO mae_productos (pro_codigo_plu,pro_codigo_barra,pro_nombre_producto,"
        "pro_precio_fiscal,pro_activo,pro_entradas_bodega) VALUES "
        "(1001,'7801','ACEITE',1000,1,100),(1002,'7802','ARROZ',1390,1,100)"),
    QStringLiteral(
        "INSERT INTO nve_nota_venta (nve_id,wst_id,nve_fecha,nve_hora,ven_id,cli_id,nve_estado,"
        "nve_total,nve_enviado,nve_observacion,nve_dia) VALUES "
        "(201,3,'2026-12-01','10:00:00',1,1,'ED',6170,'NO','LLAMAR A DON JOSÉ','LUNES'),"
        "(202,3,'2026-12-02','11:00:00',1,1,'ED',2780,'NO','','MARTES'),"
        "(203,3,'2026-12-03','12:00:00',1,1,'PF',1390,'SI','','JUEVES')"),
    QStringLiteral(
        "INSERT INTO nve_nota_venta_mov (nve_id,pro_codigo_plu,pro_descripcion,pro_stock,"
        "nvm_plista,nvm_cantidad,nvm_descuento,nvm_total,wst_id) VALUES "
        "(201,1001,'ACEITE',100,1000,2,0,2000,3),(201,1002,'ARROZ',100,1390,3,0,4170,3),"
        "(202,1002,'ARROZ',100,1390,2,0,2780,3),(203,1002,'ARROZ',100,1390,1,0,1390,3)"),
};

QString salida() {
    return qEnvironmentVariable("CORVELLA_CUPS_SALIDA");
}

// The page log's lines: "<queue> <user> <job> [<time>] total <pages x copies> ...".
QStringList lineasDelRegistro() {
    QFile registro(qEnvironmentVariable("CORVELLA_CUPS_PAGINAS"));
    if (!registro.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(registro.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

int ejecutar(const QString& programa, const QStringList& argumentos) {
    return QProcess::execute(programa, argumentos);
}

// The jobs the print service holds and has not printed.
QString pendientes() {
    QProcess p;
    p.start(QStringLiteral("lpstat"), {QStringLiteral("-o")});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The text of each page of a PDF file.
QStringList paginas(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                          QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    QStringList texto = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    if (!texto.isEmpty() && texto.last().trimmed().isEmpty())
        texto.removeLast();
    for (QString& t : texto)
        t = t.simplified();
    return texto;
}

// What one print put through a queue.
struct Recibido {
    QString cola;
    int hojas = 0;      // pages times copies, as the queue counted them
    QStringList texto;  // each page of the document the queue received
    QStringList salida; // each page the printer put out (as the PDF printer writes it:
                        // its text is drawn, not readable as text, but each page tells
                        // which page of the document it is)
};
} // namespace

class TstCups : public QObject {
    Q_OBJECT
    EntornoGuion guion;
    QTemporaryDir documentos;
    qsizetype registrados_ = 0;
    QStringList archivos_;

    // Waits for the next print the service finishes, and reads what it wrote.
    Recibido siguienteImpresion() {
        Recibido r;
        [&] {
            QTRY_VERIFY_WITH_TIMEOUT(lineasDelRegistro().size() > registrados_, 60000);
            const QString linea = lineasDelRegistro().at(registrados_++);
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("^(\\S+) \\S+ (\\d+) .* total (\\d+) "))
                    .match(linea);
            QVERIFY2(m.hasMatch(), qPrintable(linea));
            r.cola = m.captured(1);
            r.hojas = m.captured(3).toInt();
            r.texto = paginas(QDir(qEnvironmentVariable("CORVELLA_CUPS_TRABAJOS"))
                                  .filePath(QStringLiteral("d%1-001").arg(m.captured(2).toInt(), 5, 10,
                                                                          QLatin1Char('0'))));
            QTRY_VERIFY_WITH_TIMEOUT(nuevoArchivo().size() == 1, 30000);
            const QString archivo = nuevoArchivo().front();
            archivos_ << archivo;
            QTRY_VERIFY_WITH_TIMEOUT(
                (r.salida = paginas(QDir(salida()).filePath(archivo))).size() == r.hojas, 10000);
            // Copies whole and in order: the document's pages, then again.
            for (int i = 0; i < r.salida.size(); ++i)
                QCOMPARE(r.salida[i], r.salida[i % r.texto.size()]);
        }();
        return r;
    }
    QStringList nuevoArchivo() const {
        QStringList nuevos = QDir(salida()).entryList(QDir::Files);
        for (const QString& visto : archivos_)
            nuevos.removeAll(visto);
        return nuevos;
    }
    // Nothing more reached any queue.
    void nadaMas() {
        QTest::qWait(1500);
        QCOMPARE(lineasDelRegistro().size(), registrados_);
        QCOMPARE(pendientes(), QString());
    }

    QString ultimoMensaje() const {
        return guion.mensajes.isEmpty() ? QString() : guion.mensajes.last().texto;
    }

    // Acts on the print options screen as soon as it opens (it is modal).
    template <typename Accion> void alAbrirseLasOpciones(Accion accion) {
        auto* reloj = new QTimer(this);
        connect(reloj, &QTimer::timeout, this, [reloj, accion] {
            if (auto* o = prueba::Pantalla<FrmOpcionesImpresion>(QStringLiteral("frmOpcionesImpresion"))) {
                reloj->deleteLater();
                reloj->stop();
                accion(o);
            }
        });
        reloj->start(20);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(!salida().isEmpty(), "run by impresion_cups.sh");
        EstablecerEntorno(&guion);
        EstablecerRegional({});
        NumeroWorkstation = 3;
        TituloSistema = QStringLiteral("CORVELLA");
        RegistrarNotasEnVisor();
        prueba::ConectarLocal();
        prueba::Restablecer(ConexionLocal, local + prueba::VisorDeNotas());
        registrados_ = lineasDelRegistro().size();
    }
    void init() {
        guion.reiniciar();
        guion.documentos = documentos.path();
    }
    void cleanup() {
        prueba::CerrarPantallas();
    }

    // F7 on a saved note prints it at once, with the workstation's copies, to the
    // system's default printer while none was chosen; the editor stays open.
    void f7ImprimeLaNotaGrabada() {
        GuardarOpcionesImpresion({QString(), 3});
        NVENotaVenta* editor = prueba::AbrirNota(201);
        QTest::keyClick(editor, Qt::Key_F7);
        QCOMPARE(guion.mensajes.size(), 0);
        const Recibido r = siguienteImpresion();
        QCOMPARE(r.cola, QStringLiteral("Mostrador"));
        QCOMPARE(r.hojas, 3);
        QCOMPARE(r.texto.size(), 1);
        for (const char* visto : {"NOTA DE VENTA N° 201", "COMERCIAL O'HIGGINS", "RUT 76345120-8",
                                  "ACEITE", "ARROZ", "TOTAL NOTA $ 6.170", "LLAMAR A DON JOSÉ",
                                  "Página 1 de 1"})
            QVERIFY2(r.texto[0].contains(QString::fromUtf8(visto)), visto);
        QVERIFY(editor->isVisible());
        nadaMas();
    }

    // A changed note is saved first (asked), then printed as saved, and the editor
    // closes as after "Grabar"; answered No, nothing is saved and nothing printed.
    void f7GrabaAntesDeImprimir() {
        GuardarOpcionesImpresion({QStringLiteral("Bodega"), 1});
        NVENotaVenta* editor = prueba::AbrirNota(202);
        auto* observacion = prueba::Control<QLineEdit>(editor, QStringLiteral("txtObservacion"));
        observacion->setText(QStringLiteral("ENTREGAR ANTES DE LAS 9"));
        guion.respuestas = {Respuesta::No};
        QTest::keyClick(editor, Qt::Key_F7);
        QCOMPARE(ultimoMensaje(), QStringLiteral("LA NOTA DE VENTA SE DEBE GRABAR ANTES DE IMPRIMIR. "
                                                 "¿GRABAR E IMPRIMIR?"));
        QVERIFY(editor->isVisible());
        nadaMas();
        QCOMPARE(ConexionLocal
                     .consultar(QStringLiteral(
                         "SELECT nve_observacion FROM nve_nota_venta WHERE nve_id=202"))[0]
                     .texto(),
                 QString());
        QPointer<NVENotaVenta> abierto = editor;
        QTest::keyClick(editor, Qt::Key_F7); // answered Yes
        QCOMPARE(guion.mensajes.size(), 2);
        QCOMPARE(ConexionLocal
                     .consultar(QStringLiteral(
                         "SELECT nve_observacion FROM nve_nota_venta WHERE nve_id=202"))[0]
                     .texto(),
                 QStringLiteral("ENTREGAR ANTES DE LAS 9"));
        const Recibido r = siguienteImpresion();
        QCOMPARE(r.cola, QStringLiteral("Bodega"));
        QCOMPARE(r.hojas, 1);
        QCOMPARE(r.texto.size(), 1);
        QVERIFY2(r.texto[0].contains(QStringLiteral("NOTA DE VENTA N° 202")), qPrintable(r.texto[0]));
        QVERIFY(r.texto[0].contains(QStringLiteral("ENTREGAR ANTES DE LAS 9")));
        QTRY_VERIFY(abierto.isNull() || !abierto->isVisible());
        nadaMas();
    }

    // The viewer prints every ticked note once, in the list's order, in one print with
    // the workstation's copies.
    void elVisorImprimeLasMarcadas() {
        GuardarOpcionesImpresion({QStringLiteral("Mostrador"), 2});
        IdTablaParametrica = 10;
        SysVisor visor;
        auto* g = prueba::Control<Lista>(&visor, QStringLiteral("LvGrilla"));
        QCOMPARE(g->filas(), 3);
        g->setMarcada(2, true);
        g->setMarcada(0, true);
        prueba::Control<QPushButton>(&visor, QStringLiteral("cmdImprimir"))->click();
        QCOMPARE(guion.mensajes.size(), 0);
        const Recibido r = siguienteImpresion();
        QCOMPARE(r.cola, QStringLiteral("Mostrador"));
        QCOMPARE(r.hojas, 4);
        QCOMPARE(r.texto.size(), 2);
        QVERIFY(r.texto[0].contains(QStringLiteral("NOTA DE VENTA N° 201")));
        QVERIFY(r.texto[1].contains(QStringLiteral("NOTA DE VENTA N° 203 — ENVIADA A BODEGA")));
        nadaMas();
    }

    // What stands in the way is said, and nothing reaches a queue.
    void loQueImpideImprimir_data() {
        QTest::addColumn<QString>("impresora");
        QTest::addColumn<QStringList>("antes");   // commands that set the case up
        QTest::addColumn<QStringList>("despues"); // and that set it back
        QTest::addColumn<QString>("mensaje");
        const QString noSeImprimio =
            QStringLiteral(": NO SE IMPRIMIO. REVISE LA IMPRESORA O ELIJA OTRA EN OPCIONES DE "
                           "IMPRESION");
        QTest::newRow("detenida") << QStringLiteral("Bodega")
                                  << QStringList{QStringLiteral("cupsdisable -r PAPEL_ATASCADO Bodega")}
                                  << QStringList{QStringLiteral("cupsenable Bodega")}
                                  << QStringLiteral("LA IMPRESORA Bodega ESTA DETENIDA (PAPEL_ATASCADO)") +
                                         noSeImprimio;
        QTest::newRow("no recibe trabajos")
            << QStringLiteral("Bodega") << QStringList{QStringLiteral("cupsreject Bodega")}
            << QStringList{QStringLiteral("cupsaccept Bodega")}
            << QStringLiteral("LA IMPRESORA Bodega NO ESTA RECIBIENDO TRABAJOS") + noSeImprimio;
        QTest::newRow("el servicio la rechaza")
            << QStringLiteral("Rechaza") << QStringList{} << QStringList{}
            << QStringLiteral("LA IMPRESORA Rechaza NO RECIBIO LA IMPRESION (Quota limit reached.)") +
                   noSeImprimio;
        QTest::newRow("ya no existe")
            << QStringLiteral("Pasillo")
            << QStringList{QStringLiteral("lpadmin -p Pasillo -E -v cups-pdf:/ 2>/dev/null"),
                           QStringLiteral("lpadmin -x Pasillo")}
            << QStringList{} << QStringLiteral("LA IMPRESORA Pasillo NO EXISTE EN ESTE EQUIPO");
    }
    void loQueImpideImprimir() {
        QFETCH(QString, impresora);
        QFETCH(QStringList, antes);
        QFETCH(QStringList, despues);
        QFETCH(QString, mensaje);
        GuardarOpcionesImpresion({impresora, 2});
        for (const QString& orden : antes)
            QCOMPARE(ejecutar(QStringLiteral("sh"), {QStringLiteral("-c"), orden}), 0);
        NVENotaVenta* editor = prueba::AbrirNota(201);
        QTest::keyClick(editor, Qt::Key_F7);
        for (const QString& orden : despues)
            ejecutar(QStringLiteral("sh"), {QStringLiteral("-c"), orden});
        QCOMPARE(guion.mensajes.size(), 1);
        QCOMPARE(guion.mensajes[0].texto, mensaje);
        QCOMPARE(guion.mensajes[0].icono, Icono::Critico);
        nadaMas();
    }

    // The options screen lists the system's printers and keeps the choice in the
    // workstation's database; a new start of the program shows it chosen.
    void opcionesTrasReiniciar() {
        GuardarOpcionesImpresion({QString(), 1});
        IdTablaParametrica = 10;
        SysVisor visor;
        visor.show();
        QApplication::setActiveWindow(&visor);
        QVERIFY(QTest::qWaitForWindowActive(&visor));
        bool vista = false;
        alAbrirseLasOpciones([&](FrmOpcionesImpresion* o) {
            auto* impresora = prueba::Control<QComboBox>(o, QStringLiteral("CbImpresora"));
            QStringList nombres;
            for (int i = 0; i < impresora->count(); ++i)
                nombres << impresora->itemText(i);
            QCOMPARE(nombres.first(), QStringLiteral("Predeterminada del sistema (Mostrador)"));
            for (const QString& cola : {QStringLiteral("Bodega"), QStringLiteral("Mostrador"),
                                        QStringLiteral("Rechaza")})
                QVERIFY2(nombres.contains(cola), qPrintable(nombres.join(u',')));
            QVERIFY(nombres.last().startsWith(QStringLiteral("PDF")));
            vista = prueba::Control<QLabel>(o, QStringLiteral("lblVista"))->text() ==
                    QStringLiteral("Vista previa de la nota de venta N° 203");
            impresora->setCurrentIndex(impresora->findText(QStringLiteral("Bodega")));
            prueba::Control<QSpinBox>(o, QStringLiteral("txtCopias"))->setValue(4);
            QTest::keyClick(o, Qt::Key_F4);
        });
        QTest::keyClick(&visor, Qt::Key_F8);
        QVERIFY(vista);
        QCOMPARE(LeerOpcionesImpresion().impresora, QStringLiteral("Bodega"));

        QProcess otra;
        otra.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--opciones")});
        QVERIFY(otra.waitForFinished(60000));
        QCOMPARE(QString::fromUtf8(otra.readAllStandardOutput()).trimmed(),
                 QStringLiteral("Bodega|4"));
    }

    // On a system with no printer at all, the first print opens the options saying
    // why; with "PDF" chosen the note goes to the documents folder, and the salesperson
    // is told where.
    void sinImpresorasAbreLasOpciones() {
        for (const char* cola : {"Mostrador", "Bodega", "Rechaza"})
            QCOMPARE(ejecutar(QStringLiteral("lpadmin"), {QStringLiteral("-x"), QString::fromLatin1(cola)}), 0);
        GuardarOpcionesImpresion({QString(), 2});
        NVENotaVenta* editor = prueba::AbrirNota(201);
        QString aviso;
        alAbrirseLasOpciones([&](FrmOpcionesImpresion* o) {
            aviso = prueba::Control<QLabel>(o, QStringLiteral("lblAviso"))->text();
            auto* impresora = prueba::Control<QComboBox>(o, QStringLiteral("CbImpresora"));
            QCOMPARE(impresora->count(), 1);
            QTest::keyClick(o, Qt::Key_F4);
        });
        QTest::keyClick(editor, Qt::Key_F7);
        QCOMPARE(aviso, QStringLiteral("NO HAY NINGUNA IMPRESORA EN ESTE EQUIPO: ELIJA PDF PARA "
                                   "GUARDAR LAS NOTAS COMO ARCHIVOS"));
        const QString pdf = documentos.filePath(QStringLiteral("NOTA DE VENTA 201.pdf"));
        QCOMPARE(ultimoMensaje(), QStringLiteral("SE GUARDO LA NOTA DE VENTA EN:\r") + pdf);
        QVERIFY(paginas(pdf).value(0).contains(QStringLiteral("NOTA DE VENTA N° 201")));
        QCOMPARE(LeerOpcionesImpresion().impresora, ImpresoraPdf);
    }
};

// With --opciones: a new start of the program, which opens the print options and
// writes what they show chosen ("printer|copies").
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (app.arguments().value(1) == u"--opciones") {
        EntornoGuion guion;
        EstablecerEntorno(&guion);
        EstablecerRegional({});
        prueba::ConectarLocal();
        FrmOpcionesImpresion opciones(nullptr, LeerOpcionesImpresion(), std::nullopt);
        const auto* impresora = prueba::Control<QComboBox>(&opciones, QStringLiteral("CbImpresora"));
        const auto* copias = prueba::Control<QSpinBox>(&opciones, QStringLiteral("txtCopias"));
        QTextStream(stdout) << impresora->currentText() << u'|' << copias->value() << Qt::endl;
        return 0;
    }
    TstCups prueba;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&prueba, argc, argv);
}
#include "tst_cups.moc"
