// Customers: the customer editor and the customer file.
#include "basedatos.h"
#include "customers/clientes.h"
#include "customers/frmfichacliente.h"
#include "customers/frmnuevocliente.h"
#include "customers/rut.h"
#include "data/acceso.h"
#include "data/origenes.h"
#include "data/parametros.h"
#include "entornoguion.h"
#include "libro.h"
#include "lists/lista.h"
#include "pantallas.h"
#include "sales/frmayuda.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// TstClientes runs Qt Test slots against the local database. They cover the RUT check, the
// customer editor frmNuevoCliente and the customer file frmFichaCliente. Messages the screens give
// are read back from guion.mensajes.
class TstClientes : public QObject {
    Q_OBJECT
    EntornoGuion guion;
    // Set by abrir and used by the helpers below, so each test that touches it calls abrir first.
    // The window deletes itself when closed, so the pointer is not to be kept past that.
    frmNuevoCliente* editor = nullptr;

    // Finds the QLineEdit child of w with that object name through prueba::Control. The names are
    // plain ASCII literals, so reading them as Latin-1 keeps them as written.
    QLineEdit* caja(QWidget* w, const char* nombre) {
        return prueba::Control<QLineEdit>(w, QString::fromLatin1(nombre));
    }
    // Types into an editor field as a user would. Focus comes first so the keys reach it, and
    // select-all makes the new text replace the old rather than append to it. The final Return is
    // what makes the editor check the field and move on: a valid RUT sends the focus to txtNombre,
    // an invalid one keeps it.
    void escribir(const char* nombre, const QString& texto) {
        QLineEdit* c = caja(editor, nombre);
        c->setFocus();
        c->selectAll();
        QTest::keyClicks(c, texto);
        QTest::keyClick(c, Qt::Key_Return);
    }
    // Each call builds a fresh editor. Waiting until the window is active matters because the
    // tests check hasFocus and send key events, which need the window to hold keyboard focus.
    void abrir() {
        editor = new frmNuevoCliente;
        editor->setAttribute(Qt::WA_DeleteOnClose);
        editor->show();
        QApplication::setActiveWindow(editor);
        QVERIFY(QTest::qWaitForWindowActive(editor));
    }
    // Reads back, for one customer id, the columns the tests compare; each field is then taken by
    // column name.
    RecordSet cliente(int id) {
        return ConexionLocal.consultar(
            QStringLiteral("SELECT "
                           "cli_rut,cli_nombre,cli_direccion,tcp_id,cli_fecha_nacimiento,cli_"
                           "activo,clv_codigo_barra,"
                           "cli_limite_credito,cli_giro FROM mae_clientes WHERE cli_id=%1")
                .arg(id));
    }

private Q_SLOTS:
    // Runs once for the whole run and installs guion as the environment. The tests check guion's
    // recorded messages, its clock ahora_, its document folder and the documents it opens.
    void initTestCase() { EstablecerEntorno(&guion); }
    // Runs before each test and opens a fresh local connection. It puts the database back to its
    // starting state, where mae_clientes is empty, as the id 1 from Nuevo shows. It resets guion
    // so mensajes starts empty, and sets the fixed system title that message titles are compared
    // with.
    void init() {
        prueba::ConectarLocal();
        prueba::Restablecer(ConexionLocal);
        guion.reiniciar();
        TituloSistema = QStringLiteral("CORVELLA PRUEBA");
    }
    void cleanup() { prueba::CerrarPantallas(); }

    // Worked check under the usual modulo-11 rule. The digits of 30686957 read from the right,
    // times 2,3,4,5,6,7,2,3, sum to 194; 194 mod 11 is 7 and 11−7 gives 4, so 4 passes and 5
    // fails. For 20987654 the sum is 199, remainder 1, and 11−1 = 10 is written K in either case.
    // For 0 the result 11 is written 0, while an empty digit fails.
    void digitoVerificador() {
        QVERIFY(Valida_Rut(QStringLiteral("30686957"), QStringLiteral("4")));
        QVERIFY(!Valida_Rut(QStringLiteral("30686957"), QStringLiteral("5")));
        QVERIFY(Valida_Rut(QStringLiteral("20987654"), QStringLiteral("k")));
        QVERIFY(Valida_Rut(QStringLiteral("20987654"), QStringLiteral("K")));
        QVERIFY(Valida_Rut(QStringLiteral("0"), QStringLiteral("0")));
        QVERIFY(!Valida_Rut(QStringLiteral("0"), QString()));
        // Reading 30.686 from the right with the dot as 0: 6·2+8·3+6·4+0·5+0·6+3·7 = 81, 81 mod 11
        // = 4, and 11−4 = 7.
        QVERIFY(Valida_Rut(QStringLiteral("30.686"), QStringLiteral("7"))); // dots count as 0
    }

    // Follows one customer from Nuevo to a first save, then loads it again by id and saves a
    // change. Along the way it checks what each field does on Return and what reaches
    // mae_clientes.
    void nuevoClienteYLuegoCorregirlo() {
        abrir();
        QVERIFY(caja(editor, "txtId")->hasFocus());
        // The empty id keeps the focus, but "Nuevo" is usable.
        QTest::keyClick(caja(editor, "txtId"), Qt::Key_Tab);
        QVERIFY(caja(editor, "txtId")->hasFocus());
        // Nuevo is clicked with the mouse, since the keyboard cannot take the focus out of the
        // empty id.
        QTest::mouseClick(prueba::Control<QPushButton>(editor, QStringLiteral("cmdNuevo")),
                          Qt::LeftButton);
        QCOMPARE(caja(editor, "txtId")->text(), QStringLiteral("1")); // empty table
        // A new customer starts ACTIVO on cmdEstado, and the first save writes cli_activo 1.
        QCOMPARE(prueba::Control<QPushButton>(editor, QStringLiteral("cmdEstado"))->text(),
                 QStringLiteral("ACTIVO"));
        QVERIFY(caja(editor, "txtRut")->hasFocus());
        // 30686957 has check digit 4, so -5 is refused with a message under the program's title.
        // The focus stays and the whole text is selected, so the next typing replaces it.
        escribir("txtRut", QStringLiteral("30686957-5"));
        QCOMPARE(guion.mensajes.last().texto, QStringLiteral("RUT NO ES VALIDO !!!"));
        QCOMPARE(guion.mensajes.last().titulo, TituloPrograma());
        QVERIFY(caja(editor, "txtRut")->hasFocus());
        QCOMPARE(caja(editor, "txtRut")->selectedText(), QStringLiteral("30686957-5"));
        // With the right digit, Return moves on to txtNombre.
        escribir("txtRut", QStringLiteral("30686957-4"));
        QVERIFY(caja(editor, "txtNombre")->hasFocus());
        // Typed keys are ASCII in tests; the accented name is inserted as typing does and
        // the field left with Enter.
        caja(editor, "txtNombre")->insert(QStringLiteral("Almacén O'Higgins \\ Ltda"));
        QTest::keyClick(caja(editor, "txtNombre"), Qt::Key_Return);
        // The field upper-cases on Return and keeps the apostrophe and the backslash. Both come
        // back intact from cli_nombre, so the save has to quote them in its SQL.
        QCOMPARE(caja(editor, "txtNombre")->text(), QStringLiteral("ALMACÉN O'HIGGINS \\ LTDA"));
        escribir("txtDireccion", QStringLiteral("pasaje 3"));
        escribir("txtCiudad", QStringLiteral("talca"));
        // Text that is not a number becomes 0,00. Numbers show with a comma and two decimals, as 5
        // becomes 5,00.
        escribir("txtDescuento", QStringLiteral("abc"));
        QCOMPARE(caja(editor, "txtDescuento")->text(), QStringLiteral("0,00"));
        escribir("txtSobrecargo", QStringLiteral("5"));
        QCOMPARE(caja(editor, "txtSobrecargo")->text(), QStringLiteral("5,00"));
        // grabar returns true on a save and clears the screen. The cleared surcharge then reads 0,
        // not the 0,00 that Return gives.
        QVERIFY(editor->grabar());
        QCOMPARE(caja(editor, "txtId")->text(), QString()); // the screen is cleared
        QCOMPARE(caja(editor, "txtSobrecargo")->text(), QStringLiteral("0"));
        RecordSet c = cliente(1);
        QCOMPARE(c.cantidad(), 1);
        QCOMPARE(c[QStringLiteral("cli_nombre")].texto(),
                 QStringLiteral("ALMACÉN O'HIGGINS \\ LTDA"));
        QCOMPARE(c[QStringLiteral("tcp_id")].entero(), 1);
        // Nothing was typed for the date of birth, and the row gets the date of guion's clock.
        QCOMPARE(c[QStringLiteral("cli_fecha_nacimiento")].fecha(), guion.ahora_.date());
        QCOMPARE(c[QStringLiteral("cli_activo")].texto(), QStringLiteral("1"));
        // A customer made here is saved with the marker NUEVO in clv_codigo_barra, and the second
        // save keeps it.
        QCOMPARE(c[QStringLiteral("clv_codigo_barra")].texto(), QStringLiteral("NUEVO"));

        // The same id again: loaded, then updated, keeping the marker and the type.
        ConexionLocal.ejecutar(QStringLiteral("UPDATE mae_clientes SET tcp_id=3"));
        // Return on a known id loads it, showing the upper case stored, and sends the focus to
        // txtRut.
        escribir("txtId", QStringLiteral("1"));
        QCOMPARE(caja(editor, "txtCiudad")->text(), QStringLiteral("TALCA"));
        QVERIFY(caja(editor, "txtRut")->hasFocus());
        escribir("txtGiro", QStringLiteral("abarrotes"));
        prueba::Control<QTabWidget>(editor, QStringLiteral("TabClie"))->setCurrentIndex(1);
        // The limit lies on the second page of TabClie, made current first. For this customer the
        // available credit then shows the same 1500,5 typed.
        escribir("txtLimite", QStringLiteral("1500,5"));
        QCOMPARE(caja(editor, "txtDisponible")->text(), QStringLiteral("1500,5"));
        // The count that follows stays at one row: the second save updates customer 1 instead of
        // inserting another.
        QVERIFY(editor->grabar());
        QCOMPARE(ConexionLocal.consultar(QStringLiteral("SELECT count(*) FROM mae_clientes"))[0]
                     .entero(),
                 1);
        c = cliente(1);
        QCOMPARE(c[QStringLiteral("cli_giro")].texto(), QStringLiteral("ABARROTES"));
        QCOMPARE(c[QStringLiteral("clv_codigo_barra")].texto(), QStringLiteral("NUEVO"));
        QCOMPARE(c[QStringLiteral("tcp_id")].entero(), 3);
        // The 1500,5 typed is read back from the column as the whole number 1501.
        QCOMPARE(c[QStringLiteral("cli_limite_credito")].entero(), 1501);
        // SentenciaSQL holds the last statement the program sent, here an UPDATE that starts by
        // setting the RUT.
        QVERIFY(SentenciaSQL.startsWith(
            QStringLiteral("UPDATE mae_clientes set cli_rut='30686957-4',cli_nombre=")));
    }

    // A customer loaded by its id and saved untouched keeps its row exactly, mixed
    // case, date of birth (or none), credit limit and type included; changing one
    // field changes only that column.
    void clienteCargadoYGrabadoSinCambiosQuedaIgual_data() {
        // One column, spliced as %1 into the INSERT below: a quoted date in one row, SQL NULL in
        // the other. Both a date and no date must survive a load and a save.
        QTest::addColumn<QString>("nacimiento");
        QTest::newRow("con fecha de nacimiento") << "'1971-05-09'";
        QTest::newRow("sin fecha de nacimiento") << "NULL";
    }
    void clienteCargadoYGrabadoSinCambiosQuedaIgual() {
        QFETCH(QString, nacimiento);
        // Mixed-case values and a fractional surcharge, none typed through the editor. The doubled
        // quote in O''Higgins is SQL for one apostrophe, which txtDireccion shows as one.
        ConexionLocal.ejecutar(
            QStringLiteral(
                "INSERT INTO mae_clientes (cli_id,cli_rut,cli_nombre,cli_direccion,cli_sucursal,"
                "cli_ciudad,cli_giro,cli_nombre_contacto,cli_cargo,cli_telefono,cli_fax,"
                "cli_celular,cli_mail,tcp_id,cli_fecha_nacimiento,cli_activo,cli_limite_credito,"
                "cli_sobrecargo,cli_descuento_venta,clv_codigo_barra) VALUES "
                "(12,'76345120-8','Comercial Los Andes','Av. O''Higgins 1450','Centro',"
                "'Santiago','Abarrotes','Ana Pérez','Jefa','22223333','22224444','99998888',"
                "'ana@andes.cl',4,%1,'2',2500000,3.5,2,'NUEVO')")
                .arg(nacimiento));
        const QString fila = QStringLiteral("SELECT * FROM mae_clientes WHERE cli_id=12");
        // Turns every column of the row into text, writing NULL as <nulo> so that a missing date
        // cannot compare equal to an empty string.
        auto textos = [](const RecordSet& rs) {
            QStringList t;
            for (int c = 0; c < rs.columnas(); ++c)
                t << (rs[c].esNulo() ? QStringLiteral("<nulo>") : rs[c].texto());
            return t;
        };
        const QStringList antes = textos(ConexionLocal.consultar(fila));
        abrir();
        escribir("txtId", QStringLiteral("12"));
        QCOMPARE(caja(editor, "txtDireccion")->text(), QStringLiteral("Av. O'Higgins 1450"));
        // Passing through the fields with Enter changes nothing either.
        for (int i = 0; i < 12; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The button is clicked rather than grabar called, so the button's own path is exercised.
        // With no message and the row unchanged, nothing was upper-cased or reformatted, the
        // mixed-case name and the 3.5 surcharge included.
        QTest::mouseClick(prueba::Control<QPushButton>(editor, QStringLiteral("cmdGrabar")),
                          Qt::LeftButton);
        QVERIFY(guion.mensajes.isEmpty());
        QCOMPARE(textos(ConexionLocal.consultar(fila)), antes);

        // Customer 12 is loaded again and only the address is changed. The new row must equal the
        // old one except for cli_direccion, which comes out upper-cased.
        escribir("txtId", QStringLiteral("12"));
        escribir("txtDireccion", QStringLiteral("pasaje 3"));
        QTest::mouseClick(prueba::Control<QPushButton>(editor, QStringLiteral("cmdGrabar")),
                          Qt::LeftButton);
        QStringList esperado = antes;
        const RecordSet despues = ConexionLocal.consultar(fila);
        // The address column is found by name, because SELECT * gives the columns in table order,
        // which the test does not assume.
        for (int c = 0; c < despues.columnas(); ++c)
            if (despues.nombreColumna(c) == u"cli_direccion")
                esperado[c] = QStringLiteral("PASAJE 3");
        QCOMPARE(textos(despues), esperado);
    }

    // Another customer's id typed over a loaded customer and saved while the focus is
    // still in the id (the button's shortcut): that customer is loaded, nothing is
    // written over it; an invalid RUT saved the same way is refused as on leaving it.
    void grabarConElTecladoCompruebaElCampoActual() {
        // Two customers whose names and addresses are compared before and after every save attempt
        // below.
        ConexionLocal.ejecutar(QStringLiteral(
            "INSERT INTO mae_clientes (cli_id,cli_rut,cli_nombre,cli_direccion,cli_ciudad) VALUES "
            "(21,'76345120-8','PRIMERO','CALLE 1','TALCA'),"
            "(22,'30686957-4','SEGUNDO','CALLE 2','CURICO')"));
        const QString filas =
            QStringLiteral("SELECT cli_id,cli_nombre,cli_direccion FROM mae_clientes ORDER BY 1");
        // Gives name|address pairs in id order, e.g. PRIMERO|CALLE 1 and SEGUNDO|CALLE 2.
        auto textos = [&] {
            const RecordSet rs = ConexionLocal.consultar(filas);
            QStringList t;
            for (qsizetype f = 0; f < rs.cantidad(); ++f)
                t << rs.campo(f, 1).texto() + u'|' + rs.campo(f, 2).texto();
            return t;
        };
        const QStringList antes = textos();
        abrir();
        escribir("txtId", QStringLiteral("21"));
        escribir("txtNombre", QStringLiteral("cambiado"));
        QLineEdit* id = caja(editor, "txtId");
        id->setFocus();
        id->selectAll();
        // Typing 22 over the loaded 21 without Return leaves the id unchecked until the save.
        QTest::keyClicks(id, QStringLiteral("22"));
        editor->grabar(); // as "&Grabar" does from the keyboard: the focus stays
        // Neither row changed, and the screen shows SEGUNDO: the save loaded customer 22 instead
        // of writing the changed name over it.
        QCOMPARE(textos(), antes);
        QCOMPARE(caja(editor, "txtNombre")->text(), QStringLiteral("SEGUNDO"));

        // The same when the focus has left the id meanwhile (a message of the save
        // sent it to another field): the typed id is still checked before anything.
        escribir("txtId", QStringLiteral("21"));
        id->setFocus();
        id->selectAll();
        QTest::keyClicks(id, QStringLiteral("22"));
        caja(editor, "txtNombre")->setFocus(); // no check runs for a programmatic move
        // The name is emptied, yet afterwards it reads SEGUNDO and grabar returns false. So grabar
        // loaded customer 22 from the typed id before looking at any other field.
        caja(editor, "txtNombre")->setText(QString());
        QVERIFY(!editor->grabar());
        QCOMPARE(caja(editor, "txtNombre")->text(), QStringLiteral("SEGUNDO"));
        QCOMPARE(textos(), antes);

        // The same with the RUT: an invalid RUT left behind by a programmatic focus move is
        // checked by grabar. It refuses with the same message as on Return and puts the focus back
        // in txtRut.
        escribir("txtId", QStringLiteral("21"));
        QLineEdit* rut = caja(editor, "txtRut");
        rut->setFocus();
        rut->selectAll();
        QTest::keyClicks(rut, QStringLiteral("30686957-5"));
        caja(editor, "txtNombre")->setFocus();
        QVERIFY(!editor->grabar());
        QCOMPARE(guion.mensajes.last().texto, QStringLiteral("RUT NO ES VALIDO !!!"));
        QVERIFY(rut->hasFocus());
        QCOMPARE(textos(), antes);
    }

    // "Nuevo" never gives an id that a note of this workstation points to, whatever its
    // state, nor one it gave a new customer before: a customer the warehouse took away
    // (and the refresh here) keeps its notes, which would open showing the new one and
    // be sent for it; a customer sent is known at the warehouse by the id it had here.
    void nuevoNoTomaUnIdYaUsado_data() {
        QTest::addColumn<QString>("antes");   // on the workstation, customers 1 and 2 there
        QTest::addColumn<bool>("darUno");     // a new customer saved first, then taken away
        QTest::addColumn<QString>("esperado"); // the id "Nuevo" gives
        // A sales note of workstation 3, the one set as NumeroWorkstation below; %1 is the
        // customer id and %2 the state.
        const QString nota = QStringLiteral(
            "INSERT INTO nve_nota_venta (nve_id,wst_id,nve_fecha,nve_hora,ven_id,cli_id,"
            "nve_estado,nve_total) VALUES (7,3,'2026-12-01','10:00:00',1,%1,'%2',100)");
        // Worked rows, with customers 1 and 2 in the table. A note for customer 3 makes Nuevo give
        // 4, and one for customer 5 gives 6. An origin id 5 from workstation 3 also gives 6, while
        // the same origin from workstation 4 leaves 3, one past the highest customer.
        QTest::newRow("nota en edicion de un cliente que ya no esta")
            << nota.arg(QStringLiteral("3"), QStringLiteral("ED")) << false << "4";
        QTest::newRow("nota anulada de un cliente que ya no esta")
            << nota.arg(QStringLiteral("5"), QStringLiteral("NU")) << false << "6";
        QTest::newRow("nota enviada de un cliente que ya no esta")
            << nota.arg(QStringLiteral("3"), QStringLiteral("PF")) << false << "4";
        QTest::newRow("id dado antes, el cliente ya no esta")
            << QString() << true << "4";
        QTest::newRow("id dado antes, conocido en bodega como origen del cliente")
            << QStringLiteral("UPDATE mae_clientes SET wst_origen=3,cli_id_origen=5 WHERE cli_id=2")
            << false << "6";
        QTest::newRow("origen de un cliente de otra estacion")
            << QStringLiteral("UPDATE mae_clientes SET wst_origen=4,cli_id_origen=5 WHERE cli_id=2")
            << false << "3";
    }
    void nuevoNoTomaUnIdYaUsado() {
        QFETCH(QString, antes);
        QFETCH(bool, darUno);
        QFETCH(QString, esperado);
        // Must match wst_id in the notes and wst_origen in the rows above for them to count as
        // this workstation's.
        NumeroWorkstation = 3;
        ConexionLocal.ejecutar(QStringLiteral(
            "INSERT INTO mae_clientes (cli_id,cli_rut,cli_nombre,cli_direccion,cli_ciudad) VALUES "
            "(1,'76345120-8','PRIMERO','CALLE 1','TALCA'),(2,'20987654-K','SEGUNDO','CALLE 2',"
            "'CURICO')"));
        // Empty only in the darUno row, which needs no setup statement.
        if (!antes.isEmpty())
            ConexionLocal.ejecutar(antes);
        abrir();
        // Presses Nuevo, keeps the id it offered and fills the fields a save requires, leaving the
        // save itself to the caller.
        const auto nuevo = [&](const QString& nombre) {
            QTest::mouseClick(prueba::Control<QPushButton>(editor, QStringLiteral("cmdNuevo")),
                              Qt::LeftButton);
            const QString id = caja(editor, "txtId")->text();
            escribir("txtRut", QStringLiteral("30686957-4"));
            escribir("txtNombre", nombre);
            escribir("txtDireccion", QStringLiteral("pasaje 3"));
            escribir("txtCiudad", QStringLiteral("talca"));
            return id;
        };
        // The first new customer takes 3, is saved and then deleted. Nuevo must still not give 3
        // again, so this row expects 4 although the table holds only 1 and 2.
        if (darUno) {
            QCOMPARE(nuevo(QStringLiteral("enviado")), QStringLiteral("3"));
            QVERIFY(editor->grabar());
            // Sent, renumbered by the warehouse, then taken away there and here.
            ConexionLocal.ejecutar(QStringLiteral("DELETE FROM mae_clientes WHERE cli_id=3"));
        }
        // Whatever the row, the id offered is the one the customer is saved under, with no
        // message.
        QCOMPARE(nuevo(QStringLiteral("cliente del dia")), esperado);
        QVERIFY(editor->grabar());
        QVERIFY(guion.mensajes.isEmpty());
        QCOMPARE(ConexionLocal
                     .consultar(QStringLiteral("SELECT cli_id FROM mae_clientes WHERE "
                                               "cli_nombre='CLIENTE DEL DIA'"))[0]
                     .texto(),
                 esperado);
    }

    // A customer loaded and then taken out of the table (by another program, or another
    // user) before "Grabar": the save says so and writes nothing, not even as a new
    // customer; the screen keeps what it shows.
    void clienteCargadoQueYaNoExisteNoSeGraba() {
        // One customer is loaded and its name changed on screen, then its row is deleted before
        // the save.
        ConexionLocal.ejecutar(QStringLiteral(
            "INSERT INTO mae_clientes (cli_id,cli_rut,cli_nombre,cli_direccion,cli_ciudad) VALUES "
            "(12,'76345120-8','COMERCIAL LOS ANDES','CALLE 1','TALCA')"));
        abrir();
        escribir("txtId", QStringLiteral("12"));
        escribir("txtNombre", QStringLiteral("cambiado"));
        ConexionLocal.ejecutar(QStringLiteral("DELETE FROM mae_clientes WHERE cli_id=12"));
        QTest::mouseClick(prueba::Control<QPushButton>(editor, QStringLiteral("cmdGrabar")),
                          Qt::LeftButton);
        // Exactly one critical message appears, under the system title. The table stays empty, so
        // the save neither updates nor inserts, and the screen keeps the id and the changed name.
        QCOMPARE(guion.mensajes.size(), 1);
        QCOMPARE(
            guion.mensajes[0].texto,
            QStringLiteral("EL CLIENTE 12 YA NO EXISTE EN LA TABLA DE CLIENTES: NO SE GRABO !!!"));
        QCOMPARE(guion.mensajes[0].icono, Icono::Critico);
        QCOMPARE(guion.mensajes[0].titulo, QStringLiteral("CORVELLA PRUEBA"));
        QCOMPARE(ConexionLocal.consultar(QStringLiteral("SELECT * FROM mae_clientes")).cantidad(),
                 0);
        QCOMPARE(caja(editor, "txtId")->text(), QStringLiteral("12"));
        QCOMPARE(caja(editor, "txtNombre")->text(), QStringLiteral("CAMBIADO"));
    }

    // A new customer whose insert took but whose answer was lost with the connection:
    // the save says it failed; "Grabar" pressed again finds the customer already there
    // as it was saved, under its own id, and does not save it a second time.
    void clienteNuevoSinRespuestaNoSeGrabaDosVeces() {
        // A new customer with the fields a save requires; on the empty table its id is 1.
        abrir();
        QTest::mouseClick(prueba::Control<QPushButton>(editor, QStringLiteral("cmdNuevo")),
                          Qt::LeftButton);
        escribir("txtRut", QStringLiteral("30686957-4"));
        escribir("txtNombre", QStringLiteral("cliente del dia"));
        escribir("txtDireccion", QStringLiteral("pasaje 3"));
        escribir("txtCiudad", QStringLiteral("talca"));
        bool hecho = false;
        // The interceptor acts once, on the first INSERT into mae_clientes on the local
        // connection. It runs the insert itself, reads that session's id and kills the session
        // from a second connection. It then throws a lost-connection error, so the row exists
        // while the editor sees a failure.
        EstablecerInterceptor([&](const Conexion& conexion, const QString& sentencia) {
            if (&conexion != &ConexionLocal || hecho ||
                !sentencia.startsWith(QStringLiteral("INSERT INTO mae_clientes")))
                return;
            hecho = true;
            // The insert takes, and its answer never arrives.
            ConexionLocal.ejecutar(sentencia);
            const qint64 id =
                ConexionLocal.consultar(QStringLiteral("SELECT CONNECTION_ID()"))[0].entero();
            Conexion otra;
            otra.abrir(CadenaConexionLocal());
            otra.ejecutar(QStringLiteral("KILL CONNECTION %1").arg(id));
            throw Fallo(2013, QStringLiteral("Lost connection to server during query"),
                        QStringLiteral("08S01"));
        });
        auto* grabar = prueba::Control<QPushButton>(editor, QStringLiteral("cmdGrabar"));
        QTest::mouseClick(grabar, Qt::LeftButton);
        // Cleared before the second press, so that press runs without interception.
        EstablecerInterceptor({});
        QVERIFY(hecho);
        // The failed save gives a single message, starting with NO SE PUDO GRABAR EL CLIENTE and a
        // carriage return.
        QCOMPARE(guion.mensajes.size(), 1);
        QVERIFY(guion.mensajes[0].texto.startsWith(
            QStringLiteral("NO SE PUDO GRABAR EL CLIENTE !!!\r")));
        // The second press adds no message and clears the screen as a save does. Yet the table
        // holds one customer, id 1, with the name and marker of the first insert.
        QTest::mouseClick(grabar, Qt::LeftButton);
        QCOMPARE(guion.mensajes.size(), 1);
        QCOMPARE(caja(editor, "txtId")->text(), QString()); // saved: the screen is cleared
        const RecordSet clientes = ConexionLocal.consultar(
            QStringLiteral("SELECT cli_id,cli_nombre,clv_codigo_barra FROM mae_clientes"));
        QCOMPARE(clientes.cantidad(), 1);
        QCOMPARE(clientes[0].entero(), 1);
        QCOMPARE(clientes[1].texto(), QStringLiteral("CLIENTE DEL DIA"));
        QCOMPARE(clientes[2].texto(), QStringLiteral("NUEVO"));
    }

    // Every text box takes no more than its column holds: typed in full, a long text
    // stops at the column's length, and the customer saves.
    void camposLimitadosASuColumna() {
        abrir();
        // nuevo() is called directly; on the empty table it gives id 1, which is read back at the
        // end.
        editor->nuevo();
        const std::pair<const char*, const char*> campos[] = {
            {"txtNombre", "cli_nombre"}, {"txtDireccion", "cli_direccion"},
            {"txtCiudad", "cli_ciudad"}, {"txtSucursal", "cli_sucursal"},
            {"txtGiro", "cli_giro"},     {"txtContacto", "cli_nombre_contacto"},
            {"txtCargo", "cli_cargo"},   {"txtTelefono", "cli_telefono"},
            {"txtFonoFax", "cli_fax"},   {"txtCelular", "cli_celular"},
            {"txtMail", "cli_mail"}};
        // setText skips the check that Return runs on the RUT; grabar still checks it, as
        // grabarConElTecladoCompruebaElCampoActual shows.
        caja(editor, "txtRut")->setText(QStringLiteral("30686957-4"));
        // A number takes no more digits than its column: the credit limit holds 14.
        QLineEdit* limite = caja(editor, "txtLimite");
        limite->setFocus();
        limite->selectAll();
        QTest::keyClicks(limite, QString(20, u'9'));
        QCOMPARE(limite->text(), QString(14, u'9'));
        for (const auto& [nombre, columna] : campos) {
            // The length comes from the schema of the current database, so the check follows the
            // table as defined there rather than a number written into the test.
            const qint64 largo =
                ConexionLocal
                    .consultar(QStringLiteral("SELECT CHARACTER_MAXIMUM_LENGTH FROM "
                                              "information_schema.COLUMNS WHERE "
                                              "TABLE_SCHEMA=DATABASE() AND "
                                              "TABLE_NAME='mae_clientes' AND COLUMN_NAME='%1'")
                                   .arg(QString::fromLatin1(columna)))[0]
                    .entero();
            QLineEdit* c = caja(editor, nombre);
            c->setFocus();
            // Twenty characters more than the column holds are typed into the field, which nuevo
            // left empty, and only the column's length stays.
            QTest::keyClicks(c, QString(static_cast<int>(largo) + 20, u'w'));
            QCOMPARE(c->text().size(), largo);
        }
        QVERIFY(editor->grabar());
        QVERIFY(guion.mensajes.isEmpty());
        // The name column holds 100 here, and the lower-case w typed comes back as W.
        QCOMPARE(cliente(1)[QStringLiteral("cli_nombre")].texto(), QString(100, u'W'));
    }

    // A customer id above the 16-bit range, stored with cli_activo 0.
    void clienteEliminadoVuelveAActivo() {
        ConexionLocal.ejecutar(
            QStringLiteral("INSERT INTO mae_clientes "
                           "(cli_id,cli_rut,cli_nombre,cli_direccion,cli_ciudad,cli_activo) VALUES "
                           "(40000,'20987654-K','LA ROSITA','COLO COLO 456','CONCEPCION','0')"));
        abrir();
        escribir("txtId", QStringLiteral("40000")); // ids above 32767 work
        // Loading it warns that it was deleted and shows ELIMINADO on cmdEstado, while still
        // filling the fields.
        QCOMPARE(guion.mensajes.last().texto, QStringLiteral("EL CLIENTE HA SIDO ELIMINADO !!!"));
        QCOMPARE(guion.mensajes.last().titulo, QStringLiteral("CORVELLA PRUEBA"));
        auto* estado = prueba::Control<QPushButton>(editor, QStringLiteral("cmdEstado"));
        QCOMPARE(estado->text(), QStringLiteral("ELIMINADO"));
        QCOMPARE(caja(editor, "txtNombre")->text(), QStringLiteral("LA ROSITA"));
        // Triggering the editor's action with object name mA(1) sets the state back to ACTIVO, and
        // the save then writes cli_activo 1.
        editor->findChild<QAction*>(QStringLiteral("mA(1)"))->trigger();
        QCOMPARE(estado->text(), QStringLiteral("ACTIVO"));
        QVERIFY(editor->grabar());
        QCOMPARE(cliente(40000)[QStringLiteral("cli_activo")].texto(), QStringLiteral("1"));
    }

    // Walks the refusals in order: unknown id, empty id, no RUT, a missing required field, and a
    // statement the database rejects.
    void mensajesDelIdYDeGrabar() {
        abrir();
        // An id not in the table gives an information message and keeps the focus in the id.
        escribir("txtId", QStringLiteral("77"));
        QCOMPARE(guion.mensajes.last().texto,
                 QStringLiteral("CILENTE NO EXISTE, PARA CREAR UN NUEVO CLIENTE\rDEBE PRESIONAR EL "
                                "BOTON NUEVO !!!"));
        QCOMPARE(guion.mensajes.last().icono, Icono::Informacion);
        QVERIFY(caja(editor, "txtId")->hasFocus());
        // grabar refuses an empty id before anything else.
        caja(editor, "txtId")->clear();
        QVERIFY(!editor->grabar());
        QCOMPARE(guion.mensajes.last().texto,
                 QStringLiteral("DEBE INGRESAR ID DEL CLIENTE PRESIONANDO BOTON NUEVO !!!"));
        // After nuevo the id is set, so the next refusal is the missing RUT. Once a RUT is given,
        // the refusal becomes the missing required fields.
        editor->nuevo();
        QVERIFY(!editor->grabar());
        QCOMPARE(guion.mensajes.last().texto, QStringLiteral("DEBE INGRESAR UN RUT !!!"));
        caja(editor, "txtRut")->setText(QStringLiteral("30686957-4"));
        QVERIFY(!editor->grabar());
        QCOMPARE(guion.mensajes.last().texto, QStringLiteral("FALTA UN DATO REQUERIDO !!!"));
        // A statement the database refuses (a credit limit put in by the program beyond
        // what the column holds): said so, and the screen keeps what it shows.
        ConexionLocal.ejecutar(QStringLiteral(
            "INSERT INTO mae_clientes (cli_id,cli_rut,cli_nombre,cli_direccion,cli_ciudad) "
            "VALUES (5,'30686957-4','X','CALLE','TALCA')"));
        escribir("txtId", QStringLiteral("5"));
        // Set directly as 1 followed by 20 zeros, past the 14 digits that typing allows.
        caja(editor, "txtLimite")->setText(QStringLiteral("1") + QString(20, u'0'));
        QVERIFY(!editor->grabar());
        QVERIFY(guion.mensajes.last().texto.startsWith(
            QStringLiteral("NO SE PUDO GRABAR EL CLIENTE !!!\r")));
        QCOMPARE(caja(editor, "txtCiudad")->text(), QStringLiteral("TALCA"));
        // The refused update changed nothing: the limit read from the table is still the 0 of a
        // row inserted without one.
        QCOMPARE(ConexionLocal
                     .consultar(QStringLiteral("SELECT cli_limite_credito FROM "
                                               "mae_clientes"))[0]
                     .entero(),
                 0);
    }

    // Every text field of the editor takes characters beyond the Basic Multilingual
    // Plane: stored exactly, shown again exactly, and found by the customer lookup.
    void clienteConCaracteresFueraDelPlanoBasico() {
        // Accented Latin letters plus two code points above U+FFFF, each a surrogate pair in
        // QString and four bytes in UTF-8. It is all upper case, so any upper-casing by the fields
        // leaves it as it is.
        const QString texto = QStringLiteral("ÑANDÚ \U0001F600 \U0002000B PINGÜINO");
        const std::pair<const char*, const char*> campos[] = {
            {"txtNombre", "cli_nombre"},     {"txtDireccion", "cli_direccion"},
            {"txtSucursal", "cli_sucursal"}, {"txtCiudad", "cli_ciudad"},
            {"txtGiro", "cli_giro"},         {"txtContacto", "cli_nombre_contacto"},
            {"txtCargo", "cli_cargo"},       {"txtTelefono", "cli_telefono"},
            {"txtFonoFax", "cli_fax"},       {"txtCelular", "cli_celular"},
            {"txtMail", "cli_mail"}};
        abrir();
        editor->nuevo();
        caja(editor, "txtRut")->setText(QStringLiteral("30686957-4"));
        // setText puts the same text into every field, as it does for the RUT.
        for (const auto& [nombre, columna] : campos)
            caja(editor, nombre)->setText(texto);
        QVERIFY(editor->grabar());
        QVERIFY(guion.mensajes.isEmpty());
        // Comparing HEX of each column with the hex of the text's UTF-8 checks the stored bytes
        // themselves. A column or connection that dropped or replaced four-byte characters would
        // fail here.
        for (const auto& [nombre, columna] : campos) {
            const RecordSet rs = ConexionLocal.consultar(
                QStringLiteral("SELECT HEX(%1) FROM mae_clientes WHERE cli_id=1")
                    .arg(QString::fromLatin1(columna)));
            QCOMPARE(rs[0].texto(), QString::fromLatin1(texto.toUtf8().toHex().toUpper()));
        }
        // Loading id 1 shows every field back exactly as set.
        escribir("txtId", QStringLiteral("1"));
        for (const auto& [nombre, columna] : campos)
            QCOMPARE(caja(editor, nombre)->text(), texto);
        // SentenciaAyuda builds the lookup on cli_nombre. Three search pieces are tried: the lone
        // character above U+FFFF, a piece that starts with the other one and stops mid-word, and
        // the accented word. Each must find the one row, with the name in the second column.
        for (const QString& buscado :
             {QStringLiteral("\U0001F600"), QStringLiteral("\U0002000B PING"),
              QStringLiteral("ÑANDÚ")}) {
            const RecordSet hallados = ConexionLocal.consultar(
                SentenciaAyuda(QStringLiteral("cli_id,cli_nombre"), QStringLiteral("mae_clientes"),
                               QString(), QStringLiteral("cli_nombre"), buscado));
            QCOMPARE(hallados.cantidad(), 1);
            QCOMPARE(hallados[1].texto(), texto);
        }
    }

    // The customer file for 40001, with four invoices and two credit notes; only invoice 100 and
    // credit note 820 are to be listed.
    void fichaConDocumentosDelAnio() {
        const QStringList fixture = {
            QStringLiteral("INSERT INTO mae_clientes "
                           "(cli_id,cli_rut,cli_nombre,cli_limite_credito,cli_comuna) VALUES "
                           "(40001,'76345120-8','COMERCIAL LOS ANDES',3000000,'SANTIAGO CENTRO')"),
            QStringLiteral(
                "INSERT INTO gne_facturas "
                "(fac_numero,fac_fecha,nve_id,wst_id,fac_total,fac_saldo,fac_estado,"
                "cli_id) VALUES "
                "(100,'2026-02-01',0,0,83447,83447,1,40001),(101,'2026-01-10',0,0,250000,0,1,"
                "40001),(102,'2025-10-27',0,0,180000,60000,1,40001),(103,'2026-03-01',0,0,9000,"
                "9000,2,40001)"),
            QStringLiteral(
                "INSERT INTO gne_nota_credito_cli "
                "(ncc_numero,ncc_fecha,fac_numero,caj_id,ncc_valor,ncc_saldo,"
                "ncc_estado,cli_id) VALUES (820,'2026-01-22',100,1,10000,4000,'OK',40001),"
                "(815,'2026-01-10',101,1,5000,5000,'NU',40001)")};
        // The cases left out: 101 has balance 0, and 102 is dated before 2026, the year in the
        // export's FECHA line. 103 has fac_estado 2, and 815 has state NU.
        for (const QString& sql : fixture)
            ConexionLocal.ejecutar(sql);
        frmFichaCliente ficha(40001);
        QCOMPARE(caja(&ficha, "txtNombre")->text(), QStringLiteral("COMERCIAL LOS ANDES"));
        QCOMPARE(caja(&ficha, "txtComuna")->text(), QStringLiteral("SANTIAGO CENTRO"));
        // Amounts show with dots between thousands, e.g. 3000000 as 3.000.000.
        QCOMPARE(caja(&ficha, "txtLimite")->text(), QStringLiteral("3.000.000"));
        Lista* docs = prueba::Control<Lista>(&ficha, QStringLiteral("LvPendientes"));
        QCOMPARE(docs->filas(), 2); // paid, older, annulled and non-"OK" documents left out
        QStringList fac, ncr;
        // Seven columns per row: type, number, invoice referred to, date as dd-MM-yyyy, amount,
        // amount minus balance, and balance. Credit note 820 has value 10000 and balance 4000,
        // shown negated as -10.000, -6.000 and -4.000. Invoice 100 is unpaid, so its middle figure
        // is 83447−83447 = 0.
        for (int c = 0; c < 7; ++c) {
            fac << docs->texto(0, c);
            ncr << docs->texto(1, c);
        }
        QCOMPARE(fac,
                 (QStringList{QStringLiteral("FAC"), QStringLiteral("100"), QStringLiteral("0"),
                              QStringLiteral("01-02-2026"), QStringLiteral("83.447"),
                              QStringLiteral("0"), QStringLiteral("83.447")}));
        QCOMPARE(ncr,
                 (QStringList{QStringLiteral("NCR"), QStringLiteral("820"), QStringLiteral("100"),
                              QStringLiteral("22-01-2026"), QStringLiteral("-10.000"),
                              QStringLiteral("-6.000"), QStringLiteral("-4.000")}));
        QVERIFY(guion.mensajes.isEmpty());

        // "Exportar": the four-line title block above the documents.
        QTemporaryDir documentos;
        guion.documentos = documentos.path();
        prueba::Control<QPushButton>(&ficha, QStringLiteral("cmdExportar"))->click();
        QVERIFY(guion.mensajes.isEmpty());
        QCOMPARE(guion.documentosAbiertos.size(), 1);
        const prueba::Libro libro = prueba::LeerLibro(guion.documentosAbiertos[0]);
        // The title block fills A1 to A4, with the time from guion's clock. The headers are on row
        // 6 and the documents start on row 7, invoice first, then credit note.
        QCOMPARE(libro.celda("A1").valor.toString(),
                 QStringLiteral("RESUMEN DE CUENTAS PENDIENTES"));
        QCOMPARE(libro.celda("A2").valor.toString(), QStringLiteral("RUT: 76345120-8"));
        QCOMPARE(libro.celda("A3").valor.toString(), QStringLiteral("NOMBRE: COMERCIAL LOS ANDES"));
        QCOMPARE(libro.celda("A4").valor.toString(), QStringLiteral("FECHA: 12-12-2026 10:30:15"));
        QCOMPARE(libro.celda("G6").valor.toString(), QStringLiteral("Saldo"));
        QCOMPARE(libro.celda("A7").valor.toString(), QStringLiteral("FAC"));
        // In the workbook the date is a date value and the amounts are plain numbers, not the
        // formatted text of the list.
        QCOMPARE(libro.celda("D7").valor.toString(), QStringLiteral("2026-02-01T00:00:00"));
        QCOMPARE(libro.celda("E8").valor.toDouble(), -10000.0);
        QCOMPARE(libro.celda("G8").valor.toDouble(), -4000.0);
    }

    // A salesperson with two logins: each open document is listed once.
    void fichaNoRepiteDocumentosPorCadaUsuario() {
        // Both logins share ven_id 2, the salesperson of note 5 behind invoice 200. A listing that
        // matched documents to users by ven_id would give each document once per login, four rows
        // instead of two.
        const QStringList fixture = {
            QStringLiteral("INSERT INTO mae_clientes (cli_id,cli_rut,cli_nombre) VALUES "
                           "(40002,'76345120-8','COMERCIAL LOS ANDES')"),
            QStringLiteral("INSERT INTO mae_usuarios (usu_nusuario,usu_nombre,ven_id) VALUES "
                           "('jperez','JUAN PEREZ',2),('jperez2','JUAN PEREZ (TARDE)',2)"),
            QStringLiteral("INSERT INTO nve_nota_venta (nve_id,wst_id,nve_fecha,nve_hora,ven_id,"
                           "cli_id) VALUES (5,1,'2026-01-30','10:00:00',2,40002)"),
            QStringLiteral("INSERT INTO gne_facturas (fac_numero,fac_fecha,nve_id,wst_id,fac_total,"
                           "fac_saldo,fac_estado,cli_id) VALUES "
                           "(200,'2026-02-01',5,1,50000,50000,1,40002)"),
            QStringLiteral("INSERT INTO gne_nota_credito_cli (ncc_numero,ncc_fecha,fac_numero,"
                           "caj_id,ncc_valor,ncc_saldo,ncc_estado,cli_id) VALUES "
                           "(830,'2026-02-03',200,1,1000,1000,'OK',40002)")};
        for (const QString& sql : fixture)
            ConexionLocal.ejecutar(sql);
        frmFichaCliente ficha(40002);
        Lista* docs = prueba::Control<Lista>(&ficha, QStringLiteral("LvPendientes"));
        // One FAC and one NCR, with balances 50.000 and -1.000.
        QCOMPARE(docs->filas(), 2);
        QCOMPARE(docs->texto(0, 0) + docs->texto(1, 0), QStringLiteral("FACNCR"));
        QCOMPARE(docs->texto(0, 6), QStringLiteral("50.000"));
        QCOMPARE(docs->texto(1, 6), QStringLiteral("-1.000"));
    }

    // Id 99 has no row, so the fields stay empty and no message appears. The last statement sent
    // is the customer select, compared with its exact spacing, so no documents query followed it.
    void fichaDeClienteInexistenteNoConsultaDocumentos() {
        frmFichaCliente ficha(99);
        QCOMPARE(caja(&ficha, "txtNombre")->text(), QString());
        QVERIFY(guion.mensajes.isEmpty());
        QCOMPARE(SentenciaSQL, QStringLiteral("select* from mae_clientes where cli_id =99"));
    }
};

// QTEST_MAIN supplies main with the application object the widgets need and runs every private
// slot as a test. The moc include below is needed because the Q_OBJECT class is defined in this
// .cpp.
QTEST_MAIN(TstClientes)
#include "tst_clientes.moc"
