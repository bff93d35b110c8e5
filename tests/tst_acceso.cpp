// Data access routines against the real local (and central) server.
#include "basedatos.h"
#include "data/acceso.h"
#include "data/origenes.h"
#include "data/sql.h"
#include "entornoguion.h"
#include "formatos/formatos.h"
#include "parametric/busqueda.h"
#include "sales/frmayuda.h"
#include "ui/combos.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Checks the data access layer against the real local server, and against the central one in the
// two tests that connect to it. guion records what the code would show the user, and several tests
// require it to stay empty.
class TstAcceso : public QObject {
    Q_OBJECT
    EntornoGuion guion;

private Q_SLOTS:
    // Runs once before every test. It installs guion as the environment and opens the local
    // connection that all tests share.
    void initTestCase() {
        EstablecerEntorno(&guion);
        prueba::ConectarLocal();
    }
    // Runs before each test. It clears the recorded messages and calls EstablecerRegional with an
    // empty value, so every test starts from the same regional setting. Texts compared below, such
    // as "2,5" and "31-01-2024", depend on that setting.
    void init() {
        guion.reiniciar();
        EstablecerRegional({});
    }

    // The elapsed time is only reported; no limit is asserted. Afterwards the seed statement's
    // single zone must be the only data left, with no customers.
    void restablecerEsRapido() {
        QElapsedTimer reloj;
        reloj.start();
        prueba::Restablecer(
            ConexionLocal,
            {QStringLiteral("INSERT INTO mae_zonas (zon_id,zon_nombre) VALUES (1,'CENTRO')")});
        qInfo("full reset of the local database: %lld ms", static_cast<long long>(reloj.elapsed()));
        // The two subselects give one row whose columns are read by position: zones first, then
        // customers.
        const RecordSet rs = ConexionLocal.consultar(QStringLiteral(
            "SELECT (SELECT count(*) FROM mae_zonas) z, (SELECT count(*) FROM mae_clientes) c"));
        QCOMPARE(rs[0].entero(), 1);
        QCOMPARE(rs[1].entero(), 0);
    }

    // The pairs come out as SERVER, DESCRIPTION, DSN, DATABASE, which is not the argument order.
    // Each pair ends in a NUL.
    void listaDeAtributosExacta() {
        const QByteArray lista = ListaAtributos(
            QStringLiteral("Corvella"), QStringLiteral("LocalHost"),
            QStringLiteral("db_nota_venta_kelt"), QStringLiteral("Sistema Corvella"));
        const char literal[] = "SERVER=LocalHost\0DESCRIPTION=Sistema Corvella\0DSN=Corvella\0"
                               "DATABASE=db_nota_venta_kelt\0";
        // The literal's own terminator is the list's final NUL.
        QCOMPARE(lista, QByteArray(literal, sizeof literal));
    }

    // Registers the same data source twice. The ini file must then hold its section only once,
    // with the given driver and database, so a repeat replaces rather than appends. Finally a
    // connection through the new data source must open and land on that database.
    void registrarOrigenDatosDejaUnOrigenQueAbre() {
        QVERIFY(RegistrarOrigenDatos(QStringLiteral("CorvellaPrueba"), QStringLiteral("LocalHost"),
                                     QStringLiteral("db_nota_venta_kelt"),
                                     QStringLiteral("MySQL ODBC 5.1 Driver"),
                                     QStringLiteral("Sistema Corvella de prueba")));
        // Registering again rewrites the same data source.
        QVERIFY(RegistrarOrigenDatos(QStringLiteral("CorvellaPrueba"), QStringLiteral("LocalHost"),
                                     QStringLiteral("db_nota_venta_kelt"),
                                     QStringLiteral("MySQL ODBC 5.1 Driver"),
                                     QStringLiteral("Sistema Corvella de prueba")));
        // The ini file is the one named by the ODBCINI environment variable, which the test
        // expects to be set.
        QFile ini(qEnvironmentVariable("ODBCINI"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QString contenido = QString::fromUtf8(ini.readAll());
        QCOMPARE(contenido.count(QStringLiteral("[CorvellaPrueba]")), 1);
        QVERIFY(contenido.contains(QStringLiteral("Driver=MySQL ODBC 5.1 Driver")));
        QVERIFY(contenido.contains(QStringLiteral("DATABASE=db_nota_venta_kelt")));

        // A fresh Conexion, not ConexionLocal, so what opens is the new data source itself, with
        // the local account's user and password.
        Conexion conexion;
        const CuentaBase cuenta = CuentaLocal();
        conexion.abrir(
            CadenaConexion(QStringLiteral("CorvellaPrueba"), cuenta.usuario, cuenta.clave));
        const RecordSet rs = conexion.consultar(QStringLiteral("SELECT DATABASE() AS base"));
        QCOMPARE(rs[QStringLiteral("base")].texto(), QStringLiteral("db_nota_venta_kelt"));
    }

    // An unknown driver makes registration return false rather than throw.
    void registrarConDriverDesconocidoFalla() {
        QVERIFY(!RegistrarOrigenDatos(QStringLiteral("CorvellaMalo"), QStringLiteral("LocalHost"),
                                      QStringLiteral("db"), QStringLiteral("Driver Que No Existe"),
                                      QStringLiteral("x")));
    }

    // A wrong password must surface as a Fallo carrying the server's access-denied error 1045. The
    // connection must stay closed afterwards.
    void abrirConClaveErradaInformaElFallo() {
        Conexion conexion;
        try {
            conexion.abrir(QStringLiteral("DSN=") + OrigenLocal + QStringLiteral(";UID=") +
                           CuentaLocal().usuario + QStringLiteral(";PWD=otra;OPTION=3"));
            QFAIL("the connection opened with a wrong password");
        } catch (const Fallo& fallo) {
            QCOMPARE(fallo.numero(), 1045);
            QVERIFY(fallo.descripcion().contains(QStringLiteral("Access denied")));
        }
        QVERIFY(!conexion.abierta());
    }

    // On an empty table the next id is 1. After ids 7, 41 and 12 are inserted out of order, it is
    // 42: max plus one, whatever the gaps. SentenciaSQL must hold the max query that produced it.
    void siguienteId() {
        prueba::Restablecer(ConexionLocal);
        QCOMPARE(SiguienteId(QStringLiteral("nve_id"), QStringLiteral("nve_nota_venta")), 1);
        QCOMPARE(SentenciaSQL, QStringLiteral("SELECT max(nve_id) as max FROM nve_nota_venta"));
        for (int id : {7, 41, 12})
            ConexionLocal.ejecutar(
                QStringLiteral("INSERT INTO nve_nota_venta (nve_id,nve_fecha,nve_hora,cli_id) "
                               "VALUES (%1,'2026-12-01','10:00:00',1)")
                    .arg(id));
        QCOMPARE(SiguienteId(QStringLiteral("nve_id"), QStringLiteral("nve_nota_venta")), 42);
        // Getting an id shows nothing to the user.
        QVERIFY(guion.mensajes.isEmpty());
    }

    // The same rule on the central server, through ConexionServidor. The connection is opened here
    // because initTestCase only opens the local one.
    void siguienteIdServidor() {
        prueba::ConectarServidor();
        prueba::Restablecer(ConexionServidor);
        QCOMPARE(SiguienteIdServidor(QStringLiteral("cli_id"), QStringLiteral("mae_clientes")), 1);
        ConexionServidor.ejecutar(
            QStringLiteral("INSERT INTO mae_clientes (cli_id,cli_nombre) VALUES (41,'X')"));
        QCOMPARE(SiguienteIdServidor(QStringLiteral("cli_id"), QStringLiteral("mae_clientes")), 42);
        QCOMPARE(SentenciaSQL, QStringLiteral("SELECT max(cli_id) as max FROM mae_clientes"));
    }

    // The data layer shows nothing: a refused query passes the database's own failure,
    // naming the statement, and leaves the result set closed.
    void consultaRechazadaPasaElErrorDeLaBaseConSuSentencia() {
        // The set is opened with a good query first, so the refused query is seen to close a set
        // that was already open.
        AbrirConsulta(RecordsetGeneral, QStringLiteral("SELECT 1"));
        QVERIFY(RecordsetGeneral.abierto());
        const QString mala = QStringLiteral("SELEC par_id FROM sys_parametros");
        try {
            AbrirConsulta(RecordsetGeneral, mala);
            QFAIL("a refused query passed");
        } catch (const Fallo& fallo) {
            // A syntax error must keep the server's number 1064, its message and SQLSTATE 42000,
            // and carry the exact refused text.
            QCOMPARE(fallo.numero(), 1064);
            QVERIFY(fallo.descripcion().contains(QStringLiteral("SQL syntax")));
            QCOMPARE(fallo.estado(), QStringLiteral("42000"));
            QCOMPARE(fallo.sentencia(), mala);
        }
        QVERIFY(!RecordsetGeneral.abierto());
        try {
            (void)SiguienteId(QStringLiteral("x_id"), QStringLiteral("no_existe"));
            QFAIL("a query on a missing table passed");
        } catch (const Fallo& fallo) {
            QCOMPARE(fallo.numero(), 1146);
            QCOMPARE(fallo.sentencia(), QStringLiteral("SELECT max(x_id) as max FROM no_existe"));
        }
        // A statement without a result names itself too; a failure of no statement
        // names none.
        try {
            ConexionLocal.ejecutar(QStringLiteral("UPDATE no_existe SET x=1"));
            QFAIL("an update of a missing table passed");
        } catch (const Fallo& fallo) {
            QCOMPARE(fallo.sentencia(), QStringLiteral("UPDATE no_existe SET x=1"));
        }
        // Asking a closed set for its row count must fail with 3704. Since no statement was
        // involved, the failure names none.
        try {
            (void)RecordsetGeneral.cantidad();
            QFAIL("a closed result set answered");
        } catch (const Fallo& fallo) {
            QCOMPARE(fallo.numero(), 3704);
            QVERIFY(fallo.sentencia().isEmpty());
        }
        QVERIFY(guion.mensajes.isEmpty());
    }

    // Closing the central connection here leaves it closed. None of the later tests in this class
    // use it. The failed open must leave rs closed and show nothing.
    void servidorCerradoFallaSinMostrarNada() {
        RecordSet rs;
        ConexionServidor.cerrar();
        QVERIFY_THROWS_EXCEPTION(Fallo, AbrirConsultaServidor(rs, QStringLiteral("SELECT 1")));
        QVERIFY(!rs.abierto());
        QVERIFY(guion.mensajes.isEmpty());
    }

    // The pre-existing "vieja" item must be gone, so LlenarCombo clears the box first. With no
    // matching rows only the first entry "TODAS" remains, with data 0. Even though 0 is passed in
    // sixth place, nothing ends up selected.
    void llenarComboConPrimeraEntradaSinFilas() {
        prueba::Restablecer(ConexionLocal);
        QComboBox combo;
        combo.addItem(QStringLiteral("vieja"));
        LlenarCombo(QStringLiteral("zon_id"), QStringLiteral("zon_nombre"),
                    QStringLiteral("mae_zonas"), &combo, QStringLiteral("zon_activa='SI'"), 0,
                    QString(), QStringLiteral("TODAS"));
        QCOMPARE(combo.count(), 1);
        QCOMPARE(combo.itemText(0), QStringLiteral("TODAS"));
        QCOMPARE(combo.itemData(0).toInt(), 0);
        QCOMPARE(combo.currentIndex(), -1);
    }

    // AUSTRAL is inactive and must be filtered out by the condition. Key 70000 must come back
    // intact as item data.
    void llenarComboOrdenaPorElTextoSinCampoDeOrden() {
        prueba::Restablecer(
            ConexionLocal,
            {QStringLiteral("INSERT INTO mae_zonas (zon_id,zon_nombre,zon_activa) VALUES "
                            "(1,'SUR','SI'),(2,'CENTRO','SI'),(3,'NORTE','SI'),(4,'AUSTRAL','NO'),("
                            "70000,'COSTA','SI')")});
        QComboBox combo;
        LlenarCombo(QStringLiteral("zon_id"), QStringLiteral("zon_nombre"),
                    QStringLiteral("mae_zonas"), &combo, QStringLiteral("zon_activa='SI'"), 1,
                    QString(), QString());
        // With an empty order field, the statement orders by the text field, so names run
        // alphabetically: CENTRO(2), COSTA(70000), NORTE(3), SUR(1).
        QCOMPARE(SentenciaSQL, QStringLiteral("SELECT zon_id,zon_nombre FROM mae_zonas WHERE "
                                              "zon_activa='SI' order By zon_nombre"));
        QStringList textos;
        QList<int> claves;
        for (int i = 0; i < combo.count(); ++i) {
            textos << combo.itemText(i);
            claves << combo.itemData(i).toInt();
        }
        QCOMPARE(textos, (QStringList{QStringLiteral("CENTRO"), QStringLiteral("COSTA"),
                                      QStringLiteral("NORTE"), QStringLiteral("SUR")}));
        QCOMPARE(claves, (QList<int>{2, 70000, 3, 1}));
        // The 1 passed in sixth place leaves position 1, COSTA, selected.
        QCOMPARE(combo.currentIndex(), 1);

        // The second fill replaces the four items instead of adding to them. Its count of 6 is the
        // first entry "(NINGUNA)" plus all five zones under condition 1=1. Ordered by zon_id,
        // position 1 is SUR (id 1), and the 0 passed selects the first entry.
        LlenarCombo(QStringLiteral("zon_id"), QStringLiteral("zon_nombre"),
                    QStringLiteral("mae_zonas"), &combo, QStringLiteral("1=1"), 0,
                    QStringLiteral("zon_id"), QStringLiteral("(NINGUNA)"));
        QCOMPARE(combo.count(), 6);
        QCOMPARE(combo.itemText(1), QStringLiteral("SUR"));
        QCOMPARE(combo.currentIndex(), 0);

        // SeleccionarEnCombo looks items up by their data. A key no item carries leaves nothing
        // selected.
        SeleccionarEnCombo(&combo, 70000);
        QCOMPARE(combo.currentText(), QStringLiteral("COSTA"));
        SeleccionarEnCombo(&combo, 99);
        QCOMPARE(combo.currentIndex(), -1);
    }

    // Each row holds a text that would break or change a statement if pasted in raw. The cases
    // cover the apostrophe, the backslash (an escape character in the server's string literals), a
    // backslash at the very end, a quote injection, double quotes, and accented letters with eñes.
    void textosConComillasYBarrasSeGuardanTalCual_data() {
        QTest::addColumn<QString>("texto");
        QTest::newRow("apostrofo") << QStringLiteral("AV. LIBERTADOR B. O'HIGGINS 1450");
        QTest::newRow("barra") << QStringLiteral("BODEGA 3\\B");
        QTest::newRow("barra al final") << QStringLiteral("TERMINA EN \\");
        QTest::newRow("barra y comilla") << QStringLiteral("\\' OR '1'='1");
        QTest::newRow("inyeccion") << QStringLiteral("x'); DELETE FROM mae_clientes; -- ");
        QTest::newRow("comillas dobles") << QStringLiteral("EL \"FOGÓN\" DEL SUR");
        QTest::newRow("acentos y eñes") << QStringLiteral("ÑANDÚ, CONCEPCIÓN, PINGÜINO");
    }
    // The TESTIGO row stays as a witness. The final count of 2 shows that no injected DELETE ran
    // and no extra row appeared. The same TextoSql value is used both to store the text and to
    // find it, and both columns must read back exactly as typed.
    void textosConComillasYBarrasSeGuardanTalCual() {
        QFETCH(QString, texto);
        prueba::Restablecer(
            ConexionLocal,
            {QStringLiteral("INSERT INTO mae_clientes (cli_id,cli_nombre) VALUES (99,'TESTIGO')")});
        ConexionLocal.ejecutar(
            QStringLiteral(
                "INSERT INTO mae_clientes (cli_id,cli_nombre,cli_direccion) VALUES (1,'") +
            TextoSql(texto) + QStringLiteral("','") + TextoSql(texto) + QStringLiteral("')"));
        AbrirConsulta(RecordsetGeneral,
                      QStringLiteral("SELECT cli_id,cli_nombre,cli_direccion FROM "
                                     "mae_clientes WHERE cli_nombre='") +
                          TextoSql(texto) + u'\'');
        QCOMPARE(RecordsetGeneral.cantidad(), 1);
        QCOMPARE(RecordsetGeneral[QStringLiteral("cli_nombre")].texto(), texto);
        QCOMPARE(RecordsetGeneral[QStringLiteral("cli_direccion")].texto(), texto);
        QCOMPARE(ConexionLocal.consultar(QStringLiteral("SELECT count(*) FROM mae_clientes"))[0]
                     .entero(),
                 2);
        QVERIFY(guion.mensajes.isEmpty());
    }

    // A typed text searched with "contains" matches itself, character for character:
    // the quote, the backslash, "%" and "_" included, in the lookup list's search and
    // in the search screen's "QUE CONTENGA".
    void contieneBuscaLoEscritoTalCual_data() {
        // Expected names are listed sorted, because the results are sorted before comparing. "_"
        // must match A_B but not AXB, "50%" must not match DESCUENTO 500, and "\" must not match
        // BODEGA 3B. Each of those would match if the typed character acted as a pattern
        // character.
        QTest::addColumn<QString>("buscado");
        QTest::addColumn<QStringList>("esperados");
        QTest::newRow("barra") << "\\" << QStringList{QStringLiteral("BODEGA 3\\B")};
        QTest::newRow("barra y letra") << "3\\B" << QStringList{QStringLiteral("BODEGA 3\\B")};
        QTest::newRow("por ciento") << "50%" << QStringList{QStringLiteral("DESCUENTO 50%")};
        QTest::newRow("subrayado") << "A_B" << QStringList{QStringLiteral("A_B")};
        QTest::newRow("solo subrayado") << "_" << QStringList{QStringLiteral("A_B")};
        QTest::newRow("apostrofo") << "O'H" << QStringList{QStringLiteral("O'HIGGINS")};
        QTest::newRow("texto corriente")
            << "DESCUENTO"
            << QStringList{QStringLiteral("DESCUENTO 50%"), QStringLiteral("DESCUENTO 500")};
    }
    void contieneBuscaLoEscritoTalCual() {
        QFETCH(QString, buscado);
        QFETCH(QStringList, esperados);
        // The C++ text "\\\\" reaches the server as two backslashes inside the literal, which it
        // stores as one. The doubled quote is stored as a single apostrophe, so row 7 is
        // O'HIGGINS.
        prueba::Restablecer(
            ConexionLocal,
            {QStringLiteral("INSERT INTO mae_clientes (cli_id,cli_nombre) VALUES "
                            "(1,'BODEGA 3\\\\B'),(2,'BODEGA 3B'),(3,'DESCUENTO 50%'),"
                            "(4,'DESCUENTO 500'),(5,'A_B'),(6,'AXB'),(7,'O''HIGGINS'),"
                            "(8,'OHIGGINS')")});
        // Two statements are built for the same typed text: one by the lookup list's builder, one
        // by the search builder with criterion 8. Both must find exactly the expected names.
        const QString sentencias[] = {
            SentenciaAyuda(QStringLiteral("cli_nombre"), QStringLiteral("mae_clientes"),
                           QStringLiteral("1=1"), QStringLiteral("cli_nombre"), buscado),
            ConstruirBusqueda(QStringLiteral("cli_nombre"), QStringLiteral("mae_clientes"),
                              QString(),
                              {Criterio{QStringLiteral("cli_nombre"), 8, SignoOperador(8), buscado,
                                        QString(), QStringLiteral("T")}})};
        for (const QString& sentencia : sentencias) {
            const RecordSet rs = ConexionLocal.consultar(sentencia);
            QStringList nombres;
            // Only the first column is read. Sorting removes any dependence on the order each
            // statement returns.
            for (qsizetype f = 0; f < rs.cantidad(); ++f)
                nombres << rs.campo(f, 0).texto();
            nombres.sort();
            QCOMPARE(nombres, esperados);
        }
    }

    // Seeds three customers, with a NULL birth date on the second, to exercise reading by name, by
    // type and by position.
    void resultadoCompletoDelLadoDelCliente() {
        prueba::Restablecer(ConexionLocal,
                            {QStringLiteral("INSERT INTO mae_clientes "
                                            "(cli_id,cli_nombre,cli_limite_credito,cli_descuento_"
                                            "venta,cli_fecha_nacimiento) VALUES "
                                            "(1,'Uno',1500,2.5,'2024-01-31'),(2,'Dos',0,12.75,NULL)"
                                            ",(3,'Tres',7,0,'1999-12-31')")});
        // The window maximum puts 1500 on every row, and an alias like Nombre or max names its
        // column.
        AbrirConsulta(
            RecordsetGeneral,
            QStringLiteral(
                "SELECT cli_id, cli_nombre AS Nombre, cli_descuento_venta, cli_fecha_nacimiento, "
                "NULL AS nada, max(cli_limite_credito) OVER () AS max FROM mae_clientes ORDER BY "
                "cli_id"));
        RecordSet& rs = RecordsetGeneral;
        QVERIFY(rs.abierto());
        QCOMPARE(rs.cantidad(), 3);
        QCOMPARE(rs.columnas(), 6);
        // A freshly opened non-empty set sits on its first row, neither before the start nor past
        // the end.
        QVERIFY(!rs.bof() && !rs.eof());
        // Fields by name whatever the case.
        QCOMPARE(rs[QStringLiteral("NOMBRE")].texto(), QStringLiteral("Uno"));
        QCOMPARE(rs[QStringLiteral("Max")].entero(), 1500);
        QCOMPARE(rs[QStringLiteral("cli_id")].tipo(), TipoCampo::Entero);
        // Numbers and dates as the workstation writes them, and as the database sent them.
        QCOMPARE(rs[QStringLiteral("cli_descuento_venta")].texto(), QStringLiteral("2,5"));
        QCOMPARE(rs[QStringLiteral("cli_descuento_venta")].bruto(), QStringLiteral("2.50"));
        QCOMPARE(rs[QStringLiteral("cli_descuento_venta")].numero(), 2.5);
        QCOMPARE(rs[QStringLiteral("cli_fecha_nacimiento")].texto(), QStringLiteral("31-01-2024"));
        QCOMPARE(rs[QStringLiteral("cli_fecha_nacimiento")].fecha(), QDate(2024, 1, 31));
        QVERIFY(rs[QStringLiteral("nada")].esNulo());
        QCOMPARE(rs[QStringLiteral("nada")].texto(), QString());
        // A name that matches no column throws instead of returning an empty field.
        QVERIFY_THROWS_EXCEPTION(Fallo, (void)rs[QStringLiteral("no_esta")]);

        // Moves to the second row, whose birth date is NULL.
        rs.siguiente();
        QVERIFY(rs[QStringLiteral("cli_fecha_nacimiento")].esNulo());
        rs.ultimo();
        QCOMPARE(rs[0].entero(), 3);
        // Stepping past the last row sets eof, and any field read there throws. Stepping back from
        // the first row sets bof.
        rs.siguiente();
        QVERIFY(rs.eof());
        QVERIFY_THROWS_EXCEPTION(Fallo, (void)rs[0]);
        rs.primero();
        QCOMPARE(rs[0].entero(), 1);
        rs.anterior();
        QVERIFY(rs.bof());

        // A query with no rows still leaves the set open, with bof and eof both true at once.
        AbrirConsulta(rs, QStringLiteral("SELECT cli_id FROM mae_clientes WHERE cli_id < 0"));
        QVERIFY(rs.abierto());
        QCOMPARE(rs.cantidad(), 0);
        QVERIFY(rs.bof() && rs.eof());
    }

    // Reading a large result: 5000 rows generated by MariaDB's seq_1_to_5000 sequence table.
    void filasGrandesYTextosLargos() {
        prueba::Restablecer(ConexionLocal);
        ConexionLocal.ejecutar(QStringLiteral(
            "INSERT INTO mae_productos (pro_codigo_plu,pro_nombre_producto,pro_precio_fiscal) "
            "SELECT seq, CONCAT('PRODUCTO ',seq), seq*10 FROM seq_1_to_5000"));
        const RecordSet rs = ConexionLocal.consultar(
            QStringLiteral("SELECT pro_codigo_plu,pro_nombre_producto,pro_precio_fiscal FROM "
                           "mae_productos ORDER BY 1"));
        // Rows are zero-based, so row 4999 holds seq 5000. Row 1234 holds seq 1235, whose price is
        // 1235*10 = 12350.
        QCOMPARE(rs.cantidad(), 5000);
        QCOMPARE(rs.campo(4999, 1).texto(), QStringLiteral("PRODUCTO 5000"));
        QCOMPARE(rs.campo(1234, 2).entero(), 12350);

        // A TEXT value far wider than any block buffer is read whole.
        const QString largo = QString(30000, u'ñ');
        ConexionLocal.ejecutar(
            QStringLiteral("INSERT INTO sys_error (err_formulario,err_descripcion) VALUES ('X','") +
            largo + QStringLiteral("')"));
        // Column 1 is the long description and column 0 the form name.
        const RecordSet error = ConexionLocal.consultar(
            QStringLiteral("SELECT err_formulario, err_descripcion, err_numero FROM sys_error"));
        QCOMPARE(error[1].texto(), largo);
        QCOMPARE(error[0].texto(), QStringLiteral("X"));
    }

    // Dates and times read exactly as the server writes them, the odd ones too (the
    // zero date, a month 0, times outside a day), on both sides of a block boundary
    // and with or without an odd date in the result.
    void fechasYHorasComoLasEscribeElServidor_data() {
        QTest::addColumn<QString>("donde");
        QTest::addColumn<int>("filas");
        QTest::newRow("todas, la fecha cero en el segundo bloque") << QString() << 300;
        QTest::newRow("sin la fecha cero") << QStringLiteral("WHERE id<>250") << 299;
        QTest::newRow("solo fechas comunes") << QStringLiteral("WHERE id<=200") << 200;
    }
    // Checks that dates and times read back exactly as the server writes them, including the odd
    // values.
    void fechasYHorasComoLasEscribeElServidor() {
        QFETCH(QString, donde);
        QFETCH(int, filas);
        // With an empty sql_mode the server accepts the zero date and a month 0. The default mode
        // is restored once the rows are written, and the temporary table is replaced for each data
        // row.
        ConexionLocal.ejecutar(QStringLiteral("SET SESSION sql_mode=''"));
        ConexionLocal.ejecutar(QStringLiteral(
            "CREATE OR REPLACE TEMPORARY TABLE fechas (id INT PRIMARY KEY, d DATE NOT NULL, dn "
            "DATE NULL, t TIME NOT NULL, t3 TIME(3) NULL, dt DATETIME NOT NULL)"));
        // Builds 300 rows. Row 1's d is 2024-02-29, a leap day that is checked at the end. dn is
        // NULL on every seventh row, t is seq*97 seconds (row 300 gives 29100 s, 08:05:00), and t3
        // stays NULL except where set below.
        ConexionLocal.ejecutar(QStringLiteral(
            "INSERT INTO fechas SELECT seq, '2024-02-28' + INTERVAL seq DAY, IF(seq MOD 7 = 0, "
            "NULL, '1999-12-31' - INTERVAL seq DAY), SEC_TO_TIME(seq * 97), NULL, '2026-12-13 "
            "10:20:30' + INTERVAL seq MINUTE FROM seq_1_to_300"));
        // Rows 250 to 255 carry the odd values: zero dates, a month 0, year 0, the largest and
        // smallest dates, fractional seconds, times past 24 hours, negative times and the TIME
        // limits of ±838:59:59.
        ConexionLocal.ejecutar(QStringLiteral(
            "UPDATE fechas SET d='0000-00-00', dn='0000-00-00', t='-01:30:00', t3='12:00:00.125', "
            "dt='0000-00-00 00:00:00' WHERE id=250"));
        ConexionLocal.ejecutar(QStringLiteral(
            "UPDATE fechas SET d='2026-00-00', t='838:59:59', t3='-838:59:59' WHERE id=251"));
        ConexionLocal.ejecutar(
            QStringLiteral("UPDATE fechas SET d='0000-01-01', t='30:00:00' WHERE id=252"));
        ConexionLocal.ejecutar(QStringLiteral(
            "UPDATE fechas SET d='9999-12-31', dn='0001-01-01', t3='00:00:00.999' WHERE id=253"));
        ConexionLocal.ejecutar(QStringLiteral(
            "UPDATE fechas SET t=IF(id=254,'-00:00:01','-838:59:59') WHERE id IN (254,255)"));
        ConexionLocal.ejecutar(QStringLiteral("SET SESSION sql_mode=DEFAULT"));

        const QStringList columnas{QStringLiteral("d"), QStringLiteral("dn"), QStringLiteral("t"),
                                   QStringLiteral("t3"), QStringLiteral("dt")};
        // Each column is followed by the server's own text for it. The value lands in column 1+2k
        // and that text in 2+2k; for t (k=2) these are columns 5 and 6.
        QString consulta = QStringLiteral("SELECT id");
        for (const QString& c : columnas)
            consulta += u',' + c + QStringLiteral(",CAST(") + c + QStringLiteral(" AS CHAR)");
        const RecordSet rs = ConexionLocal.consultar(consulta + QStringLiteral(" FROM fechas ") +
                                                     donde + QStringLiteral(" ORDER BY id"));
        QCOMPARE(rs.cantidad(), filas);
        for (qsizetype f = 0; f < rs.cantidad(); ++f)
            for (int k = 0; k < columnas.size(); ++k) {
                // Both null-ness and raw text must agree for every row and column. The message
                // names the row id and column.
                const Campo valor = rs.campo(f, 1 + 2 * k), servidor = rs.campo(f, 2 + 2 * k);
                QVERIFY2(valor.esNulo() == servidor.esNulo() && valor.bruto() == servidor.bruto(),
                         qPrintable(QStringLiteral("row %1, %2: %3 instead of %4")
                                        .arg(rs.campo(f, 0).bruto(), columnas[k], valor.bruto(),
                                             servidor.bruto())));
            }
        QCOMPARE(rs.campo(0, 1).texto(), QStringLiteral("29-02-2024"));
        QCOMPARE(rs.campo(0, 1).fecha(), QDate(2024, 2, 29));
    }

    // An exception leaves the Transaccion before confirmar is reached, and the first insert must
    // be undone with it. The table must end empty with no transaction left open, and 1062 is the
    // server's duplicate-key error.
    void transaccionSinConfirmarSeDeshace() {
        prueba::Restablecer(ConexionLocal);
        const QString insertar =
            QStringLiteral("INSERT INTO mae_zonas (zon_id,zon_nombre) VALUES (%1,'Z')");
        try {
            Transaccion t(ConexionLocal);
            ConexionLocal.ejecutar(insertar.arg(1));
            ConexionLocal.ejecutar(insertar.arg(1)); // duplicate key: the work fails half-way
            t.confirmar();
            QFAIL("a duplicate key was accepted");
        } catch (const Fallo& fallo) {
            QCOMPARE(fallo.numero(), 1062);
        }
        QVERIFY(!ConexionLocal.enTransaccion());
        QCOMPARE(
            ConexionLocal.consultar(QStringLiteral("SELECT count(*) FROM mae_zonas"))[0].entero(),
            0);
        {
            // A confirmed Transaccion keeps its row after it goes out of scope.
            Transaccion t(ConexionLocal);
            ConexionLocal.ejecutar(insertar.arg(2));
            t.confirmar();
        }
        QCOMPARE(
            ConexionLocal.consultar(QStringLiteral("SELECT count(*) FROM mae_zonas"))[0].entero(),
            1);
        // Outside a transaction every statement stands on its own again.
        ConexionLocal.ejecutar(insertar.arg(3));
        QCOMPARE(
            ConexionLocal.consultar(QStringLiteral("SELECT count(*) FROM mae_zonas"))[0].entero(),
            2);
    }

    // Zones 1 and 2 match the WHERE and zone 3 does not. The expected count is therefore 2, even
    // though both matching rows already hold 'A'.
    void ejecutarDevuelveLasFilasEncontradas() {
        prueba::Restablecer(
            ConexionLocal,
            {QStringLiteral(
                "INSERT INTO mae_zonas (zon_id,zon_nombre) VALUES (1,'A'),(2,'A'),(3,'B')")});
        // With the found-rows option an UPDATE that changes nothing still counts its matches.
        QCOMPARE(ConexionLocal.ejecutar(
                     QStringLiteral("UPDATE mae_zonas SET zon_nombre='A' WHERE zon_id<3")),
                 2);
    }

    // Every character a salesperson can type, those beyond the Basic Multilingual
    // Plane included, reaches the server as itself: the server holds exactly its
    // UTF-8 form, reads it back unchanged and finds it with LIKE.
    void textosFueraDelPlanoBasicoSeGuardanExactos_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("buscado");
        QTest::newRow("emoji") << QStringLiteral("CLIENTE \U0001F600 FELIZ")
                               << QStringLiteral("\U0001F600");
        QTest::newRow("ideograma extension B")
            << QStringLiteral("\U0002000B\U00020021 BODEGA") << QStringLiteral("\U00020021");
        QTest::newRow("mezcla con acentos y eñes")
            << QStringLiteral("ÑANDÚ \U0001F69A CONCEPCIÓN \U0002000B PINGÜINO")
            << QStringLiteral("CONCEPCIÓN");
        QTest::newRow("solo acentos y eñes")
            << QStringLiteral("ÑANDÚ, CONCEPCIÓN, PINGÜINO") << QStringLiteral("PINGÜ");
    }
    // HEX of the stored value must equal the uppercase hex of the text's UTF-8. CHAR_LENGTH must
    // equal its code points, not its UTF-16 units: "CLIENTE 😀 FELIZ" is 15 code points but 16
    // QString units. Reading back must return the identical text.
    void textosFueraDelPlanoBasicoSeGuardanExactos() {
        QFETCH(QString, texto);
        QFETCH(QString, buscado);
        prueba::Restablecer(
            ConexionLocal,
            {QStringLiteral("INSERT INTO mae_clientes (cli_id,cli_nombre) VALUES (99,'TESTIGO')")});
        ConexionLocal.ejecutar(
            QStringLiteral("INSERT INTO mae_clientes (cli_id,cli_nombre) VALUES (1,'") +
            TextoSql(texto) + QStringLiteral("')"));
        const RecordSet rs = ConexionLocal.consultar(
            QStringLiteral("SELECT HEX(cli_nombre), CHAR_LENGTH(cli_nombre), cli_nombre FROM "
                           "mae_clientes WHERE cli_id=1"));
        QCOMPARE(rs[0].texto(), QString::fromLatin1(texto.toUtf8().toHex().toUpper()));
        QCOMPARE(rs[1].entero(), texto.toUcs4().size());
        QCOMPARE(rs[2].texto(), texto);
        // LIKE on the searched piece must find only row 1, never the TESTIGO row.
        const RecordSet hallados = ConexionLocal.consultar(
            QStringLiteral("SELECT cli_id, cli_nombre FROM mae_clientes WHERE cli_nombre LIKE '%") +
            TextoSql(buscado) + QStringLiteral("%'"));
        QCOMPARE(hallados.cantidad(), 1);
        QCOMPARE(hallados[0].entero(), 1);
        QCOMPARE(hallados[1].texto(), texto);
    }

    // A text far wider than any block buffer is read in pieces; a piece may end
    // inside a four-byte character.
    void textoLargoFueraDelPlanoBasicoSeLeeEntero() {
        // Builds "A" followed by 6000 alternating four-byte characters. That is 6001 code points,
        // 24001 UTF-8 bytes and 12001 UTF-16 units, so the reader must rejoin characters split
        // across pieces.
        prueba::Restablecer(ConexionLocal);
        QString largo = QStringLiteral("A");
        for (int i = 0; i < 6000; ++i)
            largo += i % 2 == 0 ? QStringLiteral("\U0001F600") : QStringLiteral("\U0002000B");
        ConexionLocal.ejecutar(
            QStringLiteral("INSERT INTO sys_error (err_formulario,err_descripcion) VALUES ('X','") +
            largo + QStringLiteral("')"));
        const RecordSet rs = ConexionLocal.consultar(
            QStringLiteral("SELECT err_descripcion, CHAR_LENGTH(err_descripcion) FROM sys_error"));
        QCOMPARE(rs[1].entero(), 6001);
        QCOMPARE(rs[0].texto(), largo);
    }

    // ExisteArchivo holds only for an existing file, not for a directory or a missing name.
    // ExisteCarpeta holds only for an existing directory, and false for a file, a missing name or
    // an empty path. The temporary directory is removed when dir goes out of scope.
    void existeArchivoYCarpeta() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString archivo = dir.filePath(QStringLiteral("Actualiza.bat"));
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(ExisteArchivo(archivo));
        QVERIFY(!ExisteArchivo(dir.filePath(QStringLiteral("falta.bat"))));
        QVERIFY(!ExisteArchivo(dir.path()));
        QVERIFY(ExisteCarpeta(dir.path()));
        QVERIFY(!ExisteCarpeta(archivo));
        QVERIFY(!ExisteCarpeta(dir.filePath(QStringLiteral("Extras"))));
        QVERIFY(!ExisteCarpeta(QString()));
    }
};

// QTEST_MAIN creates the application object and runs the private slots in declaration order. Some
// tests rely on that order, as with the central connection closed at
// servidorCerradoFallaSinMostrarNada. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TstAcceso)
#include "tst_acceso.moc"
