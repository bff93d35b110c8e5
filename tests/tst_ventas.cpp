// Sales notes: arithmetic, the save, the editor, the lookup list and the product lookup.
#include "admin/perfiles.h"
#include "basedatos.h"
#include "data/acceso.h"
#include "data/origenes.h"
#include "data/parametros.h"
#include "data/sesion.h"
#include "entornoguion.h"
#include "formatos/formatos.h"
#include "libro.h"
#include "lists/lista.h"
#include "notas.h"
#include "pantallas.h"
#include "parametric/metadatos.h"
#include "parametric/sysvisor.h"
#include "sales/frmayuda.h"
#include "sales/frmayudaproductos.h"
#include "sales/notaventa.h"
#include "sales/nvenotaventa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
const QStringList fixture = {
    QStringLiteral(
        "INSERT INTO mae_clientes (cli_id,cli_rut,cli_nombre,cli_direccion,cli_ciudad,cli_activo,"
        "cli_rapel,cli_motivo_bloqueo,lpr_id) VALUES "
        "(1,'76345120-8','COMERCIAL LOS ANDES','AV. O''HIGGINS 1450','SANTIAGO','1',0,'',0),"
        "(2,'78123987-9','DISPAC','AV. ESPAÑA 2250','VALPARAÍSO','2',0,'DEUDA VENCIDA',0),"
        "(3,'15432876-9','LA ROSITA','COLO COLO 456','CONCEPCIÓN','0',0,'CERRO EL NEGOCIO',0),"
        "(4,'77412305-9','EL ÑANDÚ','PRAT 820','TEMUCO','1',1,'',0),"
        "(5,'12876543-3','DON JOSÉ','LOS AROMOS 35','RANCAGUA','1',0,'',1)"),
    // Balances: 1001 = 100, 1002 = 5 (min 10, critical 5), 1003 = 8, 1004 = 12, 1005 = 0.
    QStringLiteral(
        "INSERT INTO mae_productos "
        "(pro_codigo_plu,pro_codigo_barra,pro_nombre_producto,pro_precio_fiscal,"
        "pro_descto_general,pro_descto_rapel,pro_unidades_embalaje,pro_activo,pro_stock_minimo,"
        "pro_stock_critico,pro_entradas_bodega,pro_salidas_bodega,pro_entradas_sv,pro_salidas_sv) "
        "VALUES "
        "(1001,'7801','ACEITE MARAVILLA 1 LT',25,10,15,12,1,10,5,120,30,20,10),"
        "(1002,'7802','ARROZ GRADO 1',1390,5,10,10,1,10,5,5,0,0,0),"
        "(1003,'7803','AZUCAR BLANCA',1190,3,6,10,1,10,5,10,2,0,0),"
        "(1004,'7804','HARINA O''HIGGINS',1090,5,8,10,1,10,5,12,0,0,0),"
        "(1005,'7805','SAL DE MESA',450,2,4,25,1,10,5,0,0,0,0),"
        "(1006,'7806','CAFE RETIRADO',4990,3,5,12,0,10,5,50,0,0,0)"),
    QStringLiteral(
        "INSERT INTO mae_lista_precios_mov (lpr_id,pro_codigo_plu,lpm_precio) VALUES (1,1001,20)"),
};

// Reads a note's lines by number (%1) in a fixed column order, sorted by product code so row and
// column positions in the checks stay stable: field 3 is the list price, 4 the quantity, 5 the
// discount and 6 the line total.
const QString lineasSql =
    QStringLiteral("SELECT "
                   "pro_codigo_plu,pro_descripcion,pro_stock,nvm_plista,nvm_cantidad,nvm_descuento,"
                   "nvm_total,wst_id "
                   "FROM nve_nota_venta_mov WHERE nve_id=%1 ORDER BY pro_codigo_plu");
} // namespace

using namespace Qt::StringLiterals;

// Drives the sales editor, the save function and the lookups against a real local database that is
// reset before each test; user-facing messages are captured by the script environment instead of
// being shown, so tests read them from guion.mensajes and queue answers through guion.respuestas.
class TstVentas : public QObject {
    Q_OBJECT
    EntornoGuion guion;
    // The editor opened last by abrirEditor; every editor test goes through that helper.
    NVENotaVenta* editor = nullptr;

    // Shorthand for fetching a line edit by object name, the way every check below addresses a
    // screen's fields.
    QLineEdit* caja(QWidget* w, const char* nombre) {
        return prueba::Control<QLineEdit>(w, QString::fromLatin1(nombre));
    }
    // Types a value into a field of the editor and presses Enter, as a salesperson does.
    void escribir(const char* nombre, const QString& texto, QWidget* pantalla = nullptr) {
        // Without a screen the current editor is used; the lookup tests pass their own window.
        QLineEdit* c = caja(pantalla ? pantalla : editor, nombre);
        c->setFocus();
        // Selecting first makes the typed text replace what the field held, so a field can be
        // typed again after a refusal.
        c->selectAll();
        QTest::keyClicks(c, texto);
        // Enter is what runs the field's check in the editor, so each call meets the same messages
        // a salesperson would.
        QTest::keyClick(c, Qt::Key_Return);
    }
    // Note 7 of customer 1, being edited, with its line of rice and any other lines.
    static void notaSiete(const QString& otrasLineas = {}) {
        // The header carries total 4170, which is the one line's 3 × 1390, with seller 2 and
        // workstation 3.
        ConexionLocal.ejecutar(
            QStringLiteral("INSERT INTO nve_nota_venta "
                           "(nve_id,wst_id,nve_fecha,nve_hora,ven_id,cli_id,nve_estado,nve_total,"
                           "nve_enviado,nve_observacion,nve_dia) VALUES "
                           "(7,3,'2026-01-05','09:00:00',2,1,'ED',4170,'NO','ANTIGUA','JUEVES')"));
        // otrasLineas must start with a comma, since it is appended to the VALUES list after the
        // single rice line.
        ConexionLocal.ejecutar(QStringLiteral("INSERT INTO nve_nota_venta_mov VALUES "
                                              "(7,1002,'ARROZ GRADO 1',5,1390,3,0,4170,3)") +
                               otrasLineas);
    }
    void abrirEditor(bool nuevo, const QString& nota = QStringLiteral("0")) {
        // Set before the editor is built, so it starts in the chosen mode with that note number
        // ("0" for a new note).
        ModoNuevo = nuevo;
        IdNotaVentaFicha = nota;
        editor = new NVENotaVenta;
        editor->setAttribute(Qt::WA_DeleteOnClose);
        editor->show();
        QApplication::setActiveWindow(editor);
        // Focus checks later depend on the editor being the active window, so the test waits until
        // it is.
        QVERIFY(QTest::qWaitForWindowActive(editor));
    }
    // A line entered by code, quantity and discount, then "Ok".
    void linea(const QString& codigo, const QString& cantidad,
               const QString& descuento = QStringLiteral("0")) {
        // The product code, quantity and discount are each confirmed with Enter before Ok, the
        // order in which a salesperson fills them.
        escribir("txtPLU", codigo);
        escribir("txtCantidad", cantidad);
        escribir("txtDescuento", descuento);
        prueba::Control<QPushButton>(editor, QStringLiteral("cmdOK"))->click();
    }
    // Texts of all messages captured since the last reiniciar, used to assert exactly which
    // messages appeared and how many.
    QStringList textos() const { return guion.textos(); }

private Q_SLOTS:
    // Installs the capturing script once for the whole run; init only clears it.
    void initTestCase() { EstablecerEntorno(&guion); }
    void init() {
        // Every test starts from a fresh connection and the fixture rows, so no note, number or
        // line carries over between tests.
        prueba::ConectarLocal();
        prueba::Restablecer(ConexionLocal, fixture);
        // Empties the captured messages so each test sees only its own.
        guion.reiniciar();
        TituloSistema = QStringLiteral("CORVELLA PRUEBA");
        // Workstation 3 is what saved headers are expected to carry in wst_id.
        NumeroWorkstation = 3;
        // Seller 1 is the seller a repeated note is saved under, whatever seller the source note
        // had.
        IdVendedor = 1;
        // A salesperson: the discount limits hold.
        AccesosActuales.codigos.erase(CodigoOpcion(Opcion::DescuentoSinLimite));
        // While this flag is true the editor stays open after the lookup applies its lines, so
        // every test starts with it off.
        AyudaProductosAbierta = false;
    }
    void cleanup() { prueba::CerrarPantallas(); }

    // Rows trace TotalLineaNota: price × quantity, with the gross amount and the discount each
    // rounded half to even before the discount is subtracted.
    void redondeos_data() {
        QTest::addColumn<double>("precio");
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<double>("descuento");
        QTest::addColumn<double>("total");
        // 2,5 lies halfway, so it goes to the even 2; 3,5 goes to the even 4, which shows halves
        // are not always rounded up.
        QTest::newRow("bruto 2,5 -> 2") << 2.5 << 1.0 << 0.0 << 2.0;
        QTest::newRow("bruto 3,5 -> 4") << 3.5 << 1.0 << 0.0 << 4.0;
        // 25 × 1 = 25; 10 % of it is 2,5, rounded to the even 2; 25 − 2 = 23.
        QTest::newRow("10% de 25 -> 23") << 25.0 << 1.0 << 10.0 << 23.0;
        // No discount: 1390 × 3 = 4170 exactly, with nothing to round.
        QTest::newRow("descuento 0") << 1390.0 << 3.0 << 0.0 << 4170.0;
    }
    void redondeos() {
        QFETCH(double, precio);
        QFETCH(double, cantidad);
        QFETCH(double, descuento);
        QFETCH(double, total);
        QCOMPARE(TotalLineaNota(precio, cantidad, descuento), total);
    }

    void calculosDeLaAyuda() {
        // SumarRedondeado rounds the sum half to even: 0 + 2,5 → 2, and 2 + 1,5 = 3,5 → 4.
        QCOMPARE(SumarRedondeado(0.0, 2.5), 2.0);
        QCOMPARE(SumarRedondeado(2.0, 1.5), 4.0);
        // ColorSaldo(balance, minimum, critical): 5 at the critical 5 gives the first colour, 8
        // between critical and minimum the second, 12 above the minimum 10 the third.
        QCOMPARE(ColorSaldo(5, 10, 5), QColor(255, 0, 0));
        QCOMPARE(ColorSaldo(8, 10, 5), QColor(192, 192, 0));
        QCOMPARE(ColorSaldo(12, 10, 5), QColor(29, 149, 0));
        // LeerProductoLinea returns a product with its balance, 100 for 1001 as the fixture lists,
        // and nothing at all for an unknown code.
        const std::optional<ProductoLinea> aceite = LeerProductoLinea(u"1001"_s, 0);
        QVERIFY(aceite);
        QCOMPARE(aceite->saldo, 100.0);
        QVERIFY(!LeerProductoLinea(u"9999"_s, 0));
    }

    // Saves straight through GrabarNotaVenta, without the editor: a new note, a rewrite of it,
    // refused rewrites of closed notes and a rewrite of a number never saved.
    void grabarNuevaYRegrabar() {
        // Amounts arrive as display text, dot for thousands and comma for decimals: "4.193" is 23
        // + 4170 and "10,00" a ten percent discount.
        NotaVenta nota;
        nota.cliente = QStringLiteral("1");
        // The quote and the backslash must reach the column unchanged, as the check on
        // nve_observacion below requires.
        nota.observacion = QStringLiteral("ENTREGAR EN O'HIGGINS \\ BODEGA");
        nota.dia = QStringLiteral("MARTES");
        nota.total = QStringLiteral("4.193");
        nota.lineas = {{QStringLiteral("1001"), QStringLiteral("ACEITE"), QStringLiteral("100,00"),
                        QStringLiteral("25"), QStringLiteral("1"), QStringLiteral("10,00"),
                        QStringLiteral("23")},
                       {QStringLiteral("1002"), QStringLiteral("ARROZ"), QStringLiteral("5"),
                        QStringLiteral("1.390"), QStringLiteral("3"), QStringLiteral("0,00"),
                        QStringLiteral("4.170")}};
        // The returned value is the new note's number.
        QCOMPARE(GrabarNotaVenta(nota), 1); // an empty table starts at 1
        RecordSet cabecera = ConexionLocal.consultar(
            QStringLiteral("SELECT "
                           "wst_id,ven_id,cli_id,nve_estado,nve_total,nve_enviado,nve_observacion,"
                           "nve_dia,nve_fecha,nve_hora "
                           "FROM nve_nota_venta WHERE nve_id=1"));
        QCOMPARE(cabecera.cantidad(), 1);
        QCOMPARE(cabecera[QStringLiteral("nve_estado")].texto(), QStringLiteral("ED"));
        QCOMPARE(cabecera[QStringLiteral("nve_enviado")].texto(), QStringLiteral("NO"));
        QCOMPARE(cabecera[QStringLiteral("nve_observacion")].texto(), nota.observacion);
        // Date and time come from the script's clock (guion.ahora_), not the real one, so they can
        // be compared exactly.
        QCOMPARE(cabecera[QStringLiteral("nve_fecha")].fecha(), guion.ahora_.date());
        QCOMPARE(cabecera[QStringLiteral("nve_hora")].texto(), QStringLiteral("10:30:15"));
        QCOMPARE(cabecera[QStringLiteral("wst_id")].entero(), 3);
        const RecordSet suma = ConexionLocal.consultar(
            QStringLiteral("SELECT (SELECT sum(nvm_total) FROM nve_nota_venta_mov WHERE nve_id=1), "
                           "nve_total FROM nve_nota_venta WHERE nve_id=1"));
        // The header total must equal the sum of its saved line totals, 23 + 4170.
        QCOMPARE(suma[0].numero(), suma[1].numero());
        const RecordSet lineas = ConexionLocal.consultar(lineasSql.arg(1));
        QCOMPARE(lineas.cantidad(), 2);
        // Row 0 is 1001 (lines are ordered by code), whose "10,00" discount is stored as 10; row
        // 1's "1.390" price is stored as 1390.
        QCOMPARE(lineas.campo(0, 5).numero(), 10.0);
        QCOMPARE(lineas.campo(1, 3).numero(), 1390.0);

        // Saved again: one set of lines, the header's observation, total and day.
        nota.nueva = false;
        // Marking the note as existing and giving its number turns the next save into a rewrite of
        // note 1, not a new number.
        nota.numero = 1;
        nota.lineas.pop_back();
        nota.total = QStringLiteral("23");
        nota.dia = QStringLiteral("JUEVES");
        QCOMPARE(GrabarNotaVenta(nota), 1);
        QCOMPARE(ConexionLocal.consultar(lineasSql.arg(1)).cantidad(), 1);
        const QString cabeceraSql = QStringLiteral(
            "SELECT nve_estado,nve_enviado,nve_total,nve_dia FROM nve_nota_venta WHERE nve_id=1");
        RecordSet estado = ConexionLocal.consultar(cabeceraSql);
        QCOMPARE(estado[0].texto(), QStringLiteral("ED"));
        QCOMPARE(estado[2].entero(), 23);
        QCOMPARE(estado[3].texto(), QStringLiteral("JUEVES"));

        // Sent, annulled, or gone meanwhile: a save changes nothing and says why.
        const std::pair<const char*, const char*> cerradas[] = {
            {"PF", "LA NOTA YA FUE ENVIADA A BODEGA, NO SE PUEDE MODIFICAR !!!"},
            {"AP", "LA NOTA ESTA ANULADA, NO SE PUEDE MODIFICAR !!!"},
            {"NU", "LA NOTA ESTA ANULADA, NO SE PUEDE MODIFICAR !!!"}};
        // Empty lines, a zero total and another day: if a closed note were rewritten, the line
        // count, total or day checked below would change.
        nota.lineas.clear();
        nota.total = QStringLiteral("0");
        nota.dia = QStringLiteral("SABADO");
        for (const auto& [codigo, motivo] : cerradas) {
            // The UPDATE has no WHERE; note 1 is the only note, so it sets that note's state.
            ConexionLocal.ejecutar(QStringLiteral("UPDATE nve_nota_venta SET nve_estado='%1'")
                                       .arg(QLatin1String(codigo)));
            try {
                (void)GrabarNotaVenta(nota);
                // A save that returns instead of throwing fails the test, named by the state code.
                QFAIL(codigo);
            } catch (const Fallo& fallo) {
                QCOMPARE(fallo.numero(), FalloNotaCerrada);
                QCOMPARE(fallo.descripcion(), QString::fromUtf8(motivo));
            }
            // The refused save must not leave a transaction open on the shared connection, or
            // later statements would run inside it.
            QVERIFY(!ConexionLocal.enTransaccion());
            QCOMPARE(ConexionLocal.consultar(lineasSql.arg(1)).cantidad(), 1);
            estado = ConexionLocal.consultar(cabeceraSql);
            QCOMPARE(estado[0].texto(), QLatin1String(codigo));
            QCOMPARE(estado[2].entero(), 23);
            QCOMPARE(estado[3].texto(), QStringLiteral("JUEVES"));
        }
        // Number 2 was never saved, so a rewrite of it throws and writes no lines under 2.
        nota.numero = 2;
        QVERIFY_THROWS_EXCEPTION(Fallo, GrabarNotaVenta(nota));
        QCOMPARE(ConexionLocal.consultar(lineasSql.arg(2)).cantidad(), 0);
    }

    void grabarQueFallaNoDejaNadaAMedias() {
        NotaVenta nota;
        nota.cliente = QStringLiteral("1");
        nota.dia = QStringLiteral("LUNES");
        nota.total = QStringLiteral("23");
        // A description longer than the column: the line insert is refused.
        nota.lineas = {{QStringLiteral("1001"), QString(300, u'X'), QStringLiteral("100"),
                        QStringLiteral("25"), QStringLiteral("1"), QStringLiteral("10"),
                        QStringLiteral("23")}};
        // Finding neither a header nor a line afterwards, and no open transaction, shows the save
        // never keeps a header without its lines.
        QVERIFY_THROWS_EXCEPTION(Fallo, GrabarNotaVenta(nota));
        QCOMPARE(ConexionLocal.consultar(QStringLiteral("SELECT count(*) FROM nve_nota_venta"))[0]
                     .entero(),
                 0);
        QCOMPARE(
            ConexionLocal.consultar(QStringLiteral("SELECT count(*) FROM nve_nota_venta_mov"))[0]
                .entero(),
            0);
        QVERIFY(!ConexionLocal.enTransaccion());
    }

    // The workstation's database server closes the program's connection under a save
    // from the editor (as a restart does): at a statement of the transaction, at the
    // commit before it took, or after the commit took with only its answer lost.  "Grabar
    // [F4]" saves the note once, a new one under one number, and the editor closes as
    // after any save; nothing is said, nothing doubled or lost.
    void grabarTrasPerderLaConexionLocal_data() {
        // Each of the three failure points is run for a new note and for the existing note 7;
        // antesDe is the start of the statement at which the connection is killed, confirmada
        // whether the commit goes through first.
        QTest::addColumn<bool>("nueva");
        QTest::addColumn<QString>("antesDe");
        QTest::addColumn<bool>("confirmada");
        for (const bool nueva : {true, false}) {
            const QByteArray de = nueva ? "nueva: " : "existente: ";
            QTest::newRow(de + "lineas") << nueva << u"INSERT INTO nve_nota_venta_mov"_s << false;
            QTest::newRow(de + "confirmacion") << nueva << u"COMMIT"_s << false;
            QTest::newRow(de + "respuesta de la confirmacion") << nueva << u"COMMIT"_s << true;
        }
    }
    void grabarTrasPerderLaConexionLocal() {
        QFETCH(bool, nueva);
        QFETCH(QString, antesDe);
        QFETCH(bool, confirmada);
        notaSiete();
        abrirEditor(nueva, u"7"_s);
        if (nueva)
            escribir("txtID", u"1"_s);
        linea(u"1001"_s, u"2"_s);
        // Kills the program's own connection from a second connection through the server's KILL
        // CONNECTION, the way a server restart drops it.
        const auto matar = [] {
            const qint64 id = ConexionLocal.consultar(u"SELECT CONNECTION_ID()"_s)[0].entero();
            Conexion otra;
            otra.abrir(CadenaConexionLocal());
            otra.ejecutar(u"KILL CONNECTION %1"_s.arg(id));
        };
        // hecho makes the kill happen once; dentro keeps the hook from reacting to the COMMIT it
        // issues itself.
        bool hecho = false, dentro = false;
        EstablecerInterceptor([&](const Conexion& conexion, const QString& sentencia) {
            // Only the program's connection is watched, so statements of the killing connection
            // are ignored.
            if (&conexion != &ConexionLocal || hecho || dentro || !sentencia.startsWith(antesDe))
                return;
            hecho = true;
            if (!confirmada) {
                matar();
                return;
            }
            // The commit takes, and its answer never arrives.
            dentro = true;
            // The transaction is committed for real before the drop, then the lost-connection
            // error 2013 is thrown as if its answer never came, so the save must find out by
            // itself that the note is already stored.
            ConexionLocal.ejecutar(u"COMMIT"_s);
            matar();
            throw Fallo(2013, u"Lost connection to server during query"_s, u"08S01"_s);
        });
        // F4 on the editor is "Grabar"; with the hook still set, the save meets the dropped
        // connection.
        QTest::keyClick(editor, Qt::Key_F4);
        EstablecerInterceptor({});
        QVERIFY(hecho);
        QVERIFY2(guion.mensajes.isEmpty(), qPrintable(textos().join(u" | ")));
        QTRY_VERIFY(editor == nullptr || !editor->isVisible());
        RecordSet notas = ConexionLocal.consultar(
            u"SELECT nve_id,nve_total,(SELECT count(*) FROM nve_nota_venta_mov m WHERE "
            "m.nve_id=n.nve_id) FROM nve_nota_venta n ORDER BY nve_id"_s);
        // A new note must land once under 8 (7 is taken) with total 50 and one line; the existing
        // note 7 must hold 4170 + 50 and two lines, nothing doubled by a retry and nothing lost.
        QCOMPARE(notas.cantidad(), nueva ? 2 : 1);
        // Rows are ordered by id, so the last row is the note just saved.
        notas.ultimo();
        QCOMPARE(notas[0].entero(), nueva ? 8 : 7);
        QCOMPARE(notas[1].entero(), nueva ? 50 : 4170 + 50); // two of oil at 25
        QCOMPARE(notas[2].entero(), nueva ? 1 : 2);
    }

    // The commit of a new note takes, its answer is lost, and the server does not answer
    // the reconnection (still restarting), or answers it and drops again while the save
    // looks whether the commit took: F4 says that it is not known whether the note was
    // saved, and the note stays on screen.  F4 again once the server is back saves it as
    // that note, not a second one.
    void notaSinRespuestaConLaBaseCaidaNoSeDuplica_data() {
        // Either no server answers the reconnection, or it answers and the connection drops again
        // during the check of whether the commit took.
        QTest::addColumn<bool>("reconecta");
        QTest::newRow("sin servidor al reconectar") << false;
        QTest::newRow("cae otra vez al comprobar") << true;
    }
    void notaSinRespuestaConLaBaseCaidaNoSeDuplica() {
        QFETCH(bool, reconecta);
        abrirEditor(true);
        escribir("txtID", u"1"_s);
        linea(u"1001"_s, u"2"_s);
        // comprobando records that the check query was reached; the test then requires that
        // exactly in the reconnecting case.
        bool hecho = false, dentro = false, comprobando = false;
        const auto caer = [] {
            const qint64 id = ConexionLocal.consultar(u"SELECT CONNECTION_ID()"_s)[0].entero();
            Conexion otra;
            otra.abrir(CadenaConexionLocal());
            otra.ejecutar(u"KILL CONNECTION %1"_s.arg(id));
        };
        // Re-registers the local data source so new connections cannot reach the server;
        // RegistrarOrigenLocal restores it after F4.
        const auto lejos = [] {
            // The data source now leads nowhere: the server is away.
            QVERIFY(RegistrarOrigenDatos(OrigenLocal, u"127.0.0.9"_s, BaseLocal, DriverOdbc,
                                         u"Sistema "_s + OrigenLocal));
        };
        EstablecerInterceptor([&](const Conexion& conexion, const QString& sentencia) {
            if (&conexion != &ConexionLocal || dentro)
                return;
            // Once the commit has been lost, the count on nve_nota_venta by number is the save's
            // check of the commit, and that query is dropped too.
            if (hecho && reconecta && !comprobando &&
                sentencia.startsWith(u"SELECT count(*) FROM nve_nota_venta WHERE nve_id=")) {
                comprobando = dentro = true;
                caer();
                lejos();
                dentro = false;
                throw Fallo(2013, u"Lost connection to server during query"_s, u"08S01"_s);
            }
            // Only the first COMMIT on the program's connection is intercepted.
            if (hecho || sentencia != u"COMMIT")
                return;
            hecho = dentro = true;
            ConexionLocal.ejecutar(u"COMMIT"_s);
            caer();
            if (!reconecta)
                lejos();
            dentro = false;
            throw Fallo(2013, u"Lost connection to server during query"_s, u"08S01"_s);
        });
        QTest::keyClick(editor, Qt::Key_F4);
        EstablecerInterceptor({});
        QVERIFY(hecho);
        QCOMPARE(comprobando, reconecta);
        // Brings the data source back, so the checks and the second F4 reach the server again.
        QVERIFY(RegistrarOrigenLocal());
        QCOMPARE(guion.mensajes.size(), 1);
        // The single message must say the outcome is unknown and that the server does not answer,
        // without showing any SQL text.
        QVERIFY2(guion.mensajes[0].texto.contains(u"NO SE SABE SI LA NOTA QUEDO GRABADA") &&
                     guion.mensajes[0].texto.contains(u"EL SERVIDOR NO RESPONDE") &&
                     !guion.mensajes[0].texto.contains(u"SELECT"),
                 qPrintable(guion.mensajes[0].texto));
        QVERIFY(editor->isVisible());
        // Meanwhile the salesperson adds a line.
        linea(u"1002"_s, u"1"_s);
        QTest::keyClick(editor, Qt::Key_F4);
        // Still one message: the second save adds nothing to say.
        QCOMPARE(guion.mensajes.size(), 1);
        QTRY_VERIFY(editor == nullptr || !editor->isVisible());
        const RecordSet notas = ConexionLocal.consultar(
            u"SELECT nve_id,nve_total,(SELECT count(*) FROM nve_nota_venta_mov m WHERE "
            "m.nve_id=n.nve_id) FROM nve_nota_venta n"_s);
        // One note, not two: the second save writes the committed note again with both lines, 50
        // for two of oil at 25 plus 1390 for one of rice.
        QCOMPARE(notas.cantidad(), 1);
        QCOMPARE(notas[1].entero(), 50 + 1390);
        QCOMPARE(notas[2].entero(), 2);
    }

    // The list of notes opened after the workstation's database server closed the
    // program's connection: it is filled, nothing is said.
    void listaDeNotasTrasPerderLaConexionLocal() {
        // Runs the setup statements prueba::VisorDeNotas gives before the note exists.
        for (const QString& sentencia : prueba::VisorDeNotas())
            ConexionLocal.ejecutar(sentencia);
        notaSiete();
        // The connection is killed before the viewer opens, so the viewer's first query meets a
        // dead connection.
        const qint64 id = ConexionLocal.consultar(u"SELECT CONNECTION_ID()"_s)[0].entero();
        {
            Conexion otra;
            otra.abrir(CadenaConexionLocal());
            otra.ejecutar(u"KILL CONNECTION %1"_s.arg(id));
        }
        // SysVisor reads which parametric table to show from this global, so it is set before the
        // viewer is built.
        IdTablaParametrica = 10;
        SysVisor visor;
        QVERIFY2(guion.mensajes.isEmpty(), qPrintable(textos().join(u" | ")));
        auto* grilla = prueba::Control<Lista>(&visor, u"LvGrilla"_s);
        // One row holding note 7 in column 1, with no message: the dead connection never reached
        // the user.
        QCOMPARE(grilla->filas(), 1);
        QCOMPARE(grilla->texto(0, 1), u"7"_s);
    }

    void notaNuevaDesdeElTeclado() {
        abrirEditor(true);
        // A new note shows no number until it is saved, and its repeat button is hidden.
        QCOMPARE(prueba::Control<QLabel>(editor, QStringLiteral("LblNVenta"))->text(),
                 QStringLiteral("N° N.Venta : Automatico"));
        QVERIFY(
            !prueba::Control<QPushButton>(editor, QStringLiteral("cmdRepitePedido"))->isVisible());
        QCOMPARE(prueba::Control<QComboBox>(editor, QStringLiteral("CbDespacho"))->currentText(),
                 QStringLiteral("LUNES"));
        escribir("txtID", QStringLiteral("1"));
        // A valid customer id fills the name and moves the focus to the observation.
        QCOMPARE(caja(editor, "txtNombre")->text(), QStringLiteral("COMERCIAL LOS ANDES"));
        QVERIFY(caja(editor, "txtObservacion")->hasFocus());
        escribir("txtObservacion", QStringLiteral("llamar antes"));
        // The observation is kept upper case, whatever was typed.
        QCOMPARE(caja(editor, "txtObservacion")->text(), QStringLiteral("LLAMAR ANTES"));
        linea(QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral("10"));
        Lista* lineas = prueba::Control<Lista>(editor, QStringLiteral("LvDetalle"));
        QCOMPARE(lineas->filas(), 1);
        // 25 less 10 % gives 23; the discount column shows two decimals.
        QCOMPARE(lineas->texto(0, 6), QStringLiteral("23"));
        QCOMPARE(lineas->texto(0, 5), QStringLiteral("10,00"));
        QCOMPARE(caja(editor, "txtTotal")->text(), QStringLiteral("23"));
        // After Ok the focus returns to the product code for the next line.
        QVERIFY(caja(editor, "txtPLU")->hasFocus());
        // The same product again is merged into its line.
        escribir("txtPLU", QStringLiteral("1001"));
        QCOMPARE(guion.mensajes.last().texto,
                 QStringLiteral("PRODUCTO ESTA SOLICITADO EN ESTA NOTA DE VENTA !!!"));
        escribir("txtCantidad", QStringLiteral("3"));
        escribir("txtDescuento", QStringLiteral("0"));
        prueba::Control<QPushButton>(editor, QStringLiteral("cmdOK"))->click();
        QCOMPARE(lineas->filas(), 1);
        // Quantities add, 1 + 3 = 4, and the new discount of 0 applies to the merged line: 4 × 25
        // = 100.
        QCOMPARE(lineas->texto(0, 4), QStringLiteral("4"));
        QCOMPARE(lineas->texto(0, 6), QStringLiteral("100"));
        linea(QStringLiteral("1002"), QStringLiteral("2"));
        // 100 + 2 × 1390 = 2880, shown with a thousands dot.
        QCOMPARE(caja(editor, "txtTotal")->text(), QStringLiteral("2.880"));
        QTest::keyClick(caja(editor, "txtPLU"), Qt::Key_F4);
        QVERIFY(!editor->isVisible());
        // After the save the globals name note 1 in edit mode, so a reopen loads that note.
        QCOMPARE(IdNotaVentaFicha, QStringLiteral("1"));
        QVERIFY(!ModoNuevo);
        const RecordSet nota = ConexionLocal.consultar(QStringLiteral(
            "SELECT nve_total,nve_observacion,cli_id FROM nve_nota_venta WHERE nve_id=1"));
        QCOMPARE(nota[0].entero(), 2880);
        QCOMPARE(nota[1].texto(), QStringLiteral("LLAMAR ANTES"));
        QCOMPARE(ConexionLocal.consultar(lineasSql.arg(1)).cantidad(), 2);
    }

    // Rows left under the next numbers (a copy restored over a newer database leaves the
    // tables it does not hold as they were): a new note written in the editor takes a
    // number above all of them and carries none of them; they stay as they were.
    void notaNuevaNoTomaFilasQueNoEscribio() {
        // Leftover rows under numbers 1, 2 and 3 in the lines, payments and payment-detail tables,
        // with no header under any of them.
        for (const char* fila :
             {"INSERT INTO nve_nota_venta_mov (nve_id,pro_codigo_plu,nvm_cantidad,nvm_total,"
              "wst_id) VALUES (1,1003,9,9,3)",
              "INSERT INTO nve_nota_venta_pago (nve_id,pag_linea,fpa_id,pag_monto,wst_id) "
              "VALUES (2,1,1,500,3)",
              "INSERT INTO sys_formas_pago_detalle_mov (nve_id,pag_linea,fpd_id,fpm_valor,"
              "wst_id) VALUES (3,1,1,'BCI',3)"})
            ConexionLocal.ejecutar(QString::fromLatin1(fila));
        abrirEditor(true);
        escribir("txtID", u"1"_s);
        linea(u"1001"_s, u"2"_s);
        QTest::keyClick(caja(editor, "txtPLU"), Qt::Key_F4);
        QTRY_VERIFY(editor == nullptr || !editor->isVisible());
        // The new note takes 4, above every leftover number, not the 1 an empty header table alone
        // gives.
        QCOMPARE(IdNotaVentaFicha, u"4"_s);
        QCOMPARE(ConexionLocal.consultar(lineasSql.arg(4)).cantidad(), 1);
        // Note 4 has exactly its own line and no payments.
        QCOMPARE(LeerPagosNota(4).size(), size_t{0});
        // All three leftover rows are still there, none taken over or removed.
        QCOMPARE(ConexionLocal
                     .consultar(u"SELECT (SELECT count(*) FROM nve_nota_venta_mov WHERE nve_id<4)+"
                                "(SELECT count(*) FROM nve_nota_venta_pago)+(SELECT count(*) FROM "
                                "sys_formas_pago_detalle_mov)"_s)[0]
                     .entero(),
                 3);
    }

    // The observation takes as many characters as its column, an emoji counting once;
    // a paste that does not fit is cut between characters, never inside one, and the
    // note is saved with the observation exactly as shown.
    void observacionConCaracteresFueraDelPlanoBasico_data() {
        // The column takes 250 characters counted as code points; both test characters lie outside
        // the basic plane and take two UTF-16 units each.
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("pegado");
        QTest::addColumn<QString>("queda");
        const QString emoji = QStringLiteral("\U0001F600");
        const QString ideograma = QStringLiteral("\U0002000B");
        // 200 + 2 = 202 characters fit whole.
        QTest::newRow("cabe entero") << QString() << QString(200, u'A') + emoji + ideograma
                                     << QString(200, u'A') + emoji + ideograma;
        // 250 emoji fill the column exactly, though they are 500 UTF-16 units.
        QTest::newRow("doscientos cincuenta emojis")
            << QString() << emoji.repeated(250) << emoji.repeated(250);
        // 249 + 2 = 251, so the second emoji is dropped whole and the cut never splits a surrogate
        // pair.
        QTest::newRow("cortado entre caracteres")
            << QString() << QString(249, u'A') + emoji + emoji << QString(249, u'A') + emoji;
        // 248 + 3 = 251: the trailing ideograph is dropped, which keeps 250.
        QTest::newRow("pegado a una caja casi llena")
            << QString(248, u'B') << ideograma + emoji + ideograma
            << QString(248, u'B') + ideograma + emoji;
    }
    void observacionConCaracteresFueraDelPlanoBasico() {
        QFETCH(QString, antes);
        QFETCH(QString, pegado);
        QFETCH(QString, queda);
        abrirEditor(true);
        escribir("txtID", QStringLiteral("1"));
        QLineEdit* observacion = caja(editor, "txtObservacion");
        observacion->setText(antes);
        observacion->end(false);
        // Inserting at the end passes the field's length rule just as a paste does.
        observacion->insert(pegado); // what a paste does
        QCOMPARE(observacion->text(), queda);
        QTest::keyClick(observacion, Qt::Key_Return);
        linea(QStringLiteral("1001"), QStringLiteral("1"));
        QTest::keyClick(caja(editor, "txtPLU"), Qt::Key_F4);
        // No message at all: the observation fits its column as shown.
        QVERIFY(textos().isEmpty());
        const RecordSet nota = ConexionLocal.consultar(
            QStringLiteral("SELECT nve_observacion FROM nve_nota_venta WHERE nve_id=1"));
        QCOMPARE(nota.cantidad(), 1);
        QCOMPARE(nota[0].texto(), queda);
    }

    void clientesRechazados() {
        abrirEditor(true);
        // Customers 2 and 3 are refused with their stored reason after a "\r", as an information
        // message; an unknown id gets a critical message. The focus stays on the id every time,
        // and the name stays empty.
        escribir("txtID", QStringLiteral("2"));
        QCOMPARE(guion.mensajes.last().texto,
                 QStringLiteral("CLIENTE BLOQUEADO !!!\rDEUDA VENCIDA"));
        QCOMPARE(guion.mensajes.last().icono, Icono::Informacion);
        QVERIFY(caja(editor, "txtID")->hasFocus());
        escribir("txtID", QStringLiteral("3"));
        QCOMPARE(guion.mensajes.last().texto,
                 QStringLiteral("CLIENTE BLOQUEADO !!!\rCERRO EL NEGOCIO"));
        escribir("txtID", QStringLiteral("99"));
        QCOMPARE(guion.mensajes.last().texto, QStringLiteral("CLIENTE NO EXISTE !!!"));
        QCOMPARE(guion.mensajes.last().icono, Icono::Critico);
        QVERIFY(caja(editor, "txtID")->hasFocus());
        QCOMPARE(caja(editor, "txtNombre")->text(), QString());
    }

    // A query the database refuses while a field is checked (a lost connection, say)
    // is said once; the field keeps the focus and nothing else happens.
    void consultaRechazadaAlValidarSeDiceUnaVez_data() {
        QTest::addColumn<QByteArray>("campo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("rechazada"); // a part of the refused statement
        // Each row refuses one query met while a field is checked, chosen by a fragment of its
        // SQL: the customer read, the product read, the balance read and the price-list read.
        QTest::newRow("cliente") << QByteArray("txtID") << u"1"_s << u"SELECT cli_rut"_s;
        QTest::newRow("producto") << QByteArray("txtPLU") << u"1002"_s
                                  << u"SELECT pro_nombre_producto"_s;
        QTest::newRow("saldo") << QByteArray("txtPLU") << u"1002"_s << u"pro_entradas_bodega"_s;
        QTest::newRow("lista de precios") << QByteArray("txtPLU") << u"1002"_s << u"lpm_precio"_s;
    }
    void consultaRechazadaAlValidarSeDiceUnaVez() {
        QFETCH(QByteArray, campo);
        QFETCH(QString, valor);
        QFETCH(QString, rechazada);
        abrirEditor(true);
        // Product rows enter customer 1 first, so the product field is checked with a customer in
        // place.
        if (campo != "txtID")
            escribir("txtID", QStringLiteral("1"));
        // Only messages from the refused check are counted.
        guion.reiniciar();
        // The hook throws the lost-connection error for every statement containing the fragment,
        // not only the first.
        EstablecerInterceptor([&](const Conexion&, const QString& sentencia) {
            if (sentencia.contains(rechazada))
                throw Fallo(2013, QStringLiteral("Lost connection to server during query"),
                            QStringLiteral("HY000"));
        });
        escribir(campo.constData(), valor);
        EstablecerInterceptor({});
        // Exactly one message, the general one; the error's own text is neither shown nor
        // repeated.
        QCOMPARE(textos(), QStringList{u"NO SE PUEDE REALIZAR ESTA CONSULTA AL SERVIDOR"_s});
        QVERIFY(caja(editor, campo.constData())->hasFocus());
        // Typed again with the database back, the field is taken.
        guion.reiniciar();
        escribir(campo.constData(), valor);
        QVERIFY(textos().isEmpty());
        // Once accepted, the field hands the focus on.
        QVERIFY(!caja(editor, campo.constData())->hasFocus());
    }

    // "Grabar" while the customer cannot be read again (the workstation's database away):
    // said once, and the note stays on screen whole, its customer too; with the database
    // back, F4 saves it.
    void grabarSinPoderLeerElCliente() {
        abrirEditor(true);
        escribir("txtID", u"1"_s);
        linea(u"1001"_s, u"2"_s);
        guion.reiniciar();
        // Only the customer read that "Grabar" runs again is refused.
        EstablecerInterceptor([](const Conexion&, const QString& sentencia) {
            if (sentencia.startsWith(u"SELECT cli_rut"))
                throw Fallo(2013, u"Lost connection to server during query"_s, u"08S01"_s);
        });
        QTest::keyClick(editor, Qt::Key_F4);
        EstablecerInterceptor({});
        // One message, the screen keeps the customer read earlier, and nothing is stored.
        QCOMPARE(textos(), QStringList{u"NO SE PUEDE REALIZAR ESTA CONSULTA AL SERVIDOR"_s});
        QVERIFY(editor->isVisible());
        QCOMPARE(caja(editor, "txtRUT")->text(), u"76345120-8"_s);
        QCOMPARE(caja(editor, "txtNombre")->text(), u"COMERCIAL LOS ANDES"_s);
        QCOMPARE(caja(editor, "txtCiudad")->text(), u"SANTIAGO"_s);
        QCOMPARE(ConexionLocal.consultar(u"SELECT count(*) FROM nve_nota_venta"_s)[0].entero(), 0);
        guion.reiniciar();
        // The same F4 with the database back saves customer 1 with two of oil, 2 × 25 = 50.
        QTest::keyClick(editor, Qt::Key_F4);
        QVERIFY2(guion.mensajes.isEmpty(), qPrintable(textos().join(u" | ")));
        QTRY_VERIFY(editor == nullptr || !editor->isVisible());
        const RecordSet nota =
            ConexionLocal.consultar(u"SELECT cli_id,nve_total FROM nve_nota_venta"_s);
        QCOMPARE(nota.cantidad(), 1);
        QCOMPARE(nota[0].entero(), 1);
        QCOMPARE(nota[1].entero(), 50); // two of oil at 25
    }

    void productosYCantidades() {
        abrirEditor(true);
        escribir("txtID", QStringLiteral("1"));
        escribir("txtPLU", QStringLiteral("1006")); // not for sale
        // An inactive product is reported as unknown, and the focus stays on the code.
        QCOMPARE(guion.mensajes.last().texto, QStringLiteral("PRODUCTO NO EXISTE !!!"));
        QVERIFY(caja(editor, "txtPLU")->hasFocus());
        escribir("txtPLU", QStringLiteral("1002"));
        // 1002's balance of 5 shows with two decimals, its price 1390 with a thousands dot, and
        // its 10 units per pack.
        QCOMPARE(caja(editor, "txtStock")->text(), QStringLiteral("5,00"));
        QCOMPARE(caja(editor, "txtPLista")->text(), QStringLiteral("1.390"));
        QCOMPARE(caja(editor, "txtCantEmb")->text(), QStringLiteral("10"));
        // Zero counts as no quantity and is refused.
        escribir("txtCantidad", QStringLiteral("0"));
        QCOMPARE(guion.mensajes.last().texto, QStringLiteral("DEBE INGRESAR CANTIDAD !!!"));
        // 6 exceeds the balance of 5, so it is refused with the focus kept; exactly 5 passes next.
        escribir("txtCantidad", QStringLiteral("6"));
        QCOMPARE(guion.mensajes.last().texto, QStringLiteral("SALDO INSUFICIENTE PARA PEDIDO !!!"));
        QVERIFY(caja(editor, "txtCantidad")->hasFocus());
        escribir("txtCantidad", QStringLiteral("5"));
        escribir("txtDescuento", QStringLiteral("6")); // above the general limit of 5
        QCOMPARE(guion.mensajes.last().texto,
                 QStringLiteral("DESCUENTO NO AUTORIZADO A ESTE PRODUCTO !!!"));
        // A refused discount is reset to 0, not left as typed.
        QCOMPARE(caja(editor, "txtDescuento")->text(), QStringLiteral("0"));
        // 5 is exactly 1002's general limit, so it passes.
        escribir("txtDescuento", QStringLiteral("5"));
        QCOMPARE(caja(editor, "txtSubTotal")->text(),
                 QStringLiteral("6.602")); // 6.950 - 347,5 -> 348
        // "Ok" without a product.
        prueba::Control<QPushButton>(editor, QStringLiteral("cmdOK"))->click();
        // The first Ok adds the filled line; the second, with the fields now empty, is refused.
        QCOMPARE(prueba::Control<Lista>(editor, QStringLiteral("LvDetalle"))->filas(), 1);
        prueba::Control<QPushButton>(editor, QStringLiteral("cmdOK"))->click();
        QCOMPARE(guion.mensajes.last().texto, QStringLiteral("FALTAN DATOS REQUERIDOS !!!"));
    }

    void listaDePreciosYLimites_data() {
        QTest::addColumn<int>("cliente");
        QTest::addColumn<int>("producto");
        QTest::addColumn<bool>("super");
        QTest::addColumn<QString>("descuento");
        QTest::addColumn<bool>("aceptado");
        // Customer 5 buys through price list 1, which holds only 1001 at 20 and locks its
        // discount; 1002 is off the list, with its own price and general limit 5. Customer 4 gets
        // 1001's rapel limit 15, customer 1 its general limit 10. The unlimited-discount code
        // lifts every limit.
        QTest::newRow("lista de precios, vendedor") << 5 << 1001 << false << "1" << false;
        QTest::newRow("lista de precios, super usuario") << 5 << 1001 << true << "1" << true;
        QTest::newRow("lista de precios, producto fuera de ella")
            << 5 << 1002 << false << "5" << true;
        QTest::newRow("rapel hasta su limite") << 4 << 1001 << false << "15" << true;
        QTest::newRow("rapel sobre su limite") << 4 << 1001 << false << "16" << false;
        QTest::newRow("general sobre su limite") << 1 << 1001 << false << "11" << false;
        QTest::newRow("super usuario sobre todo limite") << 1 << 1001 << true << "50" << true;
    }
    void listaDePreciosYLimites() {
        QFETCH(int, cliente);
        QFETCH(int, producto);
        QFETCH(bool, super);
        QFETCH(QString, descuento);
        QFETCH(bool, aceptado);
        // The code is added only for super user rows; init removes it again.
        if (super)
            AccesosActuales.codigos.insert(CodigoOpcion(Opcion::DescuentoSinLimite));
        abrirEditor(true);
        escribir("txtID", QString::number(cliente));
        escribir("txtPLU", QString::number(producto));
        // On the list: price 20 and the field highlighted; off it: 1390 and no highlight.
        if (cliente == 5 && producto == 1001) {
            QCOMPARE(caja(editor, "txtPLista")->text(), QStringLiteral("20"));
            QCOMPARE(caja(editor, "txtPLista")->palette().color(QPalette::Base),
                     QColor(255, 255, 128));
        } else if (cliente == 5) { // off the list: its own price
            QCOMPARE(caja(editor, "txtPLista")->text(), QStringLiteral("1.390"));
            QVERIFY(caja(editor, "txtPLista")->palette().color(QPalette::Base) !=
                    QColor(255, 255, 128));
        }
        escribir("txtCantidad", QStringLiteral("1"));
        escribir("txtDescuento", descuento);
        // Accepted means no message, or a last message other than the discount refusal.
        QCOMPARE(guion.mensajes.isEmpty() ||
                     guion.mensajes.last().texto !=
                         QStringLiteral("DESCUENTO NO AUTORIZADO A ESTE PRODUCTO !!!"),
                 aceptado);
        // The save keeps the same rule, whatever hands it the note.
        NotaVenta nota;
        nota.cliente = QString::number(cliente);
        nota.total = u"1"_s;
        // One line for the tested product and discount, handed straight to the save with no editor
        // in between.
        nota.lineas = {{QString::number(producto), u"X"_s, u"0"_s, u"1"_s, u"1"_s, descuento, u"1"_s}};
        try {
            (void)GrabarNotaVenta(nota);
            QVERIFY(aceptado);
        } catch (const Fallo& fallo) {
            QVERIFY2(!aceptado, fallo.what());
            // A refusal carries FalloDescuentoNota and names the product at the start of its
            // description.
            QCOMPARE(fallo.numero(), FalloDescuentoNota);
            QVERIFY2(fallo.descripcion().startsWith(
                         u"DESCUENTO NO AUTORIZADO AL PRODUCTO %1: "_s.arg(producto)),
                     fallo.what());
        }
        // A refused note leaves no header behind.
        QCOMPARE(ConexionLocal.consultar(u"SELECT count(*) FROM nve_nota_venta"_s)[0].entero(),
                 aceptado ? 1 : 0);
    }

    void lineaDevueltaYNotaVaciaRechazada() {
        abrirEditor(true);
        escribir("txtID", QStringLiteral("1"));
        linea(QStringLiteral("1001"), QStringLiteral("2"));
        Lista* lineas = prueba::Control<Lista>(editor, QStringLiteral("LvDetalle"));
        // Activating a row takes the line back into the entry fields and out of the list, so the
        // total drops to 0.
        Q_EMIT lineas->filaActivada(0);
        QCOMPARE(lineas->filas(), 0);
        QCOMPARE(caja(editor, "txtPLU")->text(), QStringLiteral("1001"));
        QCOMPARE(caja(editor, "txtCantidad")->text(), QStringLiteral("2"));
        QCOMPARE(caja(editor, "txtTotal")->text(), QStringLiteral("0"));
        // Saving with no lines is refused, and the editor stays open.
        prueba::Control<QPushButton>(editor, QStringLiteral("cmdGrabar"))->click();
        QCOMPARE(guion.mensajes.last().texto, QStringLiteral("NOTA DE VENTA NO ESTA COMPLETA !!!"));
        QVERIFY(editor->isVisible());
        QCOMPARE(ConexionLocal.consultar(QStringLiteral("SELECT count(*) FROM nve_nota_venta"))[0]
                     .entero(),
                 0);
    }

    void abrirNotaExistenteYRepetirla() {
        notaSiete();
        abrirEditor(false, QStringLiteral("7"));
        // A loaded note shows its number and offers to repeat it.
        QCOMPARE(prueba::Control<QLabel>(editor, QStringLiteral("LblNVenta"))->text(),
                 QStringLiteral("N° N.Venta : 7"));
        QVERIFY(
            prueba::Control<QPushButton>(editor, QStringLiteral("cmdRepitePedido"))->isVisible());
        QCOMPARE(caja(editor, "txtNombre")->text(), QStringLiteral("COMERCIAL LOS ANDES"));
        QCOMPARE(caja(editor, "txtTotal")->text(), QStringLiteral("4.170"));
        QCOMPARE(prueba::Control<QComboBox>(editor, QStringLiteral("CbDespacho"))->currentText(),
                 QStringLiteral("JUEVES"));
        Lista* lineas = prueba::Control<Lista>(editor, QStringLiteral("LvDetalle"));
        QCOMPARE(lineas->filas(), 1);
        QCOMPARE(lineas->texto(0, 3), QStringLiteral("1.390"));
        // Column 8 holds the barcode, 7802 for 1002, which the stored line itself does not carry.
        QCOMPARE(lineas->texto(0, 8), QStringLiteral("7802"));
        escribir("txtObservacion", QStringLiteral("copia"));
        // Repeating saves a copy as a new note with the observation typed on screen and closes the
        // editor, leaving note 7 as it was.
        prueba::Control<QPushButton>(editor, QStringLiteral("cmdRepitePedido"))->click();
        QVERIFY(!editor->isVisible());
        QCOMPARE(IdNotaVentaFicha, QStringLiteral("8"));
        const RecordSet notas = ConexionLocal.consultar(
            QStringLiteral("SELECT nve_id,nve_observacion,ven_id,nve_fecha,nve_dia FROM "
                           "nve_nota_venta ORDER BY nve_id"));
        QCOMPARE(notas.cantidad(), 2);
        QCOMPARE(notas.campo(0, 1).texto(),
                 QStringLiteral("ANTIGUA")); // the shown note is unchanged
        QCOMPARE(notas.campo(1, 1).texto(), QStringLiteral("COPIA"));
        // The copy takes the current seller 1 set in init, not note 7's seller 2, and today's date
        // from the script's clock, but keeps the dispatch day.
        QCOMPARE(notas.campo(1, 2).entero(), 1);
        QCOMPARE(notas.campo(1, 3).fecha(), guion.ahora_.date());
        QCOMPARE(notas.campo(1, 4).texto(), QStringLiteral("JUEVES"));
        QCOMPARE(ConexionLocal.consultar(lineasSql.arg(8)).cantidad(), 1);
    }

    // A reopened note prices and limits its lines like a new note for its customer:
    // customer 5 buys 1001 from its price list at 20, its discount locked.
    void notaReabiertaConservaLaListaDePrecios() {
        // Note 7 of customer 5 with two of 1001 at the list price 20, total 40.
        ConexionLocal.ejecutar(
            QStringLiteral("INSERT INTO nve_nota_venta "
                           "(nve_id,wst_id,nve_fecha,nve_hora,ven_id,cli_id,nve_estado,nve_total,"
                           "nve_enviado,nve_observacion,nve_dia) VALUES "
                           "(7,3,'2026-01-05','09:00:00',1,5,'ED',40,'NO','','LUNES')"));
        ConexionLocal.ejecutar(QStringLiteral("INSERT INTO nve_nota_venta_mov VALUES "
                                              "(7,1001,'ACEITE MARAVILLA 1 LT',100,20,2,0,40,3)"));
        abrirEditor(false, QStringLiteral("7"));
        Lista* lineas = prueba::Control<Lista>(editor, QStringLiteral("LvDetalle"));
        // Taken back with Enter on the list, as the salesperson does.
        lineas->setFocus();
        lineas->selectRow(0);
        QTest::keyClick(lineas, Qt::Key_Return);
        QCOMPARE(lineas->filas(), 0);
        QVERIFY(caja(editor, "txtPLU")->hasFocus());
        // Enter on the code taken back reads the product again, so the price comes from customer
        // 5's list, 20, not 1001's own 25.
        QTest::keyClick(caja(editor, "txtPLU"), Qt::Key_Return);
        QCOMPARE(caja(editor, "txtPLista")->text(), QStringLiteral("20"));
        escribir("txtCantidad", QStringLiteral("3"));
        // Any discount on a listed product is refused for a salesperson.
        escribir("txtDescuento", QStringLiteral("1"));
        QCOMPARE(guion.mensajes.last().texto,
                 QStringLiteral("DESCUENTO NO AUTORIZADO A ESTE PRODUCTO !!!"));
        escribir("txtDescuento", QStringLiteral("0"));
        prueba::Control<QPushButton>(editor, QStringLiteral("cmdOK"))->click();
        QTest::keyClick(caja(editor, "txtPLU"), Qt::Key_F4);
        QVERIFY(!editor->isVisible());
        const RecordSet linea = ConexionLocal.consultar(lineasSql.arg(7));
        QCOMPARE(linea.cantidad(), 1);
        // Saved again: price 20, quantity 3, total 60.
        QCOMPARE(linea[3].numero(), 20.0);
        QCOMPARE(linea[4].numero(), 3.0);
        QCOMPARE(linea[6].numero(), 60.0);
    }

    // A note opens whole whatever the master tables hold now: a refresh that took
    // away its customer or the product of one of its lines hides nothing, the editor
    // says what is gone, the note keeps its own state, and a save keeps those lines as
    // they were saved.
    void notaConMaestrosQueYaNoEstan_data() {
        // Neither product 1099 nor customer 8 is in the fixture; PF and NU notes open read-only
        // under their legend, ED notes stay editable.
        QTest::addColumn<int>("cliente");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("leyenda");
        const QString producto =
            u"EL PRODUCTO 1099 YA NO EXISTE EN LA TABLA DE PRODUCTOS: SU LINEA SE CONSERVA "
            u"COMO FUE GRABADA !!!"_s;
        const QString cliente =
            u"EL CLIENTE 8 DE ESTA NOTA YA NO EXISTE EN LA TABLA DE CLIENTES !!!"_s;
        QTest::newRow("producto retirado") << 1 << u"ED"_s << producto << QString();
        QTest::newRow("cliente retirado, nota enviada")
            << 8 << u"PF"_s << cliente + u'\r' + producto << u"ENVIADA A BODEGA - SOLO LECTURA"_s;
        QTest::newRow("cliente retirado, nota anulada")
            << 8 << u"NU"_s << cliente + u'\r' + producto << u"NULA - SOLO LECTURA"_s;
    }
    void notaConMaestrosQueYaNoEstan() {
        QFETCH(int, cliente);
        QFETCH(QString, estado);
        QFETCH(QString, mensaje);
        QFETCH(QString, leyenda);
        // The extra line: 2 × 1500 = 3000, less 5 % (150), gives 2850; with rice's 4170 the header
        // total becomes 7020.
        notaSiete(QStringLiteral(",(7,1099,'TE VERDE 20 BOLSAS',40,1500,2,5,2850,3)"));
        // cli_id and state are bound as parameters; the UPDATE touches every note, here only 7.
        ConexionLocal.ejecutar(QStringLiteral("UPDATE nve_nota_venta SET cli_id=?,nve_estado=?,"
                                              "nve_total=7020"),
                               {cliente, estado});
        // The stored lines before opening, to compare field by field after the save.
        const RecordSet guardadas = ConexionLocal.consultar(lineasSql.arg(7));
        abrirEditor(false, QStringLiteral("7"));
        // One message for everything that is gone, customer first, joined by "\r".
        QCOMPARE(textos(), QStringList{mensaje});
        QCOMPARE(prueba::Control<QLabel>(editor, QStringLiteral("LblNVenta"))->text(),
                 QStringLiteral("N° N.Venta : 7"));
        QCOMPARE(caja(editor, "txtID")->text(), QString::number(cliente));
        QCOMPARE(caja(editor, "txtTotal")->text(), QStringLiteral("7.020"));
        Lista* lineas = prueba::Control<Lista>(editor, QStringLiteral("LvDetalle"));
        QCOMPARE(lineas->filas(), 2);
        QCOMPARE(lineas->texto(1, 0), QStringLiteral("1099"));
        QCOMPARE(lineas->texto(1, 1), QStringLiteral("TE VERDE 20 BOLSAS"));
        QCOMPARE(lineas->texto(1, 6), QStringLiteral("2.850"));
        auto* lblEstado = prueba::Control<QLabel>(editor, QStringLiteral("LblEstado"));
        // Only a visible legend counts; an editable note shows none and keeps the id field
        // enabled.
        QCOMPARE(lblEstado->isVisible() ? lblEstado->text() : QString(), leyenda);
        QCOMPARE(caja(editor, "txtID")->isEnabled(), leyenda.isEmpty());
        // Read-only notes end here; only the editable one is saved.
        if (!leyenda.isEmpty())
            return;
        // The line of the product that is gone cannot be entered again: taking it back
        // asks first, and No keeps it.
        guion.reiniciar();
        // The one queued answer, No, goes to the question below.
        guion.respuestas = {Respuesta::No};
        Q_EMIT lineas->filaActivada(1);
        QCOMPARE(textos(),
                 QStringList{u"EL PRODUCTO 1099 YA NO EXISTE EN LA TABLA DE PRODUCTOS: SU LINEA NO "
                             u"SE PUEDE VOLVER A INGRESAR.\r¿QUITARLA DE LA NOTA?"_s});
        // No keeps the line in the list and puts nothing into the entry fields.
        QCOMPARE(lineas->filas(), 2);
        QCOMPARE(caja(editor, "txtPLU")->text(), QString());
        guion.reiniciar();
        QTest::keyClick(caja(editor, "txtPLU"), Qt::Key_F4);
        QVERIFY(textos().isEmpty());
        QVERIFY(!editor->isVisible());
        const RecordSet grabadas = ConexionLocal.consultar(lineasSql.arg(7));
        QCOMPARE(grabadas.cantidad(), 2);
        // Row 1 is 1099 (lines are ordered by code); all eight fields must match what was stored
        // before.
        for (int c = 0; c < 8; ++c)
            QCOMPARE(grabadas.campo(1, c).bruto(), guardadas.campo(1, c).bruto());
        QCOMPARE(
            ConexionLocal
                .consultar(QStringLiteral("SELECT nve_total FROM nve_nota_venta WHERE nve_id=7"))[0]
                .entero(),
            7020);
    }

    // A note saved before and given another customer is saved for that customer: the
    // screen and the database agree.
    void clienteCambiadoSeGraba() {
        notaSiete();
        abrirEditor(false, QStringLiteral("7"));
        // Changing the id on a loaded note reads the new customer.
        escribir("txtID", QStringLiteral("4"));
        QCOMPARE(caja(editor, "txtNombre")->text(), QStringLiteral("EL ÑANDÚ"));
        // F4 from the observation saves the note under customer 4.
        QTest::keyClick(caja(editor, "txtObservacion"), Qt::Key_F4);
        QVERIFY(textos().isEmpty());
        QVERIFY(!editor->isVisible());
        QCOMPARE(
            ConexionLocal
                .consultar(QStringLiteral("SELECT cli_id FROM nve_nota_venta WHERE nve_id=7"))[0]
                .entero(),
            4);
        // Reopened, the editor shows the customer the database now holds.
        abrirEditor(false, QStringLiteral("7"));
        QCOMPARE(caja(editor, "txtID")->text(), QStringLiteral("4"));
        QCOMPARE(caja(editor, "txtNombre")->text(), QStringLiteral("EL ÑANDÚ"));
    }

    // A line added from the product lookup holds what the editor gives the same line
    // typed by code: the gross and the discount each rounded, halves to even.  The
    // lookup shows that figure, the note adds it up and saves it.
    void lineaDeLaAyudaComoEnElEditor_data() {
        QTest::addColumn<int>("precio");
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<QString>("descuento");
        QTest::addColumn<int>("total");
        QTest::newRow("115 x 1 al 10 %: descuento 11,5 -> 12") << 115 << u"1"_s << u"10"_s << 103;
        QTest::newRow("135 x 1 al 10 %: descuento 13,5 -> 14") << 135 << u"1"_s << u"10"_s << 121;
        QTest::newRow("25 x 1 al 10 %: descuento 2,5 -> 2") << 25 << u"1"_s << u"10"_s << 23;
        QTest::newRow("1.390 x 3 al 5 %: descuento 208,5 -> 208")
            << 1390 << u"3"_s << u"5"_s << 3962;
    }
    void lineaDeLaAyudaComoEnElEditor() {
        QFETCH(int, precio);
        QFETCH(QString, cantidad);
        QFETCH(QString, descuento);
        QFETCH(int, total);
        // Product 3001 gets a general limit of 50, so every tested discount passes, and entries of
        // 100, so every quantity does.
        ConexionLocal.ejecutar(
            QStringLiteral("INSERT INTO mae_productos (pro_codigo_plu,pro_nombre_producto,"
                           "pro_precio_fiscal,pro_descto_general,pro_activo,pro_entradas_bodega) "
                           "VALUES (3001,'PRODUCTO DE PRUEBA',?,50,1,100)"),
            {precio});
        abrirEditor(true);
        escribir("txtID", QStringLiteral("1"));
        // Typed in the editor.
        linea(QStringLiteral("3001"), cantidad, descuento);
        Lista* lineas = prueba::Control<Lista>(editor, QStringLiteral("LvDetalle"));
        QCOMPARE(lineas->texto(0, 6), Formato(total, u"#,##0"));
        // The first note is closed unsaved; the second editor's note is the one saved below, so it
        // takes number 1.
        editor->close();
        // Added from the lookup to another new note.
        abrirEditor(true);
        escribir("txtID", QStringLiteral("1"));
        lineas = prueba::Control<Lista>(editor, QStringLiteral("LvDetalle"));
        // The flag is set around aplicar as the lookup expects, then cleared.
        AyudaProductosAbierta = true;
        FrmAyudaProductos ayuda(editor, false, 0);
        ayuda.show();
        QApplication::setActiveWindow(&ayuda);
        QVERIFY(QTest::qWaitForWindowActive(&ayuda));
        escribir("txtFiltro", QStringLiteral("prueba"), &ayuda);
        // Activating row 0 picks the only product that matches the filter.
        Q_EMIT prueba::Control<Lista>(&ayuda, QStringLiteral("LvDetalleAyuda"))->filaActivada(0);
        escribir("txtCantidad", cantidad, &ayuda);
        escribir("txtDescuento", descuento, &ayuda);
        // The lookup's subtotal already shows the editor's figure before Ok.
        QCOMPARE(caja(&ayuda, "txtSTotal")->text(), Formato(total, u"#,##0"));
        prueba::Control<QPushButton>(&ayuda, QStringLiteral("cmdOk"))->click();
        QCOMPARE(caja(&ayuda, "txtTotal")->text(), Formato(total, u"#,##0"));
        // aplicar moves the picked lines into the editor, which saves note 1, read back below.
        ayuda.aplicar();
        AyudaProductosAbierta = false;
        QVERIFY(textos().isEmpty());
        QCOMPARE(lineas->filas(), 1);
        QCOMPARE(lineas->texto(0, 6), Formato(total, u"#,##0"));
        QCOMPARE(caja(editor, "txtTotal")->text(), Formato(total, u"#,##0"));
        const RecordSet nota = ConexionLocal.consultar(QStringLiteral(
            "SELECT nve_total,(SELECT nvm_total FROM nve_nota_venta_mov WHERE nve_id=1) "
            "FROM nve_nota_venta WHERE nve_id=1"));
        // The header and its one line both hold the same total.
        QCOMPARE(nota[0].entero(), total);
        QCOMPARE(nota[1].entero(), total);
    }

    // "Grabar" runs the check of the typed customer id first: with F4 pressed in the
    // id field, the note is saved for exactly the customer the screen then shows.
    void grabarCompruebaElClienteEscrito_data() {
        // Blocked 2, inactive 3, unknown 99, zero, and the active 4; mensaje empty means the save
        // must go through.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("nombre");
        QTest::newRow("bloqueado") << "2"
                                   << "CLIENTE BLOQUEADO !!!\rDEUDA VENCIDA"
                                   << "";
        QTest::newRow("eliminado") << "3"
                                   << "CLIENTE BLOQUEADO !!!\rCERRO EL NEGOCIO"
                                   << "";
        QTest::newRow("inexistente") << "99"
                                     << "CLIENTE NO EXISTE !!!"
                                     << "";
        // Zero leaves customer 1 on screen, but the note counts as incomplete.
        QTest::newRow("cero") << "0"
                              << "NOTA DE VENTA NO ESTA COMPLETA !!!"
                              << "COMERCIAL LOS ANDES";
        QTest::newRow("otro cliente activo") << "4"
                                             << ""
                                             << "EL ÑANDÚ";
    }
    void grabarCompruebaElClienteEscrito() {
        QFETCH(QString, id);
        QFETCH(QString, mensaje);
        QFETCH(QString, nombre);
        abrirEditor(true);
        escribir("txtID", QStringLiteral("1"));
        linea(QStringLiteral("1002"), QStringLiteral("1"));
        QLineEdit* txtID = caja(editor, "txtID");
        txtID->setFocus();
        txtID->selectAll();
        // The id is typed without Enter, so only the F4 save can check it.
        QTest::keyClicks(txtID, id);
        // Only messages from the save are counted.
        guion.reiniciar();
        QTest::keyClick(txtID, Qt::Key_F4);
        const qint64 guardadas =
            ConexionLocal.consultar(QStringLiteral("SELECT count(*) FROM nve_nota_venta"))[0]
                .entero();
        // The name shows the checked customer, or is cleared for a refused one.
        QCOMPARE(caja(editor, "txtNombre")->text(), nombre);
        if (mensaje.isEmpty()) {
            QVERIFY(guion.mensajes.isEmpty());
            QCOMPARE(guardadas, 1);
            QCOMPARE(ConexionLocal.consultar(QStringLiteral("SELECT cli_id FROM nve_nota_venta"))[0]
                         .entero(),
                     id.toInt());
        } else {
            QCOMPARE(textos(), QStringList{mensaje});
            QCOMPARE(guardadas, 0);
            QVERIFY(editor->isVisible());
            QVERIFY(txtID->hasFocus());
        }
    }

    // The line entry can be left with Enter when no product is being entered; the
    // lines read alike whether typed or loaded, and a line taken back keeps its barcode.
    void entradaDeLineasConElTeclado() {
        notaSiete();
        abrirEditor(false, QStringLiteral("7"));
        Lista* lineas = prueba::Control<Lista>(editor, QStringLiteral("LvDetalle"));
        // Loaded stock reads without decimals.
        QCOMPARE(lineas->texto(0, 2), QStringLiteral("5"));
        linea(QStringLiteral("1001"), QStringLiteral("1"));
        QCOMPARE(lineas->texto(1, 2), QStringLiteral("100")); // as loaded stock reads
        // Take the loaded line back and put it again: its barcode stays.
        lineas->setFocus();
        lineas->selectRow(0);
        // Enter on a selected row takes it back; the stock box shows its balance with two
        // decimals.
        QTest::keyClick(lineas, Qt::Key_Return);
        QCOMPARE(caja(editor, "txtStock")->text(), QStringLiteral("5,00"));
        // Enter through each field keeps the values taken back and moves the focus on to Ok.
        QTest::keyClick(caja(editor, "txtPLU"), Qt::Key_Return);
        QVERIFY(caja(editor, "txtCantidad")->hasFocus());
        QTest::keyClick(caja(editor, "txtCantidad"), Qt::Key_Return);
        QTest::keyClick(caja(editor, "txtDescuento"), Qt::Key_Return);
        QVERIFY(prueba::Control<QPushButton>(editor, QStringLiteral("cmdOK"))->hasFocus());
        QTest::keyClick(prueba::Control<QPushButton>(editor, QStringLiteral("cmdOK")),
                        Qt::Key_Return);
        // The line comes back at the end of the list, behind the line typed meanwhile.
        QCOMPARE(lineas->filas(), 2);
        QCOMPARE(lineas->texto(1, 0), QStringLiteral("1002"));
        QCOMPARE(lineas->texto(1, 2), QStringLiteral("5"));
        QCOMPARE(lineas->texto(1, 8), QStringLiteral("7802"));
        QCOMPARE(lineas->texto(0, 8), QString()); // typed by code: no barcode
        // Enter on the empty product code goes on to the lines, with no question.
        guion.reiniciar();
        QVERIFY(caja(editor, "txtPLU")->hasFocus());
        QTest::keyClick(caja(editor, "txtPLU"), Qt::Key_Return);
        QVERIFY(guion.mensajes.isEmpty());
        QVERIFY(lineas->hasFocus());
        // Tab from the list leads to Grabar.
        QTest::keyClick(lineas, Qt::Key_Tab);
        QVERIFY(prueba::Control<QPushButton>(editor, QStringLiteral("cmdGrabar"))->hasFocus());
    }

    // F6 exports the note's lines under its five headings, with the total below them.
    void exportarConF6() {
        // A temporary folder serves as the script's documents folder, where the export is written
        // and opened.
        QTemporaryDir documentos;
        guion.documentos = documentos.path();
        // The extra line: 2 × 25 = 50, less 10 % (5), gives 45; with rice's 4170 the lines sum to
        // 4215.
        notaSiete(QStringLiteral(",(7,1001,'ACEITE MARAVILLA 1 LT',100,25,2,10,45,3)"));
        abrirEditor(false, QStringLiteral("7"));
        QTest::keyClick(editor, Qt::Key_F6);
        QVERIFY(guion.mensajes.isEmpty());
        // Exactly one document is opened, and it is read back as a workbook.
        QCOMPARE(guion.documentosAbiertos.size(), 1);
        const prueba::Libro libro = prueba::LeerLibro(guion.documentosAbiertos[0]);
        const QStringList titulos{
            QStringLiteral("N° N.VENTA : 7"), QStringLiteral("RUT: 76345120-8 COMERCIAL LOS ANDES"),
            QStringLiteral("DIRECCION: AV. O'HIGGINS 1450"), QStringLiteral("CIUDAD: SANTIAGO"),
            QStringLiteral("OBSERVACION: ANTIGUA")};
        // Rows 1 to 5 of column A hold the heading lines in order.
        for (int i = 0; i < titulos.size(); ++i)
            QCOMPARE(libro.celdas[QStringLiteral("A%1").arg(i + 1)].valor.toString(), titulos[i]);
        QVERIFY(!libro.celda("A2").negrita);
        QCOMPARE(libro.celda("G7").valor.toString(), QStringLiteral("Total"));
        // The two line totals sit in G8 and G9 under "Total" in G7; only their sum is checked, not
        // their order.
        QCOMPARE(libro.celda("G8").valor.toDouble() + libro.celda("G9").valor.toDouble(), 4215.0);
        // G11 holds a live SUM formula whose stored result is also 4215, at size 10.
        QCOMPARE(libro.celda("G11").valor.toString(), QStringLiteral("=SUM(G8:G9)"));
        QCOMPARE(libro.celda("G11").resultado.toDouble(), 4215.0);
        QCOMPARE(libro.celda("G11").tamano, 10.0);
    }

    void notaSinLineasAvisa() {
        // A header with no lines at all.
        ConexionLocal.ejecutar(
            QStringLiteral("INSERT INTO nve_nota_venta (nve_id,nve_fecha,nve_hora,cli_id) VALUES "
                           "(3,'2026-01-05','09:00:00',1)"));
        abrirEditor(false, QStringLiteral("3"));
        QCOMPARE(textos(), QStringList{QStringLiteral("NO EXISTEN REGISTROS PARA VISUALIZAR !!!")});
    }

    void sentenciasDeLaAyuda() {
        const QString c = QStringLiteral("cli_id,cli_rut"), t = QStringLiteral("mae_clientes");
        // With a condition and a filter: "WHERE cond and field like '%filter%'", then two spaces
        // before ORDER By.
        QCOMPARE(SentenciaAyuda(c, t, QStringLiteral("1=1"), QStringLiteral("cli_nombre"),
                                QStringLiteral("an")),
                 QStringLiteral("SELECT cli_id,cli_rut FROM mae_clientes WHERE 1=1 and cli_nombre "
                                "like '%an%'  ORDER By cli_nombre"));
        // No condition: the filter alone follows WHERE, with its quote doubled.
        QCOMPARE(
            SentenciaAyuda(c, t, QString(), QStringLiteral("cli_nombre"), QStringLiteral("o'h")),
            QStringLiteral("SELECT cli_id,cli_rut FROM mae_clientes WHERE cli_nombre like '%o''h%' "
                           " ORDER By cli_nombre"));
        // No condition and no filter: no WHERE at all.
        QCOMPARE(SentenciaAyuda(c, t, QString(), QStringLiteral("cli_rut"), QString()),
                 QStringLiteral("SELECT cli_id,cli_rut FROM mae_clientes ORDER By cli_rut"));
        QCOMPARE(
            SentenciaAyuda(c, t, QStringLiteral("1=1"), QStringLiteral("cli_rut"), QString()),
            QStringLiteral("SELECT cli_id,cli_rut FROM mae_clientes WHERE 1=1 ORDER By cli_rut"));
    }

    void ayudaDeClientesDevuelveElId() {
        abrirEditor(true);
        // The lookup and then the customer file are on screen while F2 is handled; a timer firing
        // every 10 ms lets the test act on them meanwhile.
        QTimer espia;
        QStringList etiquetas;
        int ancho = 0;
        QString fichaVista;
        connect(&espia, &QTimer::timeout, [&] {
            // After the pick the customer file is shown: note whose, and close it.
            if (auto* ficha = prueba::Pantalla(QStringLiteral("frmFichaCliente"))) {
                fichaVista = ficha->findChild<QLineEdit*>(QStringLiteral("txtNombre"))->text();
                static_cast<QDialog*>(ficha)->accept();
                espia.stop();
                return;
            }
            auto* ayuda = prueba::Pantalla<frmAyuda>(QStringLiteral("frmAyuda"));
            // The lookup is worked on only once; etiquetas being filled marks that as done.
            if (!ayuda || !etiquetas.isEmpty())
                return;
            auto* orden = prueba::Control<QComboBox>(ayuda, QStringLiteral("CbAyuda"));
            for (int i = 0; i < orden->count(); ++i)
                etiquetas << orden->itemText(i);
            ancho = prueba::Control<Lista>(ayuda, QStringLiteral("DGAyuda"))->width();
            // The lookup opens ordered by name.
            QCOMPARE(orden->currentText(), QStringLiteral("nombre"));
            auto* buscar = prueba::Control<QLineEdit>(ayuda, QStringLiteral("txtBuscar"));
            QTest::keyClicks(buscar, QStringLiteral("o'h"));
            auto* grilla = prueba::Control<Lista>(ayuda, QStringLiteral("DGAyuda"));
            QCOMPARE(grilla->filas(), 0); // no name holds a quote...
            buscar->clear();
            // Index 3 is the address, the fourth label.
            orden->setCurrentIndex(3);
            QTest::keyClicks(buscar, QStringLiteral("o'h")); // ...but an address does
            QCOMPARE(grilla->filas(), 1);
            grilla->setFocus();
            // Enter on the one row accepts it.
            QTest::keyClick(grilla, Qt::Key_Return);
        });
        espia.start(10);
        caja(editor, "txtID")->setFocus();
        QTest::keyClick(caja(editor, "txtID"), Qt::Key_F2);
        QCOMPARE(etiquetas, (QStringList{QStringLiteral("id"), QStringLiteral("rut"),
                                         QStringLiteral("nombre"), QStringLiteral("direccion")}));
        // The grid is as wide as its columns' widths in twips, converted for the editor.
        QCOMPARE(ancho, Lista::twipsAPixeles(1000 + 1200 + 3500 + 3000 + 600, editor));
        // The picked id comes back through AyudaAceptada and ValorAyuda and fills the editor's
        // customer.
        QVERIFY(AyudaAceptada);
        QCOMPARE(ValorAyuda, QStringLiteral("1"));
        QCOMPARE(caja(editor, "txtID")->text(), QStringLiteral("1"));
        QCOMPARE(caja(editor, "txtNombre")->text(), QStringLiteral("COMERCIAL LOS ANDES"));
        QCOMPARE(fichaVista, QStringLiteral("COMERCIAL LOS ANDES"));
    }

    void ayudaSinFilas() {
        ConexionLocal.ejecutar(QStringLiteral("DELETE FROM mae_clientes"));
        // An empty table makes MostrarAyuda return false.
        QVERIFY(!MostrarAyuda(QStringLiteral("mae_clientes"), QStringLiteral("cli_id,cli_nombre"),
                              QStringLiteral("1=1"), QStringLiteral("1000cli_id"),
                              QStringLiteral("3500cli_nombre"), QString(), QString(), 1));
    }

    void ayudaDeProductos() {
        abrirEditor(true);
        escribir("txtID", QStringLiteral("5")); // price list 1: product 1001 at 20
        linea(QStringLiteral("1002"), QStringLiteral("1"));
        FrmAyudaProductos ayuda(editor, false, 1);
        ayuda.show();
        QApplication::setActiveWindow(&ayuda);
        QVERIFY(QTest::qWaitForWindowActive(&ayuda));
        Lista* lista = prueba::Control<Lista>(&ayuda, QStringLiteral("LvDetalleAyuda"));
        escribir("txtFiltro", QStringLiteral("a"), &ayuda);
        // "a" matches five active products; 1006 is inactive and left out.
        QCOMPARE(lista->filas(), 5);
        // Rows are found by name, since the test does not rely on the list's order.
        auto fila = [&](const char* nombre) {
            for (int f = 0; f < lista->filas(); ++f)
                if (lista->texto(f, 1) == QString::fromUtf8(nombre))
                    return f;
            return -1;
        };
        // Name colour by balance: 5 is at the critical level, 8 below the minimum 10, 12 above it.
        QCOMPARE(lista->color(fila("ARROZ GRADO 1"), 1), QColor(255, 0, 0));
        QCOMPARE(lista->color(fila("AZUCAR BLANCA"), 1), QColor(192, 192, 0));
        QCOMPARE(lista->color(fila("HARINA O'HIGGINS"), 1), QColor(29, 149, 0));
        QVERIFY(lista->negrita(fila("HARINA O'HIGGINS"), 5));
        QCOMPARE(lista->color(fila("ARROZ GRADO 1"), 10), QColor(255, 0, 0)); // the last column too
        // Columns without a colour return an invalid one.
        QVERIFY(!lista->color(0, 0).isValid());
        escribir("txtFiltro", QStringLiteral("o'hig"), &ayuda);
        QCOMPARE(lista->filas(), 1);
        // With the balance box ticked, products without balance are left out.
        prueba::Control<QCheckBox>(&ayuda, QStringLiteral("ChkSaldo"))->setChecked(true);
        escribir("txtFiltro", QStringLiteral("a"), &ayuda);
        QCOMPARE(lista->filas(), 4); // "SAL DE MESA" has no balance

        // The product of the price list: its price, and the discount locked.
        Q_EMIT lista->filaActivada(fila("ACEITE MARAVILLA 1 LT"));
        // 1001 is on customer 5's list, so its price is 20 and its discount cannot be typed.
        QCOMPARE(caja(&ayuda, "txtPrecio")->text(), QStringLiteral("20"));
        QVERIFY(caja(&ayuda, "txtDescuento")->isReadOnly());
        QVERIFY(caja(&ayuda, "txtCantidad")->hasFocus());
        // 200 exceeds 1001's balance of 100.
        escribir("txtCantidad", QStringLiteral("200"), &ayuda);
        QCOMPARE(guion.mensajes.last().texto, QStringLiteral("SALDO INSUFICIENTE PARA PEDIDO !!!"));
        escribir("txtCantidad", QStringLiteral("5"), &ayuda);
        QVERIFY(caja(&ayuda, "txtDescuento")->hasFocus()); // Enter moves on
        prueba::Control<QPushButton>(&ayuda, QStringLiteral("cmdOk"))->click();
        // Running total: the note's 1390 plus 5 × 20 = 100.
        QCOMPARE(caja(&ayuda, "txtTotal")->text(), QStringLiteral("1.490"));
        // The product already on the note: its quantity is added.
        Q_EMIT lista->filaActivada(fila("ARROZ GRADO 1"));
        escribir("txtCantidad", QStringLiteral("2"), &ayuda);
        // 6 is over 1002's general limit of 5.
        escribir("txtDescuento", QStringLiteral("6"), &ayuda);
        QCOMPARE(guion.mensajes.last().texto, QStringLiteral("DESCUENTO NO AUTORIZADO !!!"));
        escribir("txtDescuento", QStringLiteral("5"), &ayuda);
        // 2 × 1390 = 2780, less 5 % (139), gives 2641.
        QCOMPARE(caja(&ayuda, "txtSTotal")->text(), QStringLiteral("2.641"));
        prueba::Control<QPushButton>(&ayuda, QStringLiteral("cmdOk"))->click();

        AyudaProductosAbierta = true;
        // aplicar adds the picks while AyudaProductosAbierta is true, which keeps the editor open
        // afterwards.
        ayuda.aplicar();
        Lista* lineas = prueba::Control<Lista>(editor, QStringLiteral("LvDetalle"));
        QCOMPARE(lineas->filas(), 2);
        // The new rice merges into the existing row, 1 + 2 = 3, and its total is worked on 4170 as
        // one amount: less 208,5 → 208 gives 3962, not 1390 + 2641.
        QCOMPARE(lineas->texto(0, 4), QStringLiteral("3"));
        QCOMPARE(lineas->texto(0, 6),
                 QStringLiteral("3.962")); // 1.390 × 3 less 5 %, not rounded before
        // The oil line carries its barcode.
        QCOMPARE(lineas->texto(1, 8), QStringLiteral("7801"));
        // The lookup's list is emptied after applying.
        QCOMPARE(lista->filas(), 0);
        QVERIFY(editor->isVisible()); // kept open while the lookup is open
        QCOMPARE(IdNotaVentaFicha, QStringLiteral("1"));
        QCOMPARE(ConexionLocal.consultar(lineasSql.arg(1)).cantidad(), 2);
        AyudaProductosAbierta = false;
    }

    // The filter typed in the product lookup matches its characters literally.
    void filtroDeProductosLiteral_data() {
        // Each row has a decoy the character would also match as a wildcard: "_" would match 314
        // and "%" would match 1000.
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QString>("encontrado");
        QTest::newRow("barra") << "\\"
                               << "VINO 3\\4";
        QTest::newRow("subrayado") << "_"
                                   << "VINO 3_4";
        QTest::newRow("por ciento") << "%"
                                    << "VINO 100%";
    }
    void filtroDeProductosLiteral() {
        QFETCH(QString, filtro);
        QFETCH(QString, encontrado);
        // The doubled backslashes reach the SQL as one escaped backslash, so the stored name holds
        // a single one.
        ConexionLocal.ejecutar(QStringLiteral(
            "INSERT INTO mae_productos (pro_codigo_plu,pro_nombre_producto,pro_activo) VALUES "
            "(2001,'VINO 3\\\\4',1),(2002,'VINO 3_4',1),(2003,'VINO 314',1),"
            "(2004,'VINO 100%',1),(2005,'VINO 1000',1)"));
        abrirEditor(true);
        FrmAyudaProductos ayuda(editor, false, 0);
        ayuda.show();
        QApplication::setActiveWindow(&ayuda);
        QVERIFY(QTest::qWaitForWindowActive(&ayuda));
        escribir("txtFiltro", filtro, &ayuda);
        Lista* lista = prueba::Control<Lista>(&ayuda, QStringLiteral("LvDetalleAyuda"));
        // Exactly one row, the literal match only.
        QCOMPARE(lista->filas(), 1);
        QCOMPARE(lista->texto(0, 1), encontrado);
    }

    void salirDeLaAyudaConProductosPregunta() {
        abrirEditor(true);
        FrmAyudaProductos ayuda(editor, false, 0);
        ayuda.show();
        QApplication::setActiveWindow(&ayuda);
        QVERIFY(QTest::qWaitForWindowActive(&ayuda));
        Lista* lista = prueba::Control<Lista>(&ayuda, QStringLiteral("LvDetalleAyuda"));
        escribir("txtFiltro", QStringLiteral("harina"), &ayuda);
        Q_EMIT lista->filaActivada(0);
        escribir("txtCantidad", QStringLiteral("1"), &ayuda);
        // Ok leaves a picked product in the lookup that is not on the note yet.
        prueba::Control<QPushButton>(&ayuda, QStringLiteral("cmdOk"))->click();
        // No to the exit question keeps the lookup open; Si then lets it close.
        guion.respuestas = {Respuesta::No};
        prueba::Control<QPushButton>(&ayuda, QStringLiteral("cmdSalir"))->click();
        QVERIFY(ayuda.isVisible());
        QCOMPARE(guion.mensajes.last().texto,
                 QStringLiteral("PRECAUCION !!!\rHAY PRODUCTOS SIN GRABAR EN LA NOTA "
                                "DE VENTA\rDESEA SALIR DE TODAS FORMAS"));
        guion.respuestas = {Respuesta::Si};
        prueba::Control<QPushButton>(&ayuda, QStringLiteral("cmdSalir"))->click();
        QVERIFY(!ayuda.isVisible());
    }
};

// QTEST_MAIN builds the application and runs every private slot above as a test, with init and
// cleanup around each.
QTEST_MAIN(TstVentas)
#include "tst_ventas.moc"
