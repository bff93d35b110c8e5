// The benchmarks' runs of their baselines: a baseline that fails says how it ended and
// what it wrote to its error output, so that a benchmark never stops without a word.
#include "medicion.h"

#include <QTemporaryFile>
#include <QTest>

class TstMedicion : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a program, its arguments, whether memory is measured, and the pieces the
    // failure text must contain. An empty list of pieces means no failure is expected.
    void falloConSuMotivo_data() {
        QTest::addColumn<QString>("programa");
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<bool>("memoria");
        QTest::addColumn<QStringList>("motivo"); // pieces of the failure's text; none: no failure

        const QString sh = QStringLiteral("/bin/sh");
        // A shell command that writes one error line to its error output and then exits with
        // status 1.
        const QString errorCliente = QStringLiteral(
            "echo \"ERROR 6 (HY000) at line 1: Error on delete of '/tmp/#sql-temptable-1.MAI'\" "
            ">&2; exit 1");
        QTest::newRow("error output and status")
            << sh << QStringList{QStringLiteral("-c"), errorCliente} << false
            << QStringList{QStringLiteral("exit status 1"), QStringLiteral("ERROR 6 (HY000)")};
        // Measuring memory must not lose the error output from the failure text.
        QTest::newRow("with its memory")
            << sh << QStringList{QStringLiteral("-c"), errorCliente} << true
            << QStringList{QStringLiteral("exit status 1"), QStringLiteral("#sql-temptable-1.MAI")};
        // The shell kills itself, so the run ends by a signal and not with an exit status.
        QTest::newRow("killed") << sh
                                << QStringList{QStringLiteral("-c"), QStringLiteral("kill -9 $$")}
                                << false << QStringList{QStringLiteral("ended by signal 9")};
        // An exit with nothing written to the error output must still say that nothing was
        // written.
        QTest::newRow("silent") << sh << QStringList{QStringLiteral("-c"), QStringLiteral("exit 3")}
                                << false
                                << QStringList{QStringLiteral("exit status 3"),
                                               QStringLiteral("no error output")};
        // A program that cannot start must be named in the failure text, together with the
        // system's reason.
        QTest::newRow("not found")
            << QStringLiteral("/nonexistent/mariadb") << QStringList{} << false
            << QStringList{QStringLiteral("/nonexistent/mariadb failed"),
                           QStringLiteral("No such file")};
        // Writing to the error output while exiting with status 0 is not a failure. When memory is
        // measured, a value must still be recorded.
        QTest::newRow("warnings of a good run")
            << sh << QStringList{QStringLiteral("-c"), QStringLiteral("echo aviso >&2")} << true
            << QStringList{};
    }
    // The script a baseline reads comes in on its standard input.
    void entradaDesdeArchivo() {
        // The script's file name is passed to Lanzar as the baseline's input, and sh reads the
        // script from its standard input.
        QTemporaryFile guion;
        QVERIFY(guion.open());
        guion.write("echo leido >&2; exit 4\n");
        guion.flush();
        // The input has to reach the program whether or not memory is measured.
        for (bool memoria : {false, true}) {
            const Ejecucion e = Lanzar(QStringLiteral("/bin/sh"), {}, guion.fileName(), memoria);
            QVERIFY2(e.fallo.contains(QStringLiteral("exit status 4")) &&
                         e.fallo.contains(QStringLiteral("leido")),
                     qPrintable(e.fallo));
        }
    }

    void falloConSuMotivo() {
        QFETCH(QString, programa);
        QFETCH(QStringList, argumentos);
        QFETCH(bool, memoria);
        QFETCH(QStringList, motivo);
        // The empty third argument means the baseline gets no input file.
        const Ejecucion e = Lanzar(programa, argumentos, {}, memoria);
        if (motivo.isEmpty()) {
            QVERIFY2(e.fallo.isEmpty(), qPrintable(e.fallo));
            // Only a successful run is checked for a positive memory figure.
            if (memoria)
                QVERIFY(e.memoria > 0);
        }
        for (const QString& pieza : motivo)
            QVERIFY2(e.fallo.contains(pieza), qPrintable(e.fallo));
    }
};

QTEST_GUILESS_MAIN(TstMedicion)
#include "tst_medicion.moc"
