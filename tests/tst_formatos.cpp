/*
 * Checks the formatting and reading helpers from formatos.h against fixed expectations: numbers
 * through digit patterns, dates through field masks, upper-casing of text, recognizing and reading
 * numbers, and rounding. The regional separators are process-wide state set by EstablecerRegional.
 * Before each test, init restores the default, which the expectations show writes a comma for
 * decimals and a point for thousands. Tests that need the other convention switch it themselves.
 * Data-driven tests pair a _data slot that fills a table of rows with a slot of the same name,
 * which QtTest runs once per row.
 */
#include "formatos/formatos.h"

#include <QTest>
#include <vector>

class TstFormatos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // EstablecerRegional with empty braces restores the default separators. Without it, a test
    // that switches to a decimal point would pass that choice on to every later test.
    void init() { EstablecerRegional({}); }

    // In a pattern, ',' asks for thousands grouping, and the count of digit places after '.' sets
    // the decimals, whether they are '#' or '0': '#0.#0' gives two, '#,##0.##0' three and
    // '#,##0.0' one. The output uses the regional separators, not the pattern's characters.
    void numerosConPatron_data() {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("patron");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("miles") << 1234567.0 << "#,##0"
                               << "1.234.567";
        QTest::newRow("miles redondea") << 12345.5 << "#,##0"
                                        << "12.346";
        QTest::newRow("miles negativo") << -1500.0 << "#,##0"
                                        << "-1.500";
        QTest::newRow("cero") << 0.0 << "#,##0"
                              << "0";
        // A value that rounds to zero is written without a minus sign, so -0.4 gives 0 and not -0.
        QTest::newRow("menos cero no lleva signo") << -0.4 << "#,##0"
                                                   << "0";
        QTest::newRow("porcentaje") << 5.0 << "#0.#0"
                                    << "5,00";
        QTest::newRow("porcentaje corto") << 12.5 << "##0.#0"
                                          << "12,50";
        QTest::newRow("sin miles con decimales") << 1234.567 << "##0.#0"
                                                 << "1234,57";
        QTest::newRow("dos decimales") << 12345.5 << "#,##0.#0"
                                       << "12.345,50";
        QTest::newRow("tres decimales") << 1234.5 << "#,##0.##0"
                                        << "1.234,500";
        QTest::newRow("decimales fijos") << 12345.5 << "#,##0.00"
                                         << "12.345,50";
        QTest::newRow("un decimal") << 3.14159 << "#,##0.0"
                                    << "3,1";
        QTest::newRow("entero simple") << 12345.0 << "##0"
                                       << "12345";
        QTest::newRow("cero simple") << 12345.4 << "0"
                                     << "12345";
        QTest::newRow("entero sin miles") << 987654.0 << "###0"
                                          << "987654";
        // Halves round away from zero here (2.5 to 3, -2.5 to -3), unlike RedondearPar below. The
        // row 2.675 gives 2,68 even though that double is stored just under 2.675.
        QTest::newRow("mitad se aleja de cero") << 2.5 << "0"
                                                << "3";
        QTest::newRow("mitad negativa") << -2.5 << "0"
                                        << "-3";
        QTest::newRow("mitad decimal") << 2.675 << "#0.#0"
                                       << "2,68";
        // Rounding carries through every digit and into a new thousands group, so 999.996 with two
        // decimals gives 1.000,00.
        QTest::newRow("acarreo") << 999.996 << "#,##0.00"
                                 << "1.000,00";
        QTest::newRow("pequeno") << 0.004 << "#0.#0"
                                 << "0,00";
    }
    void numerosConPatron() {
        QFETCH(double, valor);
        QFETCH(QString, patron);
        QFETCH(QString, esperado);
        QCOMPARE(Formato(valor, patron), esperado);
    }

    // A mask of 30 zeros, a point and 30 zeros writes a fixed-width key of 61 characters. For
    // example, 1234.25 becomes 26 padding zeros, 1234, the point, 25 and 28 zeros. Keys of
    // non-negative values therefore compare as text in numeric order.
    void mascaraDeOrden() {
        const QString mascara = QString(30, u'0') + u'.' + QString(30, u'0');
        EstablecerRegional({u'.', u','}); // the sort keys are built with a point
        QCOMPARE(Formato(5.0, mascara),
                 QString(29, u'0') + QStringLiteral("5.") + QString(30, u'0'));
        QCOMPARE(Formato(0.0, mascara), QString(30, u'0') + u'.' + QString(30, u'0'));
        QCOMPARE(Formato(0.5, mascara),
                 QString(30, u'0') + QStringLiteral(".5") + QString(29, u'0'));
        QCOMPARE(Formato(1234.25, mascara),
                 QString(26, u'0') + QStringLiteral("1234.25") + QString(28, u'0'));
    }

    void separadoresConPunto() {
        EstablecerRegional({u'.', u','});
        // The pattern keeps ',' for grouping and '.' for decimals. With the point as decimal
        // separator, the same pattern writes 12,345.50.
        QCOMPARE(Formato(12345.5, u"#,##0.00"), QStringLiteral("12,345.50"));
        QCOMPARE(Formato(5.0, u"##0.#0"), QStringLiteral("5.00"));
    }

    // The tokens DD, MM, YYYY, Hh, Nn and Ss are replaced by zero-padded fields, and anything else
    // is copied as is, so 07:05:09 becomes 070509.
    void fechas() {
        const QDate d(2024, 1, 31);
        QCOMPARE(Formato(d, u"DD-MM-YYYY"), QStringLiteral("31-01-2024"));
        QCOMPARE(Formato(d, u"YYYY-MM-DD"), QStringLiteral("2024-01-31"));
        QCOMPARE(Formato(d, u"YYYY.MM.DD"), QStringLiteral("2024.01.31"));
        QCOMPARE(Formato(QDateTime(d, QTime(7, 5, 9)), u"YYYYMMDDHhNnSs"),
                 QStringLiteral("20240131070509"));
    }

    void textoMayusculas() {
        // The '>' format upper-cases accented letters and Ñ too. An empty format returns the text
        // unchanged.
        QCOMPARE(FormatoTexto(QStringLiteral("José Ñuñez año"), u">"),
                 QStringLiteral("JOSÉ ÑUÑEZ AÑO"));
        QCOMPARE(FormatoTexto(QStringLiteral("abc"), u""), QStringLiteral("abc"));
    }

    // Each row names the decimal separator, and the slot below makes the other character the
    // thousands separator. Accepted: grouping, one decimal separator even at the end, a sign first
    // or as the last character, an exponent with digits, and surrounding blanks. Rejected: two
    // separators, letters, a digit after a trailing sign, a bare exponent, empty text and a lone
    // sign.
    void esNumero_data() {
        QTest::addColumn<QChar>("decimal");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("numero");
        const QChar coma = u',', punto = u'.';
        QTest::newRow("coma: entero") << coma << "012" << true;
        QTest::newRow("coma: decimal al final") << coma << "012," << true;
        QTest::newRow("coma: dos decimales") << coma << "012,," << false;
        QTest::newRow("coma: miles") << coma << "01.234,5" << true;
        QTest::newRow("coma: letra") << coma << "012a" << false;
        QTest::newRow("coma: signo al inicio") << coma << "-12" << true;
        QTest::newRow("coma: signo al final") << coma << "0-" << true;
        QTest::newRow("coma: digito tras signo final") << coma << "0-5" << false;
        QTest::newRow("coma: exponente") << coma << "1E5" << true;
        QTest::newRow("coma: exponente incompleto") << coma << "01E" << false;
        QTest::newRow("coma: blancos") << coma << "  42 " << true;
        QTest::newRow("coma: vacio") << coma << "" << false;
        QTest::newRow("coma: solo signo") << coma << "-" << false;
        QTest::newRow("punto: decimal") << punto << "012." << true;
        QTest::newRow("punto: dos decimales") << punto << "012.." << false;
        QTest::newRow("punto: miles") << punto << "1,234.5" << true;
    }
    void esNumero() {
        QFETCH(QChar, decimal);
        QFETCH(QString, texto);
        QFETCH(bool, numero);
        EstablecerRegional({decimal, decimal == u',' ? QChar(u'.') : QChar(u',')});
        QCOMPARE(EsNumero(texto), numero);
    }

    void leerNumeroRegional() {
        // LeerNumero yields an optional-like value read with the regional separators. NumeroOCero
        // falls back to 0 when the text is no number.
        QCOMPARE(LeerNumero(u"12.345,50").value(), 12345.5);
        QCOMPARE(NumeroOCero(u"abc"), 0.0);
        EstablecerRegional({u'.', u','});
        QCOMPARE(LeerNumero(u"12,345.50").value(), 12345.5);
    }

    // NumeroAlInicio skips leading blanks, reads the number at the start and takes a point as the
    // decimal separator even under the default comma regional. In 30.686.957-4, the second point
    // ends the number at 30.686. Text with no leading number, or empty text, gives 0.
    void numeroAlInicio_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("valor");
        QTest::newRow("rut con guion") << "30686957-4" << 30686957.0;
        QTest::newRow("rut con puntos") << "30.686.957-4" << 30.686;
        QTest::newRow("blancos delante") << "   42abc" << 42.0;
        QTest::newRow("sin numero") << "abc" << 0.0;
        QTest::newRow("vacio") << "" << 0.0;
        QTest::newRow("letra al final") << "20987654K" << 20987654.0;
        QTest::newRow("negativo") << "-12.5x" << -12.5;
    }
    void numeroAlInicio() {
        QFETCH(QString, texto);
        QFETCH(double, valor);
        QCOMPARE(NumeroAlInicio(texto), valor);
    }

    void textoDecimal() {
        // TextoDecimal writes a point rather than the default regional comma, and whole values get
        // no decimals.
        QCOMPARE(TextoDecimal(30686957), QStringLiteral("30686957"));
        QCOMPARE(TextoDecimal(30.686), QStringLiteral("30.686"));
        QCOMPARE(TextoDecimal(0), QStringLiteral("0"));
    }

    // PuntoDecimal writes a point under either regional setting, while TextoNumero follows the
    // setting (12,5 by default). Whole values drop the decimals, as -3 shows.
    void puntoDecimal() {
        QCOMPARE(PuntoDecimal(12.5), QStringLiteral("12.5"));
        QCOMPARE(TextoNumero(12.5), QStringLiteral("12,5"));
        EstablecerRegional({u'.', u','});
        QCOMPARE(PuntoDecimal(12.5), QStringLiteral("12.5"));
        QCOMPARE(PuntoDecimal(-3.0), QStringLiteral("-3"));
        QCOMPARE(PuntoDecimal(1234567.25), QStringLiteral("1234567.25"));
    }

    // Every number is written as the general form with fifteen significant digits writes
    // it (the usual ones are written straight from their digits).
    void numerosComoLaFormaGeneral() {
        // The reference writes 15 significant digits, then turns e into E and the point into the
        // default comma. TextoNumero must match this text exactly, including the exponent form for
        // very small and very large values.
        const auto general = [](double v) {
            return QString::number(v, 'g', 15).replace(u'e', u'E').replace(u'.', u',');
        };
        std::vector<double> valores = {0.0,
                                       -0.0,
                                       1e-4,
                                       -1e-4,
                                       1e-5,
                                       0.1 + 0.2,
                                       1e11,
                                       -1e11,
                                       99999999999.9999,
                                       1e15,
                                       123456789012345.0,
                                       2.675,
                                       1.005,
                                       1 / 3.0,
                                       5e-324,
                                       1.7976931348623157e308};
        // This grid takes every seventh integer from -200000 to 200000 and divides it by 1 up to
        // 100000, so it covers up to five decimals.
        for (int i = -200000; i <= 200000; i += 7)
            for (const double escala : {1.0, 10.0, 100.0, 1000.0, 10000.0, 100000.0})
                valores.push_back(i / escala);
        // Integers grow as 1, 10, 73, 514 and onward up to 1e15, and each is also divided by 10000
        // and by -100.
        for (qint64 i = 1; i < 1000000000000000; i = i * 7 + 3)
            valores.insert(valores.end(), {static_cast<double>(i), i / 10000.0, -i / 100.0});
        for (const double v : valores)
            QCOMPARE(TextoNumero(v), general(v));
    }

    // RedondearPar rounds halves to the even integer (2.5 to 2, 3.5 to 4, -2.5 to -2), and other
    // fractions go to the nearest integer. The product 25*10/100.0 is exactly 2.5, so it gives 2.
    void redondeoPar_data() {
        QTest::addColumn<double>("valor");
        QTest::addColumn<double>("esperado");
        QTest::newRow("2,5") << 2.5 << 2.0;
        QTest::newRow("3,5") << 3.5 << 4.0;
        QTest::newRow("-2,5") << -2.5 << -2.0;
        QTest::newRow("2,6") << 2.6 << 3.0;
        QTest::newRow("10% de 25") << 25 * 10 / 100.0 << 2.0;
    }
    void redondeoPar() {
        QFETCH(double, valor);
        QFETCH(double, esperado);
        QCOMPARE(RedondearPar(valor), esperado);
    }

    // LeerFecha accepts day-month-year with hyphens and year-first dates with hyphens or points,
    // each with an optional time. An impossible day such as 31 February, or text that is no date,
    // gives an empty result.
    void leerFecha() {
        QCOMPARE(LeerFecha(u"31-12-2023")->date(), QDate(2023, 12, 31));
        QCOMPARE(LeerFecha(u"2024-01-01")->date(), QDate(2024, 1, 1));
        QCOMPARE(LeerFecha(u"2024.01.31 10:05:30")->time(), QTime(10, 5, 30));
        QVERIFY(!LeerFecha(u"31-02-2024"));
        QVERIFY(!LeerFecha(u"mañana"));
    }
};

// QTEST_APPLESS_MAIN creates no application object, so the functions tested here must work without
// one.
QTEST_APPLESS_MAIN(TstFormatos)
#include "tst_formatos.moc"
