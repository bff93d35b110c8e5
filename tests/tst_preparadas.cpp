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

    // A connection lost under a prepared statement: the execution fails as a lost
    // connection (so the retries know it), and once the connection is opened again
    // the same statement is prepared again and runs.
    void seVuelveAPrepararTrasPerderLaConexion() {
        const QString sentencia = QStringLiteral("SELECT ? + 1");
        QCOMPARE(ConexionLocal.consultar(sentencia, {1})[0].entero(), 2);
        const qint64 id =
            ConexionLocal.consultar(QStringLiteral("SELECT CONNECTION_ID()"))[0].entero();
        Conexion otra;
        otra.abrir(CadenaConexion(OrigenLocal));
        otra.ejecutar(QStringLiteral("KILL CONNECTION %1").arg(id));
        try {
            (void)ConexionLocal.consultar(sentencia, {2});
            QFAIL("ran on a connection the server closed");
        } catch (const Fallo& fallo) {
            QVERIFY2(ClasificarFallo(fallo) == ClaseFallo::ConexionPerdida,
                     qPrintable(QStringLiteral("%1 %2").arg(fallo.numero()).arg(fallo.descripcion())));
            QCOMPARE(fallo.sentencia(), QStringLiteral("SELECT 2 + 1"));
        }
        // Opened again, as the send's retries do.
        ConexionLocal.abrir(CadenaConexion(OrigenLocal));
        QCOMPARE(ConexionLocal.consultar(sentencia, {2})[0].entero(), 3);
        QCOMPARE(ConexionLocal.consultar(sentencia, {41})[0].entero(), 42);
    }
};

QTEST_GUILESS_MAIN(TstPreparadas)
#include "tst_preparadas.moc"
