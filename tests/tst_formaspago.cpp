// The payments screen of the note editor ("Formas de pago [F9]"), worked with keys as a
// salesperson works it: a note split over three methods, kept and reopened; entries
// the screen refuses, each said and nothing saved; a note changed after its payments;
// the payments of a sent or annulled note only shown; "Repetir pedido" without them.
#include "basedatos.h"
#include "data/acceso.h"
#include "data/parametros.h"
#include "data/sesion.h"
#include "entornoguion.h"
#include "lists/lista.h"
#include "pantallas.h"
#include "parametric/metadatos.h"
#include "sales/frmformaspago.h"
#include "sales/notaventa.h"
#include "sales/nvenotaventa.h"
#include "sales/pagos.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace Qt::StringLiterals;

namespace {
const QStringList fixture = {
    u"INSERT INTO mae_clientes (cli_id,cli_rut,cli_nombre,cli_direccion,cli_ciudad,cli_activo,"
    "cli_rapel,cli_motivo_bloqueo,lpr_id) VALUES "
    "(1,'76345120-8','COMERCIAL LOS ANDES','AV. O''HIGGINS 1450','SANTIAGO','1',0,'',0)"_s,
    u"INSERT INTO mae_productos (pro_codigo_plu,pro_codigo_barra,pro_nombre_producto,"
    "pro_precio_fiscal,pro_descto_general,pro_descto_rapel,pro_unidades_embalaje,pro_activo,"
    "pro_entradas_bodega) VALUES "
    "(2001,'7811','TELEVISOR 32',150000,0,0,1,1,10),(2002,'7812','RADIO',25000,0,0,1,1,10)"_s,
    u"INSERT INTO sys_formas_pago (fpa_id,fpa_nombre,fpa_activa,fpa_orden) VALUES "
    "(1,'EFECTIVO',1,1),(2,'CHEQUE',1,2),(3,'TARJETA',1,3),(5,'CREDITO',1,5),"
    "(6,'VALE VISTA',0,6)"_s,
    u"INSERT INTO sys_formas_pago_detalle (fpa_id,fpd_id,fpd_etiqueta,fpd_tipo,fpd_largo,"
    "fpd_requerido,fpd_orden,fpd_opciones) VALUES "
    "(2,1,'Banco','L',30,1,1,'BANCO DE CHILE|BCI|ITAÚ'),(2,2,'Número de cheque','E',10,1,2,''),"
    "(2,3,'Fecha de cobro','F',10,1,3,''),(2,4,'RUT del girador','R',12,1,4,''),"
    "(3,1,'Últimos 4 dígitos','U',4,1,1,''),(3,2,'Código de autorización','T',10,1,2,''),"
    "(3,3,'Cuotas','E',2,1,3,''),(5,1,'Plazo en días','E',3,1,1,''),"
    "(6,1,'Banco','L',30,1,1,'BCI')"_s,
    // Note 7: 200,000 pesos, being edited, without payments.
    u"INSERT INTO nve_nota_venta (nve_id,wst_id,nve_fecha,nve_hora,ven_id,cli_id,nve_estado,"
    "nve_total,nve_enviado,nve_observacion,nve_dia) VALUES "
    "(7,3,'2026-12-10','09:00:00',1,1,'ED',200000,'NO','','LUNES')"_s,
    u"INSERT INTO nve_nota_venta_mov VALUES (7,2001,'TELEVISOR 32',10,150000,1,0,150000,3),"
    "(7,2002,'RADIO',10,25000,2,0,50000,3)"_s,
};

// What one payment line is typed as: the method, the amount ("" keeps what is offered)
// and each field's text in the method's order.
struct Tecleo {
    QString forma, monto;
    QStringList campos;
};
} // namespace

Q_DECLARE_METATYPE(Tecleo)

class TstFormasPago : public QObject {
    Q_OBJECT
    EntornoGuion guion;
    NVENotaVenta* editor = nullptr;
    QTimer espia;
    std::function<void(FrmFormasPago*)> enPagos;
    int pagosAbiertos = 0;

    void abrirEditor(bool nuevo, qint64 nota = 0) {
        ModoNuevo = nuevo;
        IdNotaVentaFicha = QString::number(nota);
        editor = new NVENotaVenta;
        editor->setAttribute(Qt::WA_DeleteOnClose);
        editor->show();
        QApplication::setActiveWindow(editor);
        QVERIFY(QTest::qWaitForWindowActive(editor));
    }
    static void teclear(QWidget* w, const QString& texto) {
        w->setFocus();
        if (auto* caja = qobject_cast<QLineEdit*>(w))
            caja->selectAll();
        QTest::keyClicks(w, texto);
        QTest::keyClick(w, Qt::Key_Return);
    }
    // The next time the payments screen opens, `accion` works it (and closes it).
    void cuandoAbraPagos(std::function<void(FrmFormasPago*)> accion) {
        enPagos = std::move(accion);
    }
    // F9 on the editor; true when the payments screen opened.
    bool f9() {
        const int antes = pagosAbiertos;
        QTest::keyClick(editor, Qt::Key_F9);
        return pagosAbiertos == antes + 1;
    }
    template <typename T> static T* en(QWidget* pantalla, const QString& nombre) {
        T* control = prueba::Control<T>(pantalla, nombre);
        if (!control)
            qFatal("no control %s", qPrintable(nombre));
        return control;
    }
    // A line typed as a salesperson does: the method picked by its first letters, Enter,
    // the amount, Enter, each field and Enter, then Enter on "Ok".  Stops where a field
    // keeps the focus (it was refused).
    static void teclearLinea(FrmFormasPago* p, const Tecleo& t) {
        auto* forma = en<QComboBox>(p, u"CbForma"_s);
        forma->setFocus();
        forma->setCurrentIndex(0);
        // The list finds the method by the letters typed together; a pause first, so
        // that the letters of the line before are not taken with them.
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        QTest::keyClicks(forma, t.forma);
        QTest::keyClick(forma, Qt::Key_Return);
        const QStringList textos = QStringList{t.monto} + t.campos;
        for (const QString& texto : textos) {
            QWidget* campo = QApplication::focusWidget();
            if (!texto.isEmpty()) {
                if (auto* caja = qobject_cast<QLineEdit*>(campo))
                    caja->selectAll();
                QTest::keyClicks(campo, texto);
            }
            QTest::keyClick(campo, Qt::Key_Return);
            if (QApplication::focusWidget() == campo)
                return;
        }
        if (QApplication::focusWidget() == en<QPushButton>(p, u"cmdOK"_s))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    // Keys on a line of the screen's list of payments.
    static void enLaLista(FrmFormasPago* p, int fila, std::initializer_list<Qt::Key> teclas) {
        auto* lista = en<Lista>(p, u"LvPagos"_s);
        lista->setFocus();
        lista->seleccionarFila(fila);
        for (const Qt::Key tecla : teclas)
            QTest::keyClick(lista, tecla);
    }
    static QStringList filas(FrmFormasPago* p) {
        auto* lista = en<Lista>(p, u"LvPagos"_s);
        QStringList t;
        for (int f = 0; f < lista->filas(); ++f)
            t << lista->texto(f, 0) + u" | "_s + lista->texto(f, 1) + u" | "_s + lista->texto(f, 2);
        return t;
    }
    static qint64 cuenta(const QString& sql) {
        return ConexionLocal.consultar(sql).campo(0, 0).entero();
    }
    // Note 7 saved as it is with these payments.
    static void pagarNotaSiete(const std::vector<LineaPago>& pagos) {
        NotaVenta nota;
        nota.nueva = false;
        nota.numero = 7;
        nota.cliente = u"1"_s;
        nota.dia = u"LUNES"_s;
        nota.total = u"200.000"_s;
        nota.lineas = {
            {u"2001"_s, u"TELEVISOR 32"_s, u"10"_s, u"150.000"_s, u"1"_s, u"0"_s, u"150.000"_s},
            {u"2002"_s, u"RADIO"_s, u"10"_s, u"25.000"_s, u"2"_s, u"0"_s, u"50.000"_s}};
        nota.pagos = pagos;
        (void)GrabarNotaVenta(nota);
    }
    // The note as saved: lines, total and payments, to tell that nothing changed.
    static QString notaGuardada(qint64 nota) {
        const QString n = QString::number(nota);
        return ConexionLocal
            .consultar(u"SELECT CONCAT_WS('/',(SELECT nve_total FROM nve_nota_venta WHERE "
                       "nve_id="_s +
                       n +
                       u"),(SELECT GROUP_CONCAT(pro_codigo_plu,'x',nvm_cantidad ORDER BY "
                       u"pro_codigo_plu) FROM "
                       "nve_nota_venta_mov WHERE nve_id="_s +
                       n +
                       u"),(SELECT GROUP_CONCAT(fpa_id,':',pag_monto ORDER BY pag_linea) FROM "
                       "nve_nota_venta_pago WHERE nve_id="_s +
                       n +
                       u"),(SELECT GROUP_CONCAT(pag_linea,fpd_id,fpm_valor ORDER BY "
                       u"pag_linea,fpd_id) FROM "
                       "sys_formas_pago_detalle_mov WHERE nve_id="_s +
                       n + u"))"_s)
            .campo(0, 0)
            .texto();
    }

private Q_SLOTS:
    void initTestCase() {
        EstablecerEntorno(&guion);
        QApplication::setKeyboardInputInterval(150);
        connect(&espia, &QTimer::timeout, this, [this] {
            auto* p = prueba::Pantalla<FrmFormasPago>(u"frmFormasPago"_s);
            if (!p || p->property("visto").toBool())
                return;
            p->setProperty("visto", true);
            ++pagosAbiertos;
            // Keys go to the window that has the keyboard, as a person's do.
            QApplication::setActiveWindow(p);
            if (!QTest::qWaitForWindowActive(p))
                qFatal("the payments screen did not get the keyboard");
            if (enPagos)
                std::exchange(enPagos, {})(p);
            if (p->isVisible()) // not closed by the test: left as it was
                p->done(QDialog::Rejected);
        });
        espia.start(10);
    }
    void init() {
        prueba::ConectarLocal();
        prueba::Restablecer(ConexionLocal, fixture);
        guion.reiniciar();
        TituloSistema = u"CORVELLA PRUEBA"_s;
        NumeroWorkstation = 3;
        IdVendedor = 1;
        AyudaProductosAbierta = false;
        enPagos = {};
        pagosAbiertos = 0;
    }
    void cleanup() { prueba::CerrarPantallas(); }

    // A new note of 200,000 split over a cheque, a card and cash (what is still to
    // cover offered for the last), kept with the note and reopened exactly.
    void tresFormasGuardadasYReabiertas() {
        abrirEditor(true);
        teclear(en<QLineEdit>(editor, u"txtID"_s), u"1"_s);
        for (const auto& [codigo, cantidad] : {std::pair{u"2001"_s, u"1"_s}, {u"2002"_s, u"2"_s}}) {
            teclear(en<QLineEdit>(editor, u"txtPLU"_s), codigo);
            teclear(en<QLineEdit>(editor, u"txtCantidad"_s), cantidad);
            teclear(en<QLineEdit>(editor, u"txtDescuento"_s), u"0"_s);
            en<QPushButton>(editor, u"cmdOK"_s)->click();
        }
        QCOMPARE(en<QLineEdit>(editor, u"txtTotal"_s)->text(), u"200.000"_s);
        QStringList vistas;
        QString porCubrir;
        cuandoAbraPagos([&](FrmFormasPago* p) {
            QCOMPARE(en<QLineEdit>(p, u"txtTotalNota"_s)->text(), u"200.000"_s);
            teclearLinea(p, {u"CH"_s,
                             u"100.000"_s,
                             {u"BCI"_s, u"004512"_s, u"20/12/2026"_s, u"76.345.120-8"_s}});
            teclearLinea(p, {u"T"_s, u"60000"_s, {u"4242"_s, u"A1B2-C3"_s, u"3"_s}});
            porCubrir = en<QLineEdit>(p, u"txtPorCubrir"_s)->text();
            teclearLinea(p, {u"E"_s, u""_s, {}});
            vistas = filas(p);
            QTest::keyClick(p, Qt::Key_F4);
        });
        QVERIFY(f9());
        QCOMPARE(guion.textos().join(u'\n'), QString());
        QCOMPARE(porCubrir, u"40.000"_s);
        QCOMPARE(vistas, (QStringList{u"CHEQUE | 100.000 | Banco BCI, Número de cheque 004512, "
                                      "Fecha de cobro 20-12-2026, RUT del girador 76345120-8"_s,
                                      u"TARJETA | 60.000 | Últimos 4 dígitos 4242, Código de "
                                      "autorización A1B2-C3, Cuotas 3"_s,
                                      u"EFECTIVO | 40.000 | "_s}));
        QCOMPARE(en<QLabel>(editor, u"LblPagos"_s)->text(),
                 u"Forma de pago: CHEQUE $ 100.000, TARJETA $ 60.000, EFECTIVO $ 40.000"_s);
        // How it is paid takes no room from the note's total, which shows whole.
        QApplication::processEvents();
        auto* total = en<QLineEdit>(editor, u"txtTotal"_s);
        QVERIFY(total->contentsRect().width() >
                total->fontMetrics().horizontalAdvance(total->text()));
        QTest::keyClick(editor, Qt::Key_F4);
        const qint64 nota = cuenta(u"SELECT MAX(nve_id) FROM nve_nota_venta"_s);
        const std::vector<LineaPago> esperados = {
            {2,
             100000,
             {{1, u"BCI"_s}, {2, u"004512"_s}, {3, u"20-12-2026"_s}, {4, u"76345120-8"_s}}},
            {3, 60000, {{1, u"4242"_s}, {2, u"A1B2-C3"_s}, {3, u"3"_s}}},
            {1, 40000, {}}};
        QCOMPARE(LeerPagosNota(nota), esperados);

        // Reopened: the same lines; left with F10 unchanged, nothing is asked.
        abrirEditor(false, nota);
        QCOMPARE(en<QLabel>(editor, u"LblPagos"_s)->text(),
                 u"Forma de pago: CHEQUE $ 100.000, TARJETA $ 60.000, EFECTIVO $ 40.000"_s);
        QStringList reabiertas;
        cuandoAbraPagos([&](FrmFormasPago* p) {
            reabiertas = filas(p);
            porCubrir = en<QLineEdit>(p, u"txtPorCubrir"_s)->text();
            QTest::keyClick(p, Qt::Key_F10);
        });
        QVERIFY(f9());
        QCOMPARE(reabiertas, vistas);
        QCOMPARE(porCubrir, u"0"_s);
        QCOMPARE(guion.textos(), QStringList{});

        // A line taken back with Enter comes back to the entry whole; changed and kept.
        cuandoAbraPagos([&](FrmFormasPago* p) {
            enLaLista(p, 0, {Qt::Key_Return});
            QCOMPARE(en<QComboBox>(p, u"cbCampo_2_1"_s)->currentText(), u"BCI"_s);
            QCOMPARE(en<QLineEdit>(p, u"txtCampo_2_3"_s)->text(), u"20-12-2026"_s);
            QCOMPARE(en<QLineEdit>(p, u"txtMonto"_s)->text(), u"100.000"_s);
            teclearLinea(p, {u"CH"_s, u"90000"_s, {u""_s, u"4513"_s, u""_s, u""_s}});
            teclearLinea(p, {u"E"_s, u""_s, {}});
            QTest::keyClick(p, Qt::Key_F4);
        });
        QVERIFY(f9());
        QTest::keyClick(editor, Qt::Key_F4);
        const auto cambiados = LeerPagosNota(nota);
        // The cheque, taken back and kept again, goes after the lines left in the list.
        QCOMPARE(cambiados.size(), size_t(4));
        QCOMPARE(cambiados[2],
                 (LineaPago{
                     2,
                     90000,
                     {{1, u"BCI"_s}, {2, u"4513"_s}, {3, u"20-12-2026"_s}, {4, u"76345120-8"_s}}}));
        QCOMPARE(cambiados[3], (LineaPago{1, 10000, {}}));
    }

    // Entries the screen refuses: each said, and the note saved without them.
    void entradasRechazadas_data() {
        QTest::addColumn<QList<Tecleo>>("lineas");
        QTest::addColumn<QString>("dicho");
        const QStringList chequeBueno{u"BCI"_s, u"004512"_s, u"20-12-2026"_s, u"76345120-8"_s};
        const auto cheque = [&](int i, const QString& valor) {
            QStringList c = chequeBueno;
            c[i] = valor;
            return QList<Tecleo>{{u"CH"_s, u""_s, c}};
        };
        QTest::newRow("banco sin elegir")
            << QList<Tecleo>{{u"CH"_s,
                              u""_s,
                              {u""_s, u"004512"_s, u"20-12-2026"_s, u"76345120-8"_s}}}
            << u"CHEQUE, INGRESE BANCO !!!"_s;
        QTest::newRow("numero de cheque vacio")
            << cheque(1, {}) << u"CHEQUE, INGRESE NÚMERO DE CHEQUE !!!"_s;
        QTest::newRow("fecha imposible")
            << cheque(2, u"30-02-2027"_s)
            << u"FECHA DE COBRO NO ES UNA FECHA VALIDA (DD-MM-AAAA) !!!"_s;
        QTest::newRow("fecha a medias")
            << cheque(2, u"12-2026"_s)
            << u"FECHA DE COBRO NO ES UNA FECHA VALIDA (DD-MM-AAAA) !!!"_s;
        QTest::newRow("rut con digito malo")
            << cheque(3, u"76.345.120-9"_s)
            << u"RUT DEL GIRADOR NO ES UN RUT VALIDO (SU DIGITO VERIFICADOR NO CORRESPONDE) !!!"_s;
        QTest::newRow("numero de tarjeta completo")
            << QList<Tecleo>{{u"T"_s, u""_s, {u"4242424242424242"_s, u"A1"_s, u"1"_s}}}
            << u"ÚLTIMOS 4 DÍGITOS: SOLO LOS ULTIMOS 4 DIGITOS DE LA TARJETA !!!"_s;
        QTest::newRow("cuotas con letras")
            << QList<Tecleo>{{u"T"_s, u""_s, {u"4242"_s, u"A1"_s, u"tres"_s}}}
            << u"TARJETA, INGRESE CUOTAS !!!"_s;
        QTest::newRow("monto cero")
            << QList<Tecleo>{{u"E"_s, u"0"_s, {}}} << u"EL MONTO DEBE SER MAYOR QUE CERO !!!"_s;
        QTest::newRow("monto con centavos") << QList<Tecleo>{{u"E"_s, u"199999,5"_s, {}}}
                                            << u"EL MONTO VA EN PESOS, SIN DECIMALES !!!"_s;
        QTest::newRow("monto con punto decimal") << QList<Tecleo>{{u"E"_s, u"1.5"_s, {}}}
                                                 << u"EL MONTO VA EN PESOS, SIN DECIMALES !!!"_s;
        QTest::newRow("mas que el total")
            << QList<Tecleo>{{u"E"_s, u"150.000"_s, {}}, {u"CR"_s, u"60.000"_s, {u"30"_s}}}
            << u"EL MONTO SUPERA LO QUE FALTA POR CUBRIR ($ 50.000) !!!"_s;
        QTest::newRow("no suman el total")
            << QList<Tecleo>{{u"E"_s, u"150.000"_s, {}}, {u"CR"_s, u"40.000"_s, {u"30"_s}}}
            << u"LOS PAGOS SUMAN $ 190.000 Y LA NOTA $ 200.000: DEBEN SUMAR EXACTAMENTE EL "
               "TOTAL !!!"_s;
    }
    void entradasRechazadas() {
        QFETCH(QList<Tecleo>, lineas);
        QFETCH(QString, dicho);
        const QString antes = notaGuardada(7);
        abrirEditor(false, 7);
        int masLarga = 0;
        cuandoAbraPagos([&](FrmFormasPago* p) {
            // The card's box never holds more than four digits, whatever is typed.
            connect(en<QLineEdit>(p, u"txtCampo_3_1"_s), &QLineEdit::textChanged, p,
                    [&](const QString& t) { masLarga = std::max(masLarga, int(t.size())); });
            for (const Tecleo& linea : lineas)
                teclearLinea(p, linea);
            QTest::keyClick(p, Qt::Key_F4); // kept: refused again
            QVERIFY(p->isVisible());
            guion.respuestas = {Respuesta::Si}; // leave without them
            QTest::keyClick(p, Qt::Key_F10);
        });
        QVERIFY(f9());
        QVERIFY2(guion.textos().contains(dicho), qPrintable(guion.textos().join(u'\n')));
        QVERIFY(masLarga <= 4);
        QTest::keyClick(editor, Qt::Key_F4);
        QCOMPARE(notaGuardada(7), antes);
        QCOMPARE(cuenta(u"SELECT COUNT(*) FROM sys_formas_pago_detalle_mov"_s), 0);
    }

    // The note's total changes after its payments: a line added says so at once and
    // opens them; a line taken out is said when saving, and the note is not saved
    // until they add up again.
    void notaCambiadaDespuesDeSusPagos() {
        pagarNotaSiete({{1, 200000, {}}});

        abrirEditor(false, 7);
        QString porCubrir;
        cuandoAbraPagos([&](FrmFormasPago* p) {
            porCubrir = en<QLineEdit>(p, u"txtPorCubrir"_s)->text();
            teclearLinea(p, {u"T"_s, u""_s, {u"4242"_s, u"X9"_s, u"1"_s}});
            QTest::keyClick(p, Qt::Key_F4);
        });
        teclear(en<QLineEdit>(editor, u"txtPLU"_s), u"2002"_s);
        teclear(en<QLineEdit>(editor, u"txtCantidad"_s), u"1"_s);
        teclear(en<QLineEdit>(editor, u"txtDescuento"_s), u"0"_s);
        en<QPushButton>(editor, u"cmdOK"_s)->click();
        QCOMPARE(pagosAbiertos, 1);
        QVERIFY(
            guion.textos().contains(u"LOS PAGOS YA NO CORRESPONDEN A LA NOTA: SUMAN $ 200.000 Y "
                                    "LA NOTA $ 225.000. REVISE LAS FORMAS DE PAGO !!!"_s));
        QCOMPARE(porCubrir, u"25.000"_s);
        QTest::keyClick(editor, Qt::Key_F4);
        QCOMPARE(notaGuardada(7), u"225000/2001x1.00,2002x3.00/1:200000,3:25000/214242,22X9,231"_s);

        // A line taken out, the payments left as they were: the note is not saved.
        abrirEditor(false, 7);
        guion.reiniciar();
        auto* lineas = en<Lista>(editor, u"LvDetalle"_s);
        lineas->setFocus();
        lineas->seleccionarFila(1);
        QTest::keyClick(lineas, Qt::Key_Return);     // the radios back in the entry...
        en<QLineEdit>(editor, u"txtPLU"_s)->clear(); // ...and dropped
        guion.respuestas = {Respuesta::Si};
        QTest::keyClick(editor, Qt::Key_F4);
        QCOMPARE(pagosAbiertos, 2);
        QVERIFY(
            guion.textos().contains(u"LOS PAGOS YA NO CORRESPONDEN A LA NOTA: SUMAN $ 225.000 Y "
                                    "LA NOTA $ 150.000. REVISE LAS FORMAS DE PAGO !!!"_s));
        QVERIFY(editor->isVisible());
        QCOMPARE(notaGuardada(7), u"225000/2001x1.00,2002x3.00/1:200000,3:25000/214242,22X9,231"_s);

        // Payments taken out altogether: the note is saved without them.
        cuandoAbraPagos([&](FrmFormasPago* p) {
            enLaLista(p, 0, {Qt::Key_Delete, Qt::Key_Delete});
            QTest::keyClick(p, Qt::Key_F4);
        });
        QVERIFY(f9());
        QCOMPARE(en<QLabel>(editor, u"LblPagos"_s)->text(), u"Forma de pago: no indicada [F9]"_s);
        QTest::keyClick(editor, Qt::Key_F4);
        QCOMPARE(notaGuardada(7), u"150000/2001x1.00"_s);
    }

    // A sent or annulled note's payments are shown, and nothing on the screen changes
    // them; "Repetir pedido" copies its lines, not its payments.
    void pagosDeNotaCerradaSoloSeVen_data() {
        QTest::addColumn<QString>("estado");
        QTest::newRow("enviada") << EstadoEnviada;
        QTest::newRow("anulada") << EstadoNula;
    }
    void pagosDeNotaCerradaSoloSeVen() {
        QFETCH(QString, estado);
        pagarNotaSiete({{5, 150000, {{1, u"30"_s}}}, {1, 50000, {}}});
        ConexionLocal.ejecutar(u"UPDATE nve_nota_venta SET nve_estado=? WHERE nve_id=7"_s,
                               {estado});
        const QString antes = notaGuardada(7);

        abrirEditor(false, 7);
        QStringList vistas;
        bool cambiable = true;
        cuandoAbraPagos([&](FrmFormasPago* p) {
            QVERIFY(en<QLabel>(p, u"LblEstado"_s)->isVisible());
            cambiable = en<QComboBox>(p, u"CbForma"_s)->isEnabled() ||
                        en<QPushButton>(p, u"cmdAceptar"_s)->isEnabled();
            enLaLista(p, 0, {Qt::Key_Return, Qt::Key_Delete});
            QTest::keyClick(p, Qt::Key_F4);
            vistas = filas(p);
            QTest::keyClick(p, Qt::Key_F10);
        });
        QVERIFY(f9());
        QVERIFY(!cambiable);
        QCOMPARE(vistas, (QStringList{u"CREDITO | 150.000 | Plazo en días 30"_s,
                                      u"EFECTIVO | 50.000 | "_s}));
        QCOMPARE(guion.textos(), QStringList{});
        QCOMPARE(notaGuardada(7), antes);

        // The copy: a new note with the same lines and no payments.
        en<QPushButton>(editor, u"cmdRepitePedido"_s)->click();
        const qint64 copia = cuenta(u"SELECT MAX(nve_id) FROM nve_nota_venta"_s);
        QCOMPARE(copia, 8);
        QCOMPARE(notaGuardada(copia), u"200000/2001x1.00,2002x2.00"_s);
        QCOMPARE(notaGuardada(7), antes);
    }
};

QTEST_MAIN(TstFormasPago)
#include "tst_formaspago.moc"
