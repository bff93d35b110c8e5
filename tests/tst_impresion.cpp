// The printed copy of a sales note, read back from the PDF the printing path writes
// (pdftotext, from poppler-utils): what a customer would hold.
#include "basedatos.h"
#include "data/acceso.h"
#include "data/parametros.h"
#include "entornoguion.h"
#include "formatos/formatos.h"
#include "sales/impresion.h"
#include "sales/notaimpresa.h"
#include "sales/notaventa.h"
#include "sales/opcionesimpresion.h"

#include <QDir>
#include <QImage>
#include <QScopeGuard>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QStringList local = {
    QStringLiteral("INSERT INTO mae_vendedores (ven_id,ven_rut,ven_nombre) VALUES "
                   "(1,'13456789-9','JUAN PÉREZ SOTO')"),
    QStringLiteral("INSERT INTO mae_clientes (cli_id,cli_rut,cli_nombre,cli_direccion,cli_ciudad) "
                   "VALUES (6,'76998001-6','HOTEL BAHÍA AZUL LTDA','AV. PERÚ 1120','VIÑA DEL MAR')"),
    QStringLiteral(
        "INSERT INTO nve_nota_venta (nve_id,wst_id,nve_fecha,nve_hora,ven_id,cli_id,nve_estado,"
        "nve_total,nve_enviado,nve_observacion,nve_dia) VALUES "
        "(7,3,'2026-12-13','10:30:15',1,6,'ED',1234567,'NO','ENTREGAR EN \"O''HIGGINS\" \\\\ "
        "BODEGA 2 😀','MIERCOLES'),"
        "(8,3,'2026-12-13','11:00:00',1,6,'PF',990,'SI','','LUNES'),"
        "(9,3,'2026-12-13','11:30:00',1,6,'NU',990,'NO','','LUNES'),"
        "(10,3,'2026-12-13','12:00:00',1,6,'ED',0,'NO','LARGA','VIERNES')"),
    QStringLiteral(
        "INSERT INTO nve_nota_venta_mov (nve_id,pro_codigo_plu,pro_descripcion,pro_stock,"
        "nvm_plista,nvm_cantidad,nvm_descuento,nvm_total,wst_id) VALUES "
        "(7,1002,'ARROZ GRADO 1 GRANO LARGO 1 KG',648,1390,3,0,4170,3),"
        "(7,1023,'GALLETAS DE VINO 170 G, DESCRIPCION MAS LARGA QUE SU COLUMNA',148,1230397,1,"
        "2.5,1230397,3),"
        "(8,1009,'LECHE ENTERA',848,990,1,0,990,3),(9,1009,'LECHE ENTERA',848,990,1,0,990,3)"),
    // Note 10: enough lines for three pages.
    QStringLiteral("INSERT INTO nve_nota_venta_mov (nve_id,pro_codigo_plu,pro_descripcion,"
                   "nvm_plista,nvm_cantidad,nvm_total,wst_id) SELECT 10, 2000 + seq, "
                   "CONCAT('PRODUCTO NUMERO ',seq), 100, seq, 100 * seq, 3 FROM seq_1_to_110")};

// The text of each page of the PDF, laid out as on the page (or in the order it was
// drawn, rotated text included).
QStringList paginas(const QString& pdf, bool comoEnLaPagina = true) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            QStringList{QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")} +
                (comoEnLaPagina ? QStringList{QStringLiteral("-layout")} : QStringList{}));
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        qFatal("pdftotext failed: %s", p.readAllStandardError().constData());
    QStringList texto = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    if (!texto.isEmpty() && texto.last().trimmed().isEmpty())
        texto.removeLast();
    return texto;
}

// The text with every run of blanks and line ends made one blank.
QString plano(const QString& texto) {
    return texto.simplified();
}
} // namespace

class TstImpresion : public QObject {
    Q_OBJECT
    EntornoGuion guion;
    QTemporaryDir dir;

    QStringList imprimir(const std::vector<qint64>& numeros, bool comoEnLaPagina = true) {
        std::vector<NotaImpresa> notas;
        for (const qint64 n : numeros)
            notas.push_back(*LeerNotaImpresa(n));
        const QString pdf = dir.filePath(QStringLiteral("notas.pdf"));
        const QString error = ImprimirNotasEnPdf(notas, pdf);
        if (!error.isEmpty())
            qFatal("%s", qPrintable(error));
        return paginas(pdf, comoEnLaPagina);
    }

    // The first page of the printed note, rendered (pdftoppm) at `ppp` dots per inch.
    QImage pagina(const NotaImpresa& nota, int ppp) {
        const QString pdf = dir.filePath(QStringLiteral("imagen.pdf"));
        if (const QString error = ImprimirNotasEnPdf({nota}, pdf); !error.isEmpty())
            qFatal("%s", qPrintable(error));
        QProcess p;
        p.start(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QString::number(ppp), QStringLiteral("-png"),
                 QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("imagen"))});
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            qFatal("pdftoppm failed: %s", p.readAllStandardError().constData());
        return QImage(dir.filePath(QStringLiteral("imagen.png")));
    }
    // The dark dots on the note's first page.
    int tinta(const NotaImpresa& nota) {
        const QImage imagen = pagina(nota, 150);
        int oscuros = 0;
        for (int y = 0; y < imagen.height(); ++y)
            for (int x = 0; x < imagen.width(); ++x)
                oscuros += imagen.pixelColor(x, y).lightness() < 128 ? 1 : 0;
        return oscuros;
    }
    // Whether the middle of the note's page, printed and rendered, has red on it.
    bool rojoEnElCentro(qint64 numero) {
        const QImage imagen = pagina(*LeerNotaImpresa(numero), 30);
        int rojos = 0;
        for (int y = imagen.height() / 3; y < 2 * imagen.height() / 3; ++y)
            for (int x = imagen.width() / 4; x < 3 * imagen.width() / 4; ++x) {
                const QColor c = imagen.pixelColor(x, y);
                rojos += c.red() > 180 && c.green() < 170 && c.blue() < 170 ? 1 : 0;
            }
        return rojos > 100;
    }

private Q_SLOTS:
    void initTestCase() {
        // A print service that is not there: this machine's printers play no part.
        qputenv("CUPS_SERVER", dir.filePath(QStringLiteral("sin-servicio.sock")).toUtf8());
        EstablecerEntorno(&guion);
        EstablecerRegional({});
        TituloSistema = QStringLiteral("CORVELLA - NOTAS DE VENTA");
        prueba::ConectarLocal();
        prueba::Restablecer(ConexionLocal, local);
    }

    // Everything the copy must show, in the screens' formats.
    void laNotaImpresa() {
        const QStringList hojas = imprimir({7});
        QCOMPARE(hojas.size(), 1);
        const QString t = plano(hojas[0]);
        for (const char* visto :
             {"CORVELLA - NOTAS DE VENTA", "NOTA DE VENTA N° 7", "Estación 3", "13-12-2026",
              "10:30:15", "JUAN PÉREZ SOTO", "Cliente 6 - HOTEL BAHÍA AZUL LTDA", "RUT 76998001-6",
              "AV. PERÚ 1120, VIÑA DEL MAR", "1002", "ARROZ GRADO 1 GRANO LARGO 1 KG", "1.390",
              "4.170", "1.230.397", "2,50", "TOTAL NOTA $ 1.234.567", "Despacho MIERCOLES",
              "ENTREGAR EN \"O'HIGGINS\" \\ BODEGA 2", "Página 1 de 1"})
            QVERIFY2(t.contains(QString::fromUtf8(visto)), visto);
        // A description longer than its column goes on in the next line, whole.
        QVERIFY2(!t.contains(QStringLiteral("DESCRIPCION MAS LARGA QUE SU COLUMNA")) &&
                     t.contains(QRegularExpression(QStringLiteral(
                         "GALLETAS DE VINO 170 G, DESCRIPCION .* LARGA QUE SU COLUMNA"))),
                 qPrintable(hojas[0]));
        // The emoji prints: the page has more ink than the same note without it.  (Qt's
        // PDF engine maps no character beyond the Basic Multilingual Plane back to text,
        // so pdftotext cannot read it back; it is on the page.)
        NotaImpresa sinEmoji = *LeerNotaImpresa(7);
        QVERIFY(sinEmoji.observacion.endsWith(QStringLiteral(" 😀")));
        sinEmoji.observacion.chop(3);
        QVERIFY2(tinta(*LeerNotaImpresa(7)) > tinta(sinEmoji) + 20, "the emoji left no mark");
        QVERIFY(!t.contains(QStringLiteral("NULA")));
    }

    // How the note is paid, after its total: each method with its amount and its fields,
    // a card by its last four digits.
    void pagosImpresos() {
        const auto quitar = qScopeGuard([] {
            for (const char* tabla : {"sys_formas_pago", "sys_formas_pago_detalle",
                                      "nve_nota_venta_pago", "sys_formas_pago_detalle_mov"})
                ConexionLocal.ejecutar(QStringLiteral("DELETE FROM ") + QLatin1String(tabla));
        });
        for (const char* sql :
             {"INSERT INTO sys_formas_pago (fpa_id,fpa_nombre) VALUES (2,'CHEQUE'),(3,'TARJETA')",
              "INSERT INTO sys_formas_pago_detalle (fpa_id,fpd_id,fpd_etiqueta,fpd_tipo) VALUES "
              "(2,1,'Banco','L'),(2,2,'Número de cheque','E'),(2,4,'RUT del girador','R'),"
              "(3,1,'Últimos 4 dígitos','U'),(3,3,'Cuotas','E')",
              "INSERT INTO nve_nota_venta_pago (nve_id,pag_linea,fpa_id,pag_monto,wst_id) VALUES "
              "(7,1,2,1000000,3),(7,2,3,234567,3)",
              "INSERT INTO sys_formas_pago_detalle_mov (nve_id,pag_linea,fpd_id,fpm_valor,wst_id) "
              "VALUES (7,1,1,'BCI',3),(7,1,2,'0451',3),(7,1,4,'76.345.120-8',3),(7,2,1,'4242',3),"
              "(7,2,3,'3',3)"})
            ConexionLocal.ejecutar(QString::fromUtf8(sql));
        const QString t = plano(imprimir({7}).value(0));
        for (const char* visto :
             {"TOTAL NOTA $ 1.234.567", "Forma de pago:",
              "CHEQUE $ 1.000.000: Banco BCI, Número de cheque 0451, RUT del girador 76.345.120-8",
              "TARJETA $ 234.567: Últimos 4 dígitos 4242, Cuotas 3"})
            QVERIFY2(t.contains(QString::fromUtf8(visto)), qPrintable(t));
    }

    // Three pages: the heading and the column titles on each, "Página N de 3", every
    // line once, the total on the last.
    void notaDeTresPaginas() {
        const QStringList hojas = imprimir({10});
        QCOMPARE(hojas.size(), 3);
        QString todo;
        for (int i = 0; i < 3; ++i) {
            const QString t = plano(hojas[i]);
            QVERIFY(t.contains(QStringLiteral("NOTA DE VENTA N° 10")));
            QVERIFY(t.contains(QStringLiteral("Descripción")));
            QVERIFY(t.contains(QStringLiteral("Página %1 de 3").arg(i + 1)));
            QCOMPARE(t.contains(QStringLiteral("TOTAL NOTA")), i == 2);
            todo += t + u' ';
        }
        for (int n = 1; n <= 110; ++n)
            QCOMPARE(todo.count(QStringLiteral("PRODUCTO NUMERO %1 ").arg(n)), 1);
    }

    // A sent note says so; an annulled one has "NULA" across it.  Several notes in one
    // print: each from a page of its own, numbered on its own.
    void estadoDeLaNota() {
        const QStringList hojas = imprimir({8, 9});
        QCOMPARE(hojas.size(), 2);
        QVERIFY2(plano(hojas[0]).contains(QStringLiteral("NOTA DE VENTA N° 8 — ENVIADA A BODEGA")),
                 qPrintable(hojas[0]));
        QVERIFY(!hojas[0].contains(QStringLiteral("NULA")));
        QVERIFY(plano(hojas[1]).contains(QStringLiteral("NOTA DE VENTA N° 9 — NULA")));
        // "NULA" across the page (drawn as outlines, too large for text): red in the
        // middle of the page, where a valid note has none.
        QCOMPARE(rojoEnElCentro(9), true);
        QCOMPARE(rojoEnElCentro(8), false);
        QVERIFY(plano(hojas[1]).contains(QStringLiteral("Página 1 de 1")));
    }

    // The workstation's options: kept in its database, the copies within 1 to 9.
    void opcionesDeLaEstacion() {
        ConexionLocal.ejecutar(QStringLiteral("DELETE FROM sys_parametros WHERE par_id IN (400,401)"));
        OpcionesImpresion o = LeerOpcionesImpresion();
        QCOMPARE(o.impresora, QString());
        QCOMPARE(o.copias, 1);
        GuardarOpcionesImpresion({QStringLiteral("OFICINA 'VENTAS'"), 12});
        o = LeerOpcionesImpresion();
        QCOMPARE(o.impresora, QStringLiteral("OFICINA 'VENTAS'"));
        QCOMPARE(o.copias, 9);
        GuardarOpcionesImpresion({ImpresoraPdf, 0});
        QCOMPARE(LeerOpcionesImpresion().copias, 1);
    }

    // Copies kept as text that is out of range, or no number at all, print 1 to 9.
    void copiasGuardadasFueraDeRango_data() {
        QTest::addColumn<QString>("guardadas");
        QTest::addColumn<int>("copias");
        QTest::newRow("diez mil millones") << QStringLiteral("1e10") << 9;
        QTest::newRow("menos diez mil millones") << QStringLiteral("-1e10") << 1;
        QTest::newRow("doce") << QStringLiteral("12") << 9;
        QTest::newRow("cero") << QStringLiteral("0") << 1;
        QTest::newRow("tres") << QStringLiteral("3") << 3;
        QTest::newRow("texto") << QStringLiteral("TRES") << 1;
    }
    void copiasGuardadasFueraDeRango() {
        QFETCH(QString, guardadas);
        QFETCH(int, copias);
        ConexionLocal.ejecutar(
            QStringLiteral("DELETE FROM sys_parametros WHERE par_id IN (400,401)"));
        ConexionLocal.ejecutar(
            QStringLiteral("INSERT INTO sys_parametros (par_id,par_valor) VALUES (401,?)"),
            {guardadas});
        QCOMPARE(LeerOpcionesImpresion().copias, copias);
    }

    // The copy prints the note the editor shows: every line, also of a product or for a
    // customer no longer in the master tables, in the editor's order (by product code:
    // the table keeps no order of entry).
    void notaComoLaMuestraElEditor() {
        ConexionLocal.ejecutar(QStringLiteral(
            "INSERT INTO nve_nota_venta (nve_id,wst_id,nve_fecha,nve_hora,ven_id,cli_id,nve_estado,"
            "nve_total,nve_enviado,nve_observacion,nve_dia) VALUES "
            "(11,3,'2026-12-13','12:30:00',1,99,'ED',600,'NO','','LUNES')"));
        ConexionLocal.ejecutar(QStringLiteral(
            "INSERT INTO nve_nota_venta_mov (nve_id,pro_codigo_plu,pro_descripcion,nvm_plista,"
            "nvm_cantidad,nvm_total,wst_id) VALUES (11,3005,'QUINTO',100,1,100,3),"
            "(11,3001,'PRIMERO',100,3,300,3),(11,3003,'TERCERO',100,2,200,3)"));
        const auto borrar = qScopeGuard([] {
            ConexionLocal.ejecutar(QStringLiteral("DELETE FROM nve_nota_venta WHERE nve_id=11"));
            ConexionLocal.ejecutar(
                QStringLiteral("DELETE FROM nve_nota_venta_mov WHERE nve_id=11"));
        });
        const NotaGuardada editor = LeerNotaVenta(11);
        const std::optional<NotaImpresa> nota = LeerNotaImpresa(11);
        QVERIFY(nota.has_value());
        QCOMPARE(nota->cliente, QStringLiteral("99"));
        QCOMPARE(nota->nombre, QString());
        QCOMPARE(static_cast<qsizetype>(nota->lineas.size()), editor.lineas.cantidad());
        for (size_t f = 0; f < nota->lineas.size(); ++f)
            QCOMPARE(nota->lineas[f].codigo,
                     editor.lineas.campo(static_cast<qsizetype>(f), 0).texto());
        const QString pagina = plano(imprimir({11}).value(0));
        const qsizetype primero = pagina.indexOf(QStringLiteral("PRIMERO")),
                        tercero = pagina.indexOf(QStringLiteral("TERCERO")),
                        quinto = pagina.indexOf(QStringLiteral("QUINTO"));
        QVERIFY2(primero >= 0 && primero < tercero && tercero < quinto, qPrintable(pagina));
    }

    // With "PDF" each note goes to "NOTA DE VENTA <number>.pdf" in the documents folder,
    // and the salesperson is told where.
    void imprimirEnPdf() {
        // A user without a documents folder yet: it is made.
        QTemporaryDir carpeta;
        const QDir documentos(carpeta.filePath(QStringLiteral("Documentos")));
        guion.documentos = documentos.path();
        GuardarOpcionesImpresion({ImpresoraPdf, 2});
        const ResultadoImpresion r = ImprimirNotas({8, 7});
        QVERIFY2(r.impreso, qPrintable(r.mensaje));
        const QString siete = documentos.filePath(QStringLiteral("NOTA DE VENTA 7.pdf"));
        const QString ocho = documentos.filePath(QStringLiteral("NOTA DE VENTA 8.pdf"));
        QCOMPARE(r.mensaje,
                 QStringLiteral("SE GUARDARON LAS NOTAS DE VENTA EN:\r") + ocho + u'\r' + siete);
        QVERIFY(plano(paginas(siete).value(0)).contains(QStringLiteral("NOTA DE VENTA N° 7")));
        QCOMPARE(paginas(ocho).size(), 1);
    }

    // What stands in the way is said, and nothing is reported printed.
    void loQueImpideImprimir() {
        GuardarOpcionesImpresion({QStringLiteral("NO_EXISTE"), 1});
        ResultadoImpresion r = ImprimirNotas({7});
        QVERIFY(!r.impreso);
        QCOMPARE(r.mensaje, QStringLiteral("LA IMPRESORA NO_EXISTE NO EXISTE EN ESTE EQUIPO"));
        r = ImprimirNotas({7, 999});
        QVERIFY(!r.impreso);
        QCOMPARE(r.mensaje, QStringLiteral("LA NOTA DE VENTA N° 999 NO EXISTE"));
        // A documents folder that cannot be made: its parent is a file.
        QTemporaryDir documentos;
        QFile archivo(documentos.filePath(QStringLiteral("archivo")));
        QVERIFY(archivo.open(QIODevice::WriteOnly));
        archivo.close();
        guion.documentos = documentos.filePath(QStringLiteral("archivo/Documentos"));
        GuardarOpcionesImpresion({ImpresoraPdf, 1});
        r = ImprimirNotas({7});
        QVERIFY(!r.impreso);
        QVERIFY2(r.mensaje.startsWith(u"NO SE PUDO ESCRIBIR EL ARCHIVO "), qPrintable(r.mensaje));
        QVERIFY(QPrinterInfo::availablePrinterNames().isEmpty());
        GuardarOpcionesImpresion({QString(), 1});
        r = ImprimirNotas({7});
        QVERIFY(!r.impreso);
        QVERIFY(r.faltaImpresora);
        QCOMPARE(r.mensaje, QStringLiteral("NO HAY NINGUNA IMPRESORA EN ESTE EQUIPO: ELIJA PDF PARA "
                                   "GUARDAR LAS NOTAS COMO ARCHIVOS"));
    }

    // A full disk: said as such, and a copy saved there before is left whole.
    void discoLleno() {
        QTemporaryDir disco;
        if (QProcess::execute(QStringLiteral("mount"),
                              {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                               QStringLiteral("size=64k"), QStringLiteral("tmpfs"), disco.path()}) != 0)
            QSKIP("mounting a small disk needs root");
        const auto desmontar = qScopeGuard(
            [&] { QProcess::execute(QStringLiteral("umount"), {disco.path()}); });
        const QString pdf = QDir(disco.path()).filePath(QStringLiteral("NOTA DE VENTA 7.pdf"));
        QFile anterior(pdf);
        QVERIFY(anterior.open(QIODevice::WriteOnly));
        anterior.write("LA COPIA ANTERIOR");
        anterior.close();
        QFile relleno(QDir(disco.path()).filePath(QStringLiteral("relleno")));
        QVERIFY(relleno.open(QIODevice::WriteOnly));
        while (relleno.write(QByteArray(4096, 'x')) == 4096 && relleno.flush()) {
        }
        relleno.close();
        guion.documentos = disco.path();
        GuardarOpcionesImpresion({ImpresoraPdf, 1});
        const ResultadoImpresion r = ImprimirNotas({7});
        QVERIFY(!r.impreso);
        QCOMPARE(r.mensaje, QStringLiteral("NO HAY ESPACIO EN EL DISCO PARA GUARDAR EL ARCHIVO ") + pdf);
        QVERIFY(anterior.open(QIODevice::ReadOnly));
        QCOMPARE(anterior.readAll(), QByteArray("LA COPIA ANTERIOR"));
        QCOMPARE(QDir(disco.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    // A file that cannot be written is said, in Spanish.
    void archivoQueNoSePuedeEscribir() {
        QCOMPARE(ImprimirNotasEnPdf({*LeerNotaImpresa(7)}, QStringLiteral("/no/existe/nota.pdf")),
                 QStringLiteral("NO SE PUDO ESCRIBIR EL ARCHIVO /no/existe/nota.pdf"));
        QVERIFY(!LeerNotaImpresa(999).has_value());
    }
};

QTEST_MAIN(TstImpresion)
#include "tst_impresion.moc"
