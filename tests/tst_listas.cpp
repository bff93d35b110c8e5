// The list component: filling by column tags, sorting, finding and the cell editor.
#include "basedatos.h"
#include "data/acceso.h"
#include "data/parametros.h"
#include "entornoguion.h"
#include "formatos/formatos.h"
#include "lists/claves.h"
#include "lists/lista.h"
#include "lists/rutinas.h"
#include "platform/tramos.h"

#include <QLineEdit>
#include <QTest>
#include <atomic>

namespace {
// Reads column c of every row from first to last, so a whole column can be compared in one step
// after a sort.
QStringList columna(const Lista& l, int c) {
    QStringList textos;
    for (int f = 0; f < l.filas(); ++f)
        textos << l.texto(f, c);
    return textos;
}
// Rebuilds the list with two columns: column 0 holds the given texts under the given tag, and
// column 1 holds each row's starting position. Each row also gets the tag "tag<i>" in column 0.
// Tests can then check that a sort moved whole rows and not just column 0.
void llenar(Lista& l, const QStringList& textos, const QString& tag) {
    // ordenarMontosAgrupadosYFechas fills the same list twice and expects only the second fill's
    // three rows, so this call must leave no earlier rows.
    l.quitarColumnas();
    l.agregarColumna(QStringLiteral("Valor"), 1500, Qt::AlignRight, tag);
    l.agregarColumna(QStringLiteral("Fila"), 900);
    for (int i = 0; i < textos.size(); ++i) {
        // agregarFila returns the new row's index, and the text passed to it goes into column 0.
        const int f = l.agregarFila(textos[i]);
        l.setTexto(f, 1, QString::number(i));
        l.setTag(f, 0, QStringLiteral("tag%1").arg(i));
    }
}
} // namespace

class TstListas : public QObject {
    Q_OBJECT
    EntornoGuion guion;

private Q_SLOTS:
    // Rows shared among threads: every row handled once, by one part, whatever the count.
    void porTramosCubreCadaFilaUnaVez() {
        // The counts cover no rows, one row, values just beside multiples of 10000, and 100003,
        // which does not divide evenly into 2, 3 or 4 parts.
        for (qsizetype n : {0, 1, 9999, 10000, 20001, 39999, 100003}) {
            // Atomics are used because the callback may run on several threads at once. Each slot
            // counts how many times its row was visited.
            std::vector<std::atomic<int>> vistas(static_cast<size_t>(n));
            std::atomic<int> partes = 0;
            // Each call receives a half-open range: rows desde up to, but not including, hasta.
            PorTramos(n, [&](qsizetype desde, qsizetype hasta) {
                ++partes;
                for (qsizetype f = desde; f < hasta; ++f)
                    ++vistas[static_cast<size_t>(f)];
            });
            // Requiring exactly one visit catches both rows that no range covers and rows that two
            // ranges overlap.
            for (qsizetype f = 0; f < n; ++f)
                QVERIFY2(vistas[static_cast<size_t>(f)] == 1,
                         qPrintable(QStringLiteral("%1 rows: row %2 seen %3 times")
                                        .arg(n)
                                        .arg(f)
                                        .arg(vistas[static_cast<size_t>(f)].load())));
            // Even with zero rows the callback must run at least once, and no count may produce
            // more than four parts.
            QVERIFY(partes >= 1 && partes <= 4);
        }
    }

    // Installs guion as the environment so that messages are recorded in guion.mensajes.
    // TituloSistema is the title that llenarListaVaciaAvisa expects on its message.
    void initTestCase() {
        EstablecerEntorno(&guion);
        prueba::ConectarLocal();
        TituloSistema = QStringLiteral("CORVELLA PRUEBA");
    }
    // Runs before each test. It clears the recorded messages so each test counts from zero, and
    // restores the default regional settings, under which the expected texts use a dot between
    // thousands and a comma before decimals.
    void init() {
        guion.reiniciar();
        EstablecerRegional({});
    }

    void llenarListaFormateaPorTag() {
        Lista lista;
        // There is one tag per column of the query below. The empty tag and the unknown X100 are
        // included to show that they still uppercase text.
        for (const char* tag : {"N109", "N100", "N102", "F100", "T100", "", "X100", "N100"})
            lista.agregarColumna(QStringLiteral("c"), 1000, Qt::AlignLeft,
                                 QString::fromLatin1(tag));
        // The second row is all NULL except the last column, which shows how NULL and a negative
        // decimal come out under each tag.
        AbrirConsulta(
            RecordsetGeneral,
            QStringLiteral("SELECT 12345, 12345, 12345.5, DATE('2024-01-31'), 'José Ñuñez', "
                           "'sin tag', 'como la anterior', NULL "
                           "UNION ALL SELECT NULL, NULL, NULL, NULL, NULL, NULL, NULL, -1234.6"));
        // With the first flag true, the list is cleared before it is filled.
        LlenarLista(RecordsetGeneral, nullptr, &lista, true, true, true, true, true);
        QCOMPARE(lista.filas(), 2);
        // Expected texts per tag: N109 keeps the digits as they are, N100 groups thousands, N102
        // adds two decimals, F100 writes the date as dd-mm-yyyy, and the text tags uppercase
        // everything, accents included. NULL under N100 gives "0".
        const QStringList primera{QStringLiteral("12345"),
                                  QStringLiteral("12.345"),
                                  QStringLiteral("12.345,50"),
                                  QStringLiteral("31-01-2024"),
                                  QStringLiteral("JOSÉ ÑUÑEZ"),
                                  QStringLiteral("SIN TAG"),
                                  QStringLiteral("COMO LA ANTERIOR"),
                                  QStringLiteral("0")};
        // NULL shows "0" under the numeric tags and an empty text under the date and text tags.
        // Under N100, -1234.6 is rounded to -1.235.
        const QStringList nulos{
            QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),     QString(), QString(),
            QString(),           QString(),           QStringLiteral("-1.235")};
        for (int c = 0; c < lista.columnas(); ++c) {
            QCOMPARE(lista.texto(0, c), primera[c]);
            QCOMPARE(lista.texto(1, c), nulos[c]);
        }
        QVERIFY(lista.casillas());
        QVERIFY(lista.showGrid());
        // A result with rows produces no message.
        QVERIFY(guion.mensajes.isEmpty());

        // Without clear-first the rows are appended.
        AbrirConsulta(RecordsetGeneral, QStringLiteral("SELECT 7,1,1,NULL,'x','y','z',2"));
        // The appended row takes index 2, after the two rows kept from the first fill. With these
        // flags the grid ends up off.
        LlenarLista(RecordsetGeneral, nullptr, &lista, false, true, false, true, false);
        QCOMPARE(lista.filas(), 3);
        QCOMPARE(lista.texto(2, 0), QStringLiteral("7"));
        QVERIFY(!lista.showGrid());
    }

    void llenarListaVaciaAvisa() {
        Lista lista;
        lista.agregarColumna(QStringLiteral("c"), 1000, Qt::AlignLeft, QStringLiteral("T100"));
        lista.agregarFila(QStringLiteral("vieja"));
        AbrirConsulta(RecordsetGeneral, QStringLiteral("SELECT 1 FROM DUAL WHERE 1=0"));
        LlenarLista(RecordsetGeneral, nullptr, &lista, false, true, true, true, true);
        // The old row is gone even though the clear-first flag was false, so an empty result
        // empties the list either way.
        QCOMPARE(lista.filas(), 0);
        // There is exactly one critical message, titled with TituloSistema.
        QCOMPARE(guion.mensajes.size(), 1);
        QCOMPARE(guion.mensajes[0].texto,
                 QStringLiteral("NO EXISTEN REGISTROS PARA VISUALIZAR !!!"));
        QCOMPARE(guion.mensajes[0].icono, Icono::Critico);
        QCOMPARE(guion.mensajes[0].titulo, QStringLiteral("CORVELLA PRUEBA"));
        // The same call with the fourth flag false adds no message, so that flag alone decides
        // whether an empty result is announced.
        LlenarLista(RecordsetGeneral, nullptr, &lista, false, true, true, false, true);
        QCOMPARE(guion.mensajes.size(), 1);
    }

    void llenarListaConFalloLoDice() {
        Lista lista;
        lista.agregarColumna(QStringLiteral("c"), 1000, Qt::AlignLeft, QStringLiteral("T100"));
        // The query returns two columns but the list has one, so filling fails.
        AbrirConsulta(RecordsetGeneral, QStringLiteral("SELECT 1, 2"));
        LlenarLista(RecordsetGeneral, nullptr, &lista, false, true, true, true, true);
        QCOMPARE(guion.mensajes.size(), 1);
        QVERIFY(
            guion.mensajes[0].texto.startsWith(QStringLiteral("SE GENERO EL SIGUIENTE ERROR:\r")));
        QVERIFY(guion.mensajes[0].texto.contains(QStringLiteral("\rNUMERO: ")));
        // A closed result set fails the same way instead of crashing.
        RecordSet cerrado;
        // A default-constructed RecordSet is closed. It must report through the same message
        // format rather than crash.
        LlenarLista(cerrado, nullptr, &lista, false, true, true, true, true);
        QCOMPARE(guion.mensajes.size(), 2);
        QVERIFY(guion.mensajes[1].texto.endsWith(QStringLiteral("NUMERO: 3704")));
    }

    void clavesDeOrden() {
        // Numeric keys pad the integer part to 30 digits and the fraction to 30 digits, so plain
        // string comparison orders them. "1.234" is read as grouped thousands, giving 1234.
        QCOMPARE(ClaveOrdenNumero(QStringLiteral("0")),
                 QString(30, u'0') + u'.' + QString(30, u'0'));
        // A negative gets '&', which sorts below '0', and each digit is replaced by 9 minus
        // itself. For -0,5 that gives thirty 9s, then ".4", then twenty-nine 9s, so larger
        // magnitudes sort lower.
        QCOMPARE(ClaveOrdenNumero(QStringLiteral("-0,5")),
                 u'&' + QString(30, u'9') + QStringLiteral(".4") + QString(29, u'9'));
        QCOMPARE(ClaveOrdenNumero(QStringLiteral("1.234")),
                 QString(26, u'0') + QStringLiteral("1234.") + QString(30, u'0'));
        // Text that is not a number gives an empty key.
        QCOMPARE(ClaveOrdenNumero(QStringLiteral("abc")), QString());
        // Each digit becomes 9 minus itself (1→8, 2→7, 5→4), and the sign becomes a space.
        QCOMPARE(ClaveOrdenNegativa(QStringLiteral("-12.5")), QStringLiteral(" 87.4"));
        // dd-mm-yyyy becomes yyyymmdd followed by a time of zeros.
        QCOMPARE(ClaveOrdenFecha(QStringLiteral("31-12-2023")), QStringLiteral("20231231000000"));
        QCOMPARE(ClaveOrdenFecha(QStringLiteral("no")), QString());
    }

    void ordenarNumerosAlternaElOrden() {
        Lista lista;
        llenar(lista,
               {QStringLiteral("10"), QStringLiteral("-5"), QStringLiteral("2"), QString(),
                QStringLiteral("-20")},
               QStringLiteral("N100"));
        // The list starts ascending, so the first click sorts descending.
        OrdenarColumna(&lista, 0, &lista);
        // In descending order the empty value, whose empty key is the lowest, comes last.
        QCOMPARE(columna(lista, 0),
                 (QStringList{QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("-5"),
                              QStringLiteral("-20"), QString()}));
        OrdenarColumna(&lista, 0, &lista);
        QCOMPARE(columna(lista, 0),
                 (QStringList{QString(), QStringLiteral("-20"), QStringLiteral("-5"),
                              QStringLiteral("2"), QStringLiteral("10")}));
        // Texts and tags moved with their rows.
        QCOMPARE(columna(lista, 1),
                 (QStringList{QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("1"),
                              QStringLiteral("2"), QStringLiteral("0")}));
        // Row 1 now holds "-20", which started at position 4, so it carries tag4.
        QCOMPARE(lista.tag(1, 0), QStringLiteral("tag4"));
    }

    void ordenarMontosAgrupadosYFechas() {
        Lista lista;
        llenar(lista,
               {QStringLiteral("1.234.567"), QStringLiteral("99.000"), QStringLiteral("1.500,5")},
               QStringLiteral("N102"));
        // After setting the order flag to false, the next sort runs ascending.
        lista.setOrdenAscendente(false);
        OrdenarColumna(&lista, 0, nullptr);
        // Ascending by value: 1500.5, then 99000, then 1234567. A text comparison would instead
        // put "1.234.567" first.
        QCOMPARE(columna(lista, 0),
                 (QStringList{QStringLiteral("1.500,5"), QStringLiteral("99.000"),
                              QStringLiteral("1.234.567")}));

        llenar(lista,
               {QStringLiteral("01-01-2024"), QStringLiteral("31-12-2023"),
                QStringLiteral("15-06-2023")},
               QStringLiteral("F100"));
        lista.setOrdenAscendente(false);
        OrdenarColumna(&lista, 0, nullptr);
        // The dates come out in chronological order, whereas text order would put "01-01-2024"
        // first.
        QCOMPARE(columna(lista, 0),
                 (QStringList{QStringLiteral("15-06-2023"), QStringLiteral("31-12-2023"),
                              QStringLiteral("01-01-2024")}));
    }

    void ordenarTextosSinDistinguirMayusculas() {
        Lista lista;
        llenar(lista,
               {QStringLiteral("oso"), QStringLiteral("Ñandú"), QStringLiteral("nube"),
                QStringLiteral("Árbol"), QStringLiteral("BANCO")},
               QStringLiteral("T100"));
        lista.setOrdenAscendente(false);
        OrdenarColumna(&lista, 0, nullptr);
        // Case and accents are ignored: Árbol comes before BANCO, and Ñandú falls between nube and
        // oso.
        QCOMPARE(columna(lista, 0), (QStringList{QStringLiteral("Árbol"), QStringLiteral("BANCO"),
                                                 QStringLiteral("nube"), QStringLiteral("Ñandú"),
                                                 QStringLiteral("oso")}));
    }

    void buscarEnLista() {
        Lista lista;
        llenar(lista, {QStringLiteral("XABC"), QStringLiteral("ABC"), QStringLiteral("ABD")},
               QStringLiteral("T100"));
        // Matching ignores case and starts at the beginning of the cell. "XABC" contains "ab" but
        // is skipped, so row 1 is selected.
        BuscarEnLista(&lista, QStringLiteral("ab"), 0);
        QCOMPARE(lista.filaSeleccionada(), 1);
        // An empty search text selects row 0.
        BuscarEnLista(&lista, QString(), 0);
        QCOMPARE(lista.filaSeleccionada(), 0);
        // Searching column 1, which holds the starting positions, finds "2" in row 2.
        BuscarEnLista(&lista, QStringLiteral("2"), 1);
        QCOMPARE(lista.filaSeleccionada(), 2);
        QVERIFY(guion.mensajes.isEmpty());
        // When nothing matches, one exclamation message is recorded.
        BuscarEnLista(&lista, QStringLiteral("zz"), 0);
        QCOMPARE(guion.mensajes.size(), 1);
        QCOMPARE(guion.mensajes[0].texto,
                 QStringLiteral("NO EXISTEN DATOS RELACIONADOS CON LA BUSQUEDA !!!"));
        QCOMPARE(guion.mensajes[0].icono, Icono::Exclamacion);
        Lista vacia;
        vacia.agregarColumna(QStringLiteral("c"), 1000);
        // An empty list with an empty search text still produces the message.
        BuscarEnLista(&vacia, QString(), 0);
        QCOMPARE(guion.mensajes.size(), 2);
    }

    void editarCeldaCubreLaCelda() {
        QWidget ventana;
        auto* lista = new Lista(&ventana);
        lista->setGeometry(10, 10, 400, 200);
        auto* caja = new QLineEdit(&ventana);
        caja->hide();
        lista->agregarColumna(QStringLiteral("Código"), 1200);
        lista->agregarColumna(QStringLiteral("Cantidad"), 1500, Qt::AlignRight,
                              QStringLiteral("N100"));
        lista->agregarFila(QStringLiteral("1001"));
        lista->setTexto(0, 1, QStringLiteral("24"));
        ventana.show();
        // EditarCelda places the line edit over the selected row's cell in the given column.
        EditarCelda(lista, caja, 1);
        QVERIFY(caja->isHidden()); // no row selected
        lista->seleccionarFila(0);
        EditarCelda(lista, caja, 1);
        // The editor opens over the cell, holding its text with all of it selected, and aligned
        // the same way as the column.
        QVERIFY(caja->isVisible());
        QCOMPARE(caja->text(), QStringLiteral("24"));
        QCOMPARE(caja->selectedText(), QStringLiteral("24"));
        QVERIFY(caja->alignment() & Qt::AlignRight);
        const QRect celda = lista->visualRect(lista->model()->index(0, 1));
        // The cell's position is relative to the viewport, so it is mapped to window coordinates
        // before comparing with the editor's geometry.
        QCOMPARE(caja->geometry().topLeft(), lista->viewport()->mapTo(&ventana, celda.topLeft()));
        QCOMPARE(caja->width(), celda.width());
    }

    void marcasYAnchos() {
        Lista lista;
        lista.agregarColumna(QStringLiteral("c"), 1440);
        // The width is kept exactly as given, in twips.
        QCOMPARE(lista.columna(0).anchoTwips, 1440);
        for (int i = 0; i < 3; ++i)
            lista.agregarFila(QString::number(i));
        lista.setCasillas(true);
        // Marks every row, then clears only row 1. This checks that setMarcada affects only its
        // own row.
        lista.marcarTodas(true);
        lista.setMarcada(1, false);
        QVERIFY(lista.marcada(0) && !lista.marcada(1) && lista.marcada(2));
    }
};

QTEST_MAIN(TstListas)
#include "tst_listas.moc"
