// Screen and input conventions with real widgets and real key events.
#include "entornoguion.h"
#include "formatos/formatos.h"
#include "lists/lista.h"
#include "ui/convenciones.h"
#include "ui/pantalla.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// A screen with four text boxes that turns Enter into Tab and Escape into
// "previous control", as most screens of the program do.
class PantallaDePrueba : public Pantalla {
public:
    // Four boxes in a vertical layout; cajas keeps them in the same order, which is also their
    // focus order.
    PantallaDePrueba() {
        auto* capa = new QVBoxLayout(this);
        for (const char* nombre : {"txtUno", "txtDos", "txtTres", "txtCuatro"}) {
            auto* caja = new QLineEdit(this);
            caja->setObjectName(QString::fromLatin1(nombre));
            capa->addWidget(caja);
            cajas.append(caja);
        }
        resize(400, 300);
    }
    // Escape is consumed here and goes back one control; every other key is left to EnterComoTab,
    // whose result says whether it was consumed.
    bool teclaPrevia(QKeyEvent* evento) override {
        if (evento->key() == Qt::Key_Escape) {
            TeclaFormulario(this);
            return true;
        }
        return EnterComoTab(evento, this);
    }
    QList<QLineEdit*> cajas;
};

} // namespace

class TstConvenciones : public QObject {
    Q_OBJECT
    EntornoGuion guion;

    // Key clicks and focus changes need the window to be shown and active first; QVERIFY returns
    // from this helper if it never becomes active.
    static void mostrar(QWidget& w) {
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }

private Q_SLOTS:
    void initTestCase() { EstablecerEntorno(&guion); }
    // The regional settings are reset before each test because filtrarTecla sets its own decimal
    // separator.
    void init() {
        guion.reiniciar();
        EstablecerRegional({});
    }

    // FiltrarTecla gives back the code to type, or 0 to drop it; a second separator and letters
    // are dropped with a beep, a space silently, and Backspace passes whatever the box holds.
    void filtrarTecla_data() {
        QTest::addColumn<QChar>("decimal");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<int>("resultado");
        QTest::addColumn<bool>("pitido");
        const QChar coma = u',', punto = u'.';
        QTest::newRow("coma: digito") << coma << "12" << int('3') << int('3') << false;
        QTest::newRow("coma: primera coma") << coma << "12" << int(',') << int(',') << false;
        QTest::newRow("coma: segunda coma") << coma << "12,5" << int(',') << 0 << true;
        QTest::newRow("coma: letra") << coma << "12" << int('a') << 0 << true;
        QTest::newRow("coma: menos en caja vacia") << coma << "" << int('-') << int('-') << false;
        QTest::newRow("coma: coma en caja vacia") << coma << "" << int(',') << int(',') << false;
        QTest::newRow("coma: espacio") << coma << "12" << 32 << 0 << false;
        QTest::newRow("coma: retroceso") << coma << "12,,x" << 8 << 8 << false;
        QTest::newRow("punto: primer punto") << punto << "12" << int('.') << int('.') << false;
        QTest::newRow("punto: segundo punto") << punto << "12.5" << int('.') << 0 << true;
        QTest::newRow("punto: letra") << punto << "12" << int('x') << 0 << true;
        QTest::newRow("punto: punto en caja vacia") << punto << "" << int('.') << int('.') << false;
    }
    void filtrarTecla() {
        QFETCH(QChar, decimal);
        QFETCH(QString, texto);
        QFETCH(int, codigo);
        QFETCH(int, resultado);
        QFETCH(bool, pitido);
        // The thousands separator is set to the other sign, so a comma is decimal in the comma
        // rows and a point in the point rows.
        EstablecerRegional({decimal, decimal == u',' ? QChar(u'.') : QChar(u',')});
        QLineEdit caja;
        caja.setText(texto);
        QCOMPARE(int(FiltrarTecla(&caja, char16_t(codigo))), resultado);
        QCOMPARE(guion.pitidos, pitido ? 1 : 0);
        QCOMPARE(caja.text(), texto); // the filter only decides; the box types
    }

    void cajaNumericaConTeclasReales() {
        PantallaDePrueba pantalla;
        PrepararFormulario(&pantalla, false);
        FiltroNumerico(pantalla.cajas[0]);
        mostrar(pantalla);
        pantalla.cajas[0]->setFocus();
        // Traced: "12" and "," pass, the second "," beeps, "5" passes, "a" beeps, the space is
        // dropped silently, "3" passes; the box holds "12,53" after two beeps.
        QTest::keyClicks(pantalla.cajas[0], QStringLiteral("12,,5a 3"));
        QCOMPARE(pantalla.cajas[0]->text(), QStringLiteral("12,53"));
        QCOMPARE(guion.pitidos, 2);
        QTest::keyClick(pantalla.cajas[0], Qt::Key_Backspace);
        QCOMPARE(pantalla.cajas[0]->text(), QStringLiteral("12,5"));
        // Movement keys are not characters and pass untouched.
        QTest::keyClick(pantalla.cajas[0], Qt::Key_Home);
        QCOMPARE(pantalla.cajas[0]->cursorPosition(), 0);
    }

    void enterEnCajaNumericaPasaAlSiguiente() {
        // A plain widget, not a Pantalla and not prepared, so moving on with Enter here comes from
        // FiltroNumerico alone.
        QWidget ventana;
        auto* capa = new QVBoxLayout(&ventana);
        auto* numerica = new QLineEdit(&ventana);
        auto* otra = new QLineEdit(&ventana);
        capa->addWidget(numerica);
        capa->addWidget(otra);
        FiltroNumerico(numerica);
        mostrar(ventana);
        numerica->setFocus();
        QTest::keyClick(numerica, Qt::Key_Return);
        QVERIFY(otra->hasFocus());
        QCOMPARE(numerica->text(), QString());
    }

    // Return and keypad Enter both move forward; Escape moves back one box at a time.
    void enterComoTabYEscapeAlAnterior() {
        PantallaDePrueba pantalla;
        PrepararFormulario(&pantalla, false);
        mostrar(pantalla);
        auto& c = pantalla.cajas;
        c[0]->setFocus();
        QTest::keyClick(c[0], Qt::Key_Return);
        QVERIFY(c[1]->hasFocus());
        QTest::keyClick(c[1], Qt::Key_Enter);
        QVERIFY(c[2]->hasFocus());
        QTest::keyClick(c[2], Qt::Key_Escape);
        QVERIFY(c[1]->hasFocus());
        QTest::keyClick(c[1], Qt::Key_Escape);
        QVERIFY(c[0]->hasFocus());
        // Escape on the first control leaves the focus where it is.
        QTest::keyClick(c[0], Qt::Key_Escape);
        QVERIFY(c[0]->hasFocus());
        // A previous control that cannot take the focus keeps it where it is too.
        c[2]->setEnabled(false);
        c[3]->setFocus();
        QTest::keyClick(c[3], Qt::Key_Escape);
        QVERIFY(c[3]->hasFocus());
        // Enter skips a disabled control, as Tab does.
        c[1]->setFocus();
        QTest::keyClick(c[1], Qt::Key_Return);
        QVERIFY(c[3]->hasFocus());
    }

    // Enter on a focused button clicks it once and leaves the focus on it, instead of moving on as
    // in a box.
    void enterEnUnBotonLoPresiona() {
        PantallaDePrueba pantalla;
        auto* boton = new QPushButton(QStringLiteral("Ok"), &pantalla);
        pantalla.layout()->addWidget(boton);
        int clics = 0;
        connect(boton, &QPushButton::clicked, [&] { ++clics; });
        PrepararFormulario(&pantalla, false);
        mostrar(pantalla);
        boton->setFocus();
        QTest::keyClick(boton, Qt::Key_Return);
        QCOMPARE(clics, 1);
        QVERIFY(boton->hasFocus());
    }

    // A click elsewhere runs the check of the field being left; a refused value keeps
    // the focus wherever the click lands, the list's viewport included.
    void clicValidaElCampoQueSeDeja_data() {
        QTest::addColumn<QString>("destino");
        QTest::addColumn<bool>("validado");
        QTest::newRow("otra caja") << "txtDos" << true;
        QTest::newRow("lista") << "lista" << true;
        QTest::newRow("boton") << "cmdUno" << true;
        QTest::newRow("boton sin validar") << "cmdSalir" << false;
    }
    // The list gets one column and one row so that its first cell has a place to click; SinValidar
    // exempts the Salir button from the check of the field being left.
    void clicValidaElCampoQueSeDeja() {
        QFETCH(QString, destino);
        QFETCH(bool, validado);
        PantallaDePrueba pantalla;
        auto* lista = new Lista(&pantalla);
        lista->setObjectName(QStringLiteral("lista"));
        lista->agregarColumna(QStringLiteral("A"), 1500);
        lista->agregarFila(QStringLiteral("fila"));
        auto* boton = new QPushButton(QStringLiteral("Uno"), &pantalla);
        boton->setObjectName(QStringLiteral("cmdUno"));
        auto* salir = new QPushButton(QStringLiteral("Salir"), &pantalla);
        salir->setObjectName(QStringLiteral("cmdSalir"));
        SinValidar(salir);
        for (QWidget* w : std::initializer_list<QWidget*>{lista, boton, salir})
            pantalla.layout()->addWidget(w);
        PrepararFormulario(&pantalla, false);
        int validaciones = 0;
        QLineEdit* campo = pantalla.cajas[0];
        // The check counts its runs and refuses only the text "malo".
        ValidarAlSalir(campo, [&] {
            ++validaciones;
            return campo->text() != u"malo";
        });
        mostrar(pantalla);
        // The click reaches the screen's window, as the mouse's does, at the centre of
        // the control (for the list: of its first cell, on its viewport).
        QWidget* control = pantalla.findChild<QWidget*>(destino);
        const QPoint punto =
            control == lista
                ? lista->viewport()->mapTo(&pantalla,
                                           lista->visualRect(lista->model()->index(0, 0)).center())
                : control->mapTo(&pantalla, control->rect().center());
        // The click goes to the window handle, so it takes the path of a real mouse press through
        // the window to the control under the point.
        auto clic = [&] { QTest::mouseClick(pantalla.windowHandle(), Qt::LeftButton, {}, punto); };

        campo->setFocus();
        campo->setText(QStringLiteral("malo"));
        clic();
        // For a refused value the focus stays on the field with its text selected; for Salir no
        // check runs and the focus leaves.
        QCOMPARE(validaciones, validado ? 1 : 0);
        QCOMPARE(campo->hasFocus(), validado);
        if (validado)
            QCOMPARE(campo->selectedText(), QStringLiteral("malo"));

        // An accepted value lets the focus move to wherever the click lands.
        campo->setFocus();
        campo->setText(QStringLiteral("bueno"));
        clic();
        QVERIFY(!campo->hasFocus());
    }

    void seleccionaElTextoAlEntrar() {
        PantallaDePrueba pantalla;
        SeleccionarAlEntrar(pantalla.cajas[1]);
        pantalla.cajas[1]->setText(QStringLiteral("12.345"));
        mostrar(pantalla);
        // The focus is put on the first box first, so that the second one is really entered and
        // selects its whole text from the start.
        pantalla.cajas[0]->setFocus();
        pantalla.cajas[1]->setFocus(Qt::OtherFocusReason);
        QCOMPARE(pantalla.cajas[1]->selectedText(), QStringLiteral("12.345"));
        QCOMPARE(pantalla.cajas[1]->selectionStart(), 0);

        // Selecting in an empty box leaves an empty selection.
        QLineEdit vacia;
        SeleccionarTexto(&vacia);
        QCOMPARE(vacia.selectedText(), QString());
    }

    void prepararFormularioCentraYPintaDeBlanco() {
        PantallaDePrueba pantalla;
        // Centring happens when the screen is shown, not here, so the label added afterwards is
        // part of the width used.
        PrepararFormulario(&pantalla, true);
        // What the screen's loading puts in it after, widening it, counts.
        auto* ancha = new QLabel(QString(70, u'X'), &pantalla);
        pantalla.layout()->addWidget(ancha);
        mostrar(pantalla);
        const QRect area = pantalla.screen()->geometry();
        QVERIFY(ancha->width() >= ancha->sizeHint().width());
        QCOMPARE(pantalla.x(), area.x() + (area.width() - pantalla.width()) / 2);
        QCOMPARE(pantalla.y(), area.y() + (area.height() - pantalla.height()) / 2);
        QCOMPARE(pantalla.palette().color(QPalette::Window), QColor(255, 255, 255));
        // With or without the banner picture, the screen opens without a word.
        QVERIFY(guion.mensajes.isEmpty());

        // A screen taller than the desktop opens inside it, its top row visible.
        PantallaDePrueba alta;
        alta.setMinimumHeight(0);
        alta.resize(400, 5000);
        PrepararFormulario(&alta, true);
        mostrar(alta);
        const QRect libre = alta.screen()->availableGeometry();
        QVERIFY(alta.height() <= libre.height());
        QVERIFY(alta.y() >= libre.y());
    }
};

QTEST_MAIN(TstConvenciones)
#include "tst_convenciones.moc"
