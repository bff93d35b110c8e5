// Statements prepared once and executed with their values as parameters, against the
// real local server: every type and the odd values arrive exactly, a statement is
// prepared once per connection, and again after the connection was lost.
#include "basedatos.h"
#include "data/acceso.h"
#include "data/origenes.h"
#include "exchange/reintentos.h"

#include <QRegularExpression>
#include <QTest>
#include <limits>
#include <map>

namespace {
// A table of the test's own on the local connection: one column of each kind the
// program binds.
const QString tabla = QStringLiteral(
    "CREATE TEMPORARY TABLE valores (id INT PRIMARY KEY, texto VARCHAR(100) NULL, "
    "entero BIGINT NULL, decimal_ DECIMAL(16,2) NULL, doble DOUBLE NULL, fecha DATE NULL)");
const QString insertar = QStringLiteral(
    "INSERT INTO valores (id,texto,entero,decimal_,doble,fecha) VALUES (?,?,?,?,?,?)");

// Kills the connection from another session, as a server restart closes it.
void matar(Conexion& conexion) {
    const qint64 id = conexion.consultar(QStringLiteral("SELECT CONNECTION_ID()"))[0].entero();
    Conexion otra;
    otra.abrir(CadenaConexionLocal());
    otra.ejecutar(QStringLiteral("KILL CONNECTION %1").arg(id));
}

// What this session's statements have asked of the server so far, by command
// (prepare, execute, reset, close); reading it is one statement more, run directly.
std::map<QString, qint64> ordenes() {
    const RecordSet rs = ConexionLocal.consultar(QStringLiteral(
        "SELECT VARIABLE_NAME,VARIABLE_VALUE FROM information_schema.SESSION_STATUS "
        "WHERE VARIABLE_NAME LIKE 'COM_STMT_%'"));
    std::map<QString, qint64> n;
    for (qsizetype f = 0; f < rs.cantidad(); ++f)
        n[rs.campo(f, 0).texto().mid(9).toLower()] = rs.campo(f, 1).entero();
    return n;
}
} // namespace

class TstPreparadas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        prueba::ConectarLocal();
        prueba::Restablecer(ConexionLocal);
    }
    void init() {
        ConexionLocal.ejecutar(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS valores"));
        ConexionLocal.ejecutar(tabla);
    }

    // Each value, written through the parameters and read back through them: the same
    // value, and the server holds exactly it (its bytes, its character count).
    void cadaValorLlegaExacto_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<qint64>("entero");
        QTest::addColumn<double>("decimal");
        QTest::addColumn<QDate>("fecha");
        QTest::addColumn<QString>("fechaEnElServidor");
        const QDate hoy(2026, 12, 13);
        const QString fecha = QStringLiteral("2026-12-13");
        QTest::newRow("comilla") << QStringLiteral("O'HIGGINS 'Y' ''") << qint64(1) << 1.5 << hoy << fecha;
        QTest::newRow("barra") << QStringLiteral("BODEGA \\ 3 \\' FIN\\") << qint64(0) << 0.0 << hoy << fecha;
        QTest::newRow("porcentaje y subrayado") << QStringLiteral("100% _OFERTA_ %") << qint64(-1) << -0.01
                                                << hoy << fecha;
        QTest::newRow("emoji e ideograma") << QStringLiteral("CLIENTE \U0001F600 \U0002000B ÑANDÚ")
                                           << qint64(42) << 1234567.89 << hoy << fecha;
        QTest::newRow("inyeccion") << QStringLiteral("x'); DELETE FROM valores; -- ") << qint64(7)
                                   << 3.0 << hoy << fecha;
        QTest::newRow("vacio") << QString(QStringLiteral("")) << qint64(0) << 0.0 << hoy << fecha;
        QTest::newRow("lo mas largo que cabe")
            << QString(99, QChar(u'Ñ')) + QStringLiteral("\U0001F69A") << qint64(1) << 1.0 << hoy << fecha;
        QTest::newRow("numeros grandes") << QStringLiteral("X") << std::numeric_limits<qint64>::max()
                                         << 99999999999999.99 << QDate(9999, 12, 31)
                                         << QStringLiteral("9999-12-31");
        QTest::newRow("numeros negativos") << QStringLiteral("X") << std::numeric_limits<qint64>::min()
                                           << -99999999999999.99 << QDate(1000, 1, 1)
                                           << QStringLiteral("1000-01-01");
        QTest::newRow("fecha cero") << QStringLiteral("X") << qint64(1) << 1.0 << QDate()
                                    << QStringLiteral("0000-00-00");
    }
    void cadaValorLlegaExacto() {
        QFETCH(QString, texto);
        QFETCH(qint64, entero);
        QFETCH(double, decimal);
        QFETCH(QDate, fecha);
        QFETCH(QString, fechaEnElServidor);
        QCOMPARE(ConexionLocal.ejecutar(insertar, {1, texto, entero, decimal, decimal, fecha}), 1);
        const RecordSet rs = ConexionLocal.consultar(
            QStringLiteral("SELECT HEX(texto),CHAR_LENGTH(texto),texto,entero,decimal_,doble,"
                           "CAST(fecha AS CHAR),id FROM valores WHERE texto=? AND entero=?"),
            {texto, entero});
        QCOMPARE(rs.cantidad(), 1);
        QCOMPARE(rs[0].texto(), QString::fromLatin1(texto.toUtf8().toHex().toUpper()));
        QCOMPARE(rs[1].entero(), texto.toUcs4().size());
        QCOMPARE(rs[2].bruto(), texto);
        QCOMPARE(rs[3].bruto(), QString::number(entero));
        QCOMPARE(rs[4].numero(), decimal);
        QCOMPARE(rs[5].numero(), decimal);
        QCOMPARE(rs[6].bruto(), fechaEnElServidor);
        QCOMPARE(ConexionLocal.consultar(QStringLiteral("SELECT count(*) FROM valores"))[0].entero(), 1);
    }

    // Null is a value of its own, for every type; an empty text is not null.
    void nuloNoEsVacio() {
        ConexionLocal.ejecutar(insertar, {1, Nulo{}, Nulo{}, Nulo{}, Nulo{}, Nulo{}});
        ConexionLocal.ejecutar(insertar, {2, QString(), 0, 0.0, 0.0, QDate(2026, 1, 1)});
        const RecordSet rs = ConexionLocal.consultar(
            QStringLiteral("SELECT id FROM valores WHERE texto IS NULL AND entero IS NULL AND "
                           "decimal_ IS NULL AND doble IS NULL AND fecha IS NULL"),
            {});
        QCOMPARE(rs.cantidad(), 1);
        QCOMPARE(rs[0].entero(), 1);
        QCOMPARE(ConexionLocal.consultar(QStringLiteral("SELECT id FROM valores WHERE texto=?"),
                                         {QString()})
                     .cantidad(),
                 1);
    }

    // A text one character longer than its column is refused by the server with its
    // own error, naming the statement; a wrong number of values is said.
    void loQueNoCabeSeRechaza() {
        try {
            ConexionLocal.ejecutar(insertar, {1, QString(101, QChar(u'A')), 0, 0.0, 0.0, Nulo{}});
            QFAIL("a text longer than its column was taken");
        } catch (const Fallo& fallo) {
            QCOMPARE(fallo.numero(), 1406); // data too long
            // Named with its values written in, for the messages and the error log.
            QCOMPARE(fallo.sentencia(),
                     QStringLiteral("INSERT INTO valores (id,texto,entero,decimal_,doble,fecha) "
                                    "VALUES (1,'%1',0,0,0,NULL)")
                         .arg(QString(101, QChar(u'A'))));
        }
        try {
            ConexionLocal.ejecutar(insertar, {1, QStringLiteral("A")});
            QFAIL("a statement ran without all its values");
        } catch (const Fallo& fallo) {
            QCOMPARE(fallo.descripcion(), QStringLiteral("LA SENTENCIA ESPERA 6 VALORES Y RECIBIO 2"));
        }
        // A refused query is written to the error output with its values, not its "?".
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral(
                                 "^Consulta rechazada: 1054 .*Unknown column.* \\| SELECT "
                                 "no_existe FROM valores WHERE texto='O''HIGGINS'$")));
        RecordSet rs;
        QVERIFY_THROWS_EXCEPTION(Fallo, AbrirConsulta(rs, QStringLiteral("SELECT no_existe FROM "
                                                                         "valores WHERE texto=?"),
                                                      {QStringLiteral("O'HIGGINS")}));
        // Neither failure spoils the statement: it runs with right values.
        QCOMPARE(ConexionLocal.ejecutar(insertar, {1, QStringLiteral("A"), 0, 0.0, 0.0, Nulo{}}), 1);
    }

    // The same prepared statement, run again and again, reads each result whole and as it
    // is, whatever the results before it were: fewer rows, more rows than one block
    // holds, values wider than any before, a column whose type follows its parameter's.
    void cadaEjecucionSeLeeComoEs() {
        const QString filas = QStringLiteral(
            "SELECT seq,LEFT('ABCDEFGHIJ',seq MOD 11) FROM seq_1_to_3000 WHERE seq<=?");
        for (const int n : {1, 300, 2, 3000, 0, 129}) {
            const RecordSet rs = ConexionLocal.consultar(filas, {n});
            QCOMPARE(rs.cantidad(), n);
            for (qsizetype f = 0; f < n; ++f) {
                QCOMPARE(rs.campo(f, 0).entero(), f + 1);
                QCOMPARE(rs.campo(f, 1).bruto(),
                         QStringLiteral("ABCDEFGHIJ").left((f + 1) % 11));
            }
        }
        const QString valor = QStringLiteral("SELECT ?");
        const auto leer = [&](const Valor& v) { return ConexionLocal.consultar(valor, {v}); };
        QCOMPARE(leer(QStringLiteral("A"))[0].bruto(), QStringLiteral("A"));
        const QString largo = QString(3000, QChar(u'Ñ')) + QStringLiteral("\U0001F600");
        QCOMPARE(leer(largo)[0].bruto(), largo);
        QCOMPARE(leer(1.5)[0].tipo(), TipoCampo::Decimal);
        QCOMPARE(leer(1.5)[0].numero(), 1.5);
        QCOMPARE(leer(QDate(2026, 12, 13))[0].tipo(), TipoCampo::Fecha);
        QCOMPARE(leer(QDate(2026, 12, 13))[0].texto(), QStringLiteral("13-12-2026"));
        QVERIFY(leer(Nulo{})[0].esNulo());
        QCOMPARE(leer(QStringLiteral("B"))[0].bruto(), QStringLiteral("B"));
    }

    // Executed many times, prepared once: each execution is one command to the
    // server (one round trip), with no prepare, reset or close of its own.
    void sePreparaUnaVez() {
        const QString sentencia = QStringLiteral("SELECT texto FROM valores WHERE id=?");
        for (int i = 1; i <= 20; ++i)
            ConexionLocal.ejecutar(insertar, {i, QStringLiteral("FILA %1").arg(i), i, 0.0, 0.0, Nulo{}});
        (void)ConexionLocal.consultar(sentencia, {1});
        const std::map<QString, qint64> antes = ordenes();
        for (int i = 1; i <= 20; ++i)
            QCOMPARE(ConexionLocal.consultar(sentencia, {i})[0].texto(), QStringLiteral("FILA %1").arg(i));
        std::map<QString, qint64> despues = ordenes();
        // The second reading counts itself (a statement run directly is prepared and
        // executed, and closes the one before it).
        QCOMPARE(despues[QStringLiteral("prepare")] - antes.at(QStringLiteral("prepare")), 1);
        QCOMPARE(despues[QStringLiteral("execute")] - antes.at(QStringLiteral("execute")), 20 + 1);
        QCOMPARE(despues[QStringLiteral("close")] - antes.at(QStringLiteral("close")), 1);
        QCOMPARE(despues[QStringLiteral("reset")] - antes.at(QStringLiteral("reset")), 0);
        QCOMPARE(despues[QStringLiteral("fetch")] - antes.at(QStringLiteral("fetch")), 0);

        // The same for a statement without a result (the save's and the send's).
        const QString cambio = QStringLiteral("UPDATE valores SET entero=? WHERE id=?");
        QCOMPARE(ConexionLocal.ejecutar(cambio, {100, 1}), 1);
        const std::map<QString, qint64> antesCambio = ordenes();
        for (int i = 1; i <= 20; ++i)
            QCOMPARE(ConexionLocal.ejecutar(cambio, {i * 2, i}), 1);
        despues = ordenes();
        QCOMPARE(despues[QStringLiteral("prepare")] - antesCambio.at(QStringLiteral("prepare")), 1);
        QCOMPARE(despues[QStringLiteral("execute")] - antesCambio.at(QStringLiteral("execute")), 20 + 1);
        QCOMPARE(despues[QStringLiteral("close")] - antesCambio.at(QStringLiteral("close")), 1);
        QCOMPARE(despues[QStringLiteral("reset")] - antesCambio.at(QStringLiteral("reset")), 0);
    }

    // A connection lost under a prepared statement: on a connection that does not open
    // itself again the execution fails as a lost connection (so the send's retries know
    // it), and once the connection is opened again the same statement is prepared again
    // and runs.
    void seVuelveAPrepararTrasPerderLaConexion() {
        Conexion central; // as the send's: Reapertura::Nunca
        central.abrir(CadenaConexionLocal());
        const QString sentencia = QStringLiteral("SELECT ? + 1");
        QCOMPARE(central.consultar(sentencia, {1})[0].entero(), 2);
        matar(central);
        try {
            (void)central.consultar(sentencia, {2});
            QFAIL("ran on a connection the server closed");
        } catch (const Fallo& fallo) {
            QVERIFY2(ClasificarFallo(fallo) == ClaseFallo::ConexionPerdida,
                     qPrintable(QStringLiteral("%1 %2").arg(fallo.numero()).arg(fallo.descripcion())));
            QCOMPARE(fallo.sentencia(), QStringLiteral("SELECT 2 + 1"));
            QCOMPARE(fallo.conexion(), &central);
            QVERIFY(!fallo.reabierta());
        }
        // Opened again, as the send's retries do.
        central.abrir(CadenaConexionLocal());
        QCOMPARE(central.consultar(sentencia, {2})[0].entero(), 3);
        QCOMPARE(central.consultar(sentencia, {41})[0].entero(), 42);
    }

    // The workstation's connection opens itself again when its server closed it (a
    // restart, a killed connection): what is safe to repeat runs on the new connection,
    // every kind of statement; what may have run already fails once as a lost
    // connection that says so, and the connection serves the next statement.
    void laConexionLocalSeReabre_data() {
        QTest::addColumn<int>("paso");
        QTest::addColumn<bool>("repite");
        QTest::newRow("consulta") << 0 << true;
        QTest::newRow("consulta preparada") << 1 << true;
        QTest::newRow("comienzo de transaccion") << 2 << true;
        QTest::newRow("sentencia preparada fuera de transaccion") << 3 << false;
        QTest::newRow("sentencia dentro de transaccion") << 4 << false;
        QTest::newRow("confirmacion") << 5 << false;
    }
    void laConexionLocalSeReabre() {
        QFETCH(int, paso);
        QFETCH(bool, repite);
        ConexionLocal.ejecutar(QStringLiteral("DROP TABLE IF EXISTS valores_fijos"));
        ConexionLocal.ejecutar(
            QStringLiteral("CREATE TABLE valores_fijos (id INT PRIMARY KEY, entero INT)"));
        ConexionLocal.ejecutar(QStringLiteral("INSERT INTO valores_fijos VALUES (1,0)"));
        const QString suma = QStringLiteral("UPDATE valores_fijos SET entero=entero+1 WHERE id=?");
        if (paso >= 4)
            ConexionLocal.comenzarTransaccion();
        if (paso == 5)
            ConexionLocal.ejecutar(suma, {1});
        matar(ConexionLocal);
        try {
            switch (paso) {
            case 0:
                QCOMPARE(ConexionLocal.consultar(QStringLiteral("SELECT 7"))[0].entero(), 7);
                break;
            case 1:
                QCOMPARE(ConexionLocal.consultar(QStringLiteral("SELECT ? * 2"), {21})[0].entero(),
                         42);
                break;
            case 2:
                ConexionLocal.comenzarTransaccion();
                ConexionLocal.ejecutar(suma, {1});
                ConexionLocal.confirmar();
                break;
            case 3:
            case 4:
                ConexionLocal.ejecutar(suma, {1});
                break;
            case 5:
                ConexionLocal.confirmar();
                break;
            }
            QVERIFY(repite);
        } catch (const Fallo& fallo) {
            QVERIFY2(!repite, fallo.what());
            QVERIFY(ConexionPerdida(fallo));
            QVERIFY(fallo.reabierta());
            QVERIFY2(fallo.descripcion().startsWith(u"SE PERDIO LA CONEXION CON LA BASE DE DATOS"),
                     fallo.what());
            QVERIFY(!ConexionLocal.enTransaccion());
        }
        // Whatever happened, the connection serves the next statement, and a transaction
        // that was lost left nothing.
        const qint64 valor = ConexionLocal.consultar(
            QStringLiteral("SELECT entero FROM valores_fijos WHERE id=1"))[0].entero();
        QCOMPARE(valor, paso == 2 ? 1 : 0);
        ConexionLocal.ejecutar(QStringLiteral("DROP TABLE valores_fijos"));
    }

    // A second begin on a connection whose transaction is open fails, and leaves the
    // first transaction as it was (the server would have committed it).
    void unaTransaccionNoSeAnida() {
        ConexionLocal.comenzarTransaccion();
        ConexionLocal.ejecutar(QStringLiteral("INSERT INTO valores (id) VALUES (9)"));
        try {
            ConexionLocal.comenzarTransaccion();
            QFAIL("a transaction was begun inside another");
        } catch (const Fallo& fallo) {
            QCOMPARE(fallo.sentencia(), QStringLiteral("START TRANSACTION"));
        }
        QVERIFY(ConexionLocal.enTransaccion());
        ConexionLocal.deshacer();
        QCOMPARE(ConexionLocal.consultar(QStringLiteral("SELECT count(*) FROM valores"))[0].entero(),
                 0);
    }

    // However many statement shapes a connection runs, it keeps at most a bounded number
    // prepared on the server, closing the least recently used: one statement used all
    // along is prepared once.
    void lasPreparadasTienenTope() {
        const auto abiertas = [] {
            return ConexionLocal
                .consultar(QStringLiteral("SHOW GLOBAL STATUS LIKE 'Prepared_stmt_count'"))[1]
                .entero();
        };
        const std::map<QString, qint64> antes = ordenes();
        const QString frecuente = QStringLiteral("SELECT ? + 0");
        const int formas = 3 * static_cast<int>(maximoPreparadas);
        for (int n = 1; n <= formas; ++n) {
            QString sentencia = QStringLiteral("SELECT ?");
            sentencia += QStringLiteral("+?").repeated(n);
            const Valores valores(static_cast<size_t>(n) + 1, Valor(1));
            QCOMPARE(ConexionLocal.consultar(sentencia, valores)[0].entero(), n + 1);
            QCOMPARE(ConexionLocal.consultar(frecuente, {n})[0].entero(), n);
        }
        // Each shape prepared once, the frequent one once; the driver runs a direct
        // statement through a prepared one of its own (this reading of the counts too).
        const std::map<QString, qint64> despues = ordenes();
        QCOMPARE(despues.at(QStringLiteral("prepare")) - antes.at(QStringLiteral("prepare")),
                 formas + 1 + 1);
        // At most the bound, and the driver's own two: one for the direct statements
        // without a result, one for the direct queries.
        const qint64 enServidor = abiertas();
        QVERIFY2(enServidor <= static_cast<qint64>(maximoPreparadas) + 2,
                 qPrintable(QString::number(enServidor)));
    }
};

QTEST_GUILESS_MAIN(TstPreparadas)
#include "tst_preparadas.moc"
