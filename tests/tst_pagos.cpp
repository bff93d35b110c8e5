// How a note is paid: the methods read from their description, each field's check, the
// payments checked against the note's total, and their save and read on the
// workstation's database.
#include "basedatos.h"
#include "data/acceso.h"
#include "data/parametros.h"
#include "entornoguion.h"
#include "sales/notaventa.h"
#include "sales/pagos.h"

#include <QTest>

Q_DECLARE_METATYPE(std::vector<LineaPago>)

using namespace Qt::StringLiterals;

namespace {
// The demo's methods, as the warehouse describes them (and a retired one).
const QStringList formas = {
    QStringLiteral("INSERT INTO sys_formas_pago (fpa_id,fpa_nombre,fpa_activa,fpa_orden) VALUES "
                   "(1,'EFECTIVO',1,1),(2,'CHEQUE',1,2),(3,'TARJETA',1,3),(6,'VALE VISTA',0,6)"),
    QStringLiteral(
        "INSERT INTO sys_formas_pago_detalle (fpa_id,fpd_id,fpd_etiqueta,fpd_tipo,fpd_largo,"
        "fpd_requerido,fpd_orden,fpd_opciones) VALUES "
        "(2,1,'Banco','L',30,1,1,'BANCO DE CHILE|BCI| ITAÚ |'),"
        "(2,2,'Número de cheque','E',10,1,2,''),(2,3,'Fecha de cobro','F',10,1,3,''),"
        "(2,4,'RUT del girador','R',12,1,4,''),(2,5,'Nota','T',12,0,5,''),"
        "(3,1,'Últimos 4 dígitos','U',16,1,1,''),(3,3,'Cuotas','E',2,1,3,''),"
        "(3,2,'Código de autorización','T',10,1,2,''),(6,1,'Banco','L',30,1,1,'BCI'),"
        "(6,2,'Glosa','T',500,0,2,''),(6,3,'Otro','X',5,0,3,'')")};

const FormaPago& forma(const std::vector<FormaPago>& todas, int id) {
    for (const FormaPago& f : todas)
        if (f.id == id)
            return f;
    qFatal("no payment method %d", id);
}
const CampoPago& campo(const std::vector<FormaPago>& todas, int deForma, int id) {
    for (const CampoPago& c : forma(todas, deForma).campos)
        if (c.id == id)
            return c;
    qFatal("no field %d of payment method %d", id, deForma);
}
} // namespace

class TstPagos : public QObject {
    Q_OBJECT
    EntornoGuion guion;
    std::vector<FormaPago> todas;

    // A cheque whose every field is right, and cash: 100,000 pesos together.
    static std::vector<LineaPago> pagosBuenos() {
        return {{2,
                 60000,
                 {{1, QStringLiteral("BCI")},
                  {2, QStringLiteral("004512")},
                  {3, QStringLiteral("29-02-2028")},
                  {4, QStringLiteral("76.345.120-8")}}},
                {1, 40000, {}}};
    }

private Q_SLOTS:
    void initTestCase() {
        EstablecerEntorno(&guion);
        prueba::ConectarLocal();
        prueba::Restablecer(ConexionLocal, formas);
        todas = LeerFormasPago(ConexionLocal);
    }

    // The methods in their order, each with its fields in theirs; a list's options
    // trimmed, empty ones dropped; a card never takes more than four characters,
    // whatever its description says; a retired method is read, marked.
    void formasDesdeSuDescripcion() {
        QCOMPARE(todas.size(), size_t(4));
        QCOMPARE(todas[1].nombre, QStringLiteral("CHEQUE"));
        QCOMPARE(todas[1].campos.size(), size_t(5));
        QCOMPARE(todas[1].campos[0].opciones,
                 (QStringList{QStringLiteral("BANCO DE CHILE"), QStringLiteral("BCI"),
                              QStringLiteral("ITAÚ")}));
        QVERIFY(todas[1].campos[0].requerido && !todas[1].campos[4].requerido);
        const FormaPago& tarjeta = forma(todas, 3);
        QCOMPARE(tarjeta.campos[1].etiqueta, QStringLiteral("Código de autorización"));
        QCOMPARE(tarjeta.campos[0].tipo, TipoCampoPago::Tarjeta);
        QCOMPARE(tarjeta.campos[0].largo, 4);
        QVERIFY(forma(todas, 1).campos.empty());
        QVERIFY(!forma(todas, 6).activa);
        // A length over what a value is kept with is taken as that.
        QCOMPARE(forma(todas, 6).campos[1].largo, 100);
        // A kind this program does not know is text.
        QCOMPARE(forma(todas, 6).campos[2].tipo, TipoCampoPago::Texto);
    }

    // Each field checked by its kind: what is taken and what is said.
    void cadaCampo_data() {
        QTest::addColumn<int>("forma");
        QTest::addColumn<int>("campo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("problema");
        const auto fila = [](const char* nombre, int f, int c, const QString& valor,
                             const char* problema) {
            QTest::newRow(nombre) << f << c << valor << QString::fromUtf8(problema);
        };
        fila("banco de la lista", 2, 1, QStringLiteral("ITAÚ"), "");
        fila("banco que no esta", 2, 1, QStringLiteral("BANCO FALSO"),
             "BANCO DEBE SER UNA DE LAS OPCIONES DE LA LISTA !!!");
        fila("requerido vacio", 2, 2, QStringLiteral("   "), "INGRESE NÚMERO DE CHEQUE !!!");
        fila("numero con letras", 2, 2, QStringLiteral("12A4"),
             "NÚMERO DE CHEQUE DEBE SER UN NUMERO, SOLO DIGITOS !!!");
        fila("numero largo", 2, 2, QStringLiteral("12345678901"),
             "NÚMERO DE CHEQUE NO PUEDE TENER MAS DE 10 CARACTERES !!!");
        fila("fecha real", 2, 3, QStringLiteral("29/02/2028"), "");
        fila("fecha imposible", 2, 3, QStringLiteral("30-02-2027"),
             "FECHA DE COBRO NO ES UNA FECHA VALIDA (DD-MM-AAAA) !!!");
        fila("fecha con hora", 2, 3, QStringLiteral("01-03-2027 10:00"),
             "FECHA DE COBRO NO ES UNA FECHA VALIDA (DD-MM-AAAA) !!!");
        fila("rut con puntos", 2, 4, QStringLiteral("76.345.120-8"), "");
        fila("rut con k minuscula", 2, 4, QStringLiteral("10000013-k"), "");
        fila("rut mal", 2, 4, QStringLiteral("76345120-9"),
             "RUT DEL GIRADOR NO ES UN RUT VALIDO (SU DIGITO VERIFICADOR NO CORRESPONDE) !!!");
        fila("rut sin guion", 2, 4, QStringLiteral("763451208"),
             "RUT DEL GIRADOR NO ES UN RUT VALIDO (SU DIGITO VERIFICADOR NO CORRESPONDE) !!!");
        fila("texto opcional vacio", 2, 5, QString(), "");
        fila("texto con comillas", 2, 5, QStringLiteral("O'Higgins \""), "");
        fila("texto largo", 2, 5, QStringLiteral("1234567890123"),
             "NOTA NO PUEDE TENER MAS DE 12 CARACTERES !!!");
        fila("tarjeta cuatro digitos", 3, 1, QStringLiteral("4242"), "");
        fila("tarjeta completa", 3, 1, QStringLiteral("4242424242424242"),
             "ÚLTIMOS 4 DÍGITOS: SOLO LOS ULTIMOS 4 DIGITOS DE LA TARJETA !!!");
        fila("tarjeta de tres", 3, 1, QStringLiteral("424"),
             "ÚLTIMOS 4 DÍGITOS: SOLO LOS ULTIMOS 4 DIGITOS DE LA TARJETA !!!");
        fila("tarjeta con espacios", 3, 1, QStringLiteral("42 42"),
             "ÚLTIMOS 4 DÍGITOS: SOLO LOS ULTIMOS 4 DIGITOS DE LA TARJETA !!!");
    }
    void cadaCampo() {
        QFETCH(int, forma);
        QFETCH(int, campo);
        QFETCH(QString, valor);
        QFETCH(QString, problema);
        QCOMPARE(ProblemaCampoPago(::campo(todas, forma, campo), valor), problema);
    }

    // A value as it is kept: dates and RUTs written one way whatever way they were typed;
    // a value with a problem left as typed (trimmed), to be said, not changed.
    void valorComoSeGuarda_data() {
        QTest::addColumn<int>("forma");
        QTest::addColumn<int>("campo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("guardado");
        QTest::newRow("fecha con barras") << 2 << 3 << u"29/02/2028"_s << u"29-02-2028"_s;
        QTest::newRow("fecha al reves") << 2 << 3 << u"2028-02-29"_s << u"29-02-2028"_s;
        QTest::newRow("fecha imposible") << 2 << 3 << u" 30-02-2027 "_s << u"30-02-2027"_s;
        QTest::newRow("rut con puntos") << 2 << 4 << u"76.345.120-8"_s << u"76345120-8"_s;
        QTest::newRow("rut con k") << 2 << 4 << u"10000013-k"_s << u"10000013-K"_s;
        QTest::newRow("texto") << 2 << 5 << u"  O'Higgins  "_s << u"O'Higgins"_s;
    }
    void valorComoSeGuarda() {
        QFETCH(int, forma);
        QFETCH(int, campo);
        QFETCH(QString, valor);
        QFETCH(QString, guardado);
        QCOMPARE(ValorCampoPago(::campo(todas, forma, campo), valor), guardado);
    }

    // An amount as written: whole pesos, with or without dots between thousands; what
    // is not (a decimal, a dot out of place, a sign, letters, more digits than kept) is
    // not read at all, rather than read as other digits.
    void montoEscrito_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<qint64>("monto"); // -1: not read
        const std::pair<const char*, qint64> casos[] = {{"", 0},
                                                        {" 1500 ", 1500},
                                                        {"1.500", 1500},
                                                        {"1.234.567", 1234567},
                                                        {"0", 0},
                                                        {"1.5", -1},
                                                        {"10,5", -1},
                                                        {"15.00", -1},
                                                        {"1..500", -1},
                                                        {"-5", -1},
                                                        {"mil", -1},
                                                        {"99999999999999", 99999999999999},
                                                        {"123456789012345", -1}};
        for (const auto& [texto, monto] : casos)
            QTest::newRow(texto) << QString::fromUtf8(texto) << monto;
    }
    void montoEscrito() {
        QFETCH(QString, texto);
        QFETCH(qint64, monto);
        QCOMPARE(LeerMontoPago(texto).value_or(-1), monto);
    }

    // A line added to others: its own problems first, then no more than is left to cover.
    void pagoNuevo() {
        const std::vector<LineaPago> otros{{1, 60000, {}}};
        const FormaPago& efectivo = forma(todas, 1);
        QCOMPARE(ProblemaPagoNuevo({1, 40000, {}}, efectivo, otros, 100000), QString());
        QCOMPARE(ProblemaPagoNuevo({1, 40001, {}}, efectivo, otros, 100000),
                 u"EL MONTO SUPERA LO QUE FALTA POR CUBRIR ($ 40.000) !!!"_s);
        QCOMPARE(ProblemaPagoNuevo({1, 1, {}}, efectivo, otros, 50000),
                 u"EL MONTO SUPERA LO QUE FALTA POR CUBRIR ($ 0) !!!"_s);
        QCOMPARE(ProblemaPagoNuevo({2, 50000, {}}, forma(todas, 2), otros, 100000),
                 u"CHEQUE, INGRESE BANCO !!!"_s);
        // In one line, a method the workstation no longer has by its number.
        QCOMPARE(ResumenPagos({{2, 1500, {}}, {9, 500, {}}}, todas),
                 u"CHEQUE $ 1.500, FORMA 9 $ 500"_s);
    }

    // The payments of a note together: none is fine; else every line a known method
    // with a positive amount and right fields, adding up exactly to the total.
    void pagosDeUnaNota_data() {
        QTest::addColumn<std::vector<LineaPago>>("pagos");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("problema");
        QTest::newRow("sin pagos") << std::vector<LineaPago>{} << qint64(100000) << QString();
        QTest::newRow("cheque y efectivo") << pagosBuenos() << qint64(100000) << QString();
        auto faltan = pagosBuenos();
        faltan[1].monto = 39999;
        QTest::newRow("falta un peso")
            << faltan << qint64(100000)
            << QStringLiteral("LOS PAGOS SUMAN $ 99.999 Y LA NOTA $ 100.000: DEBEN SUMAR "
                              "EXACTAMENTE EL TOTAL !!!");
        auto sinFecha = pagosBuenos();
        sinFecha[0].valores.erase(3);
        QTest::newRow("cheque sin fecha")
            << sinFecha << qint64(100000)
            << QStringLiteral("PAGO 1: CHEQUE, INGRESE FECHA DE COBRO !!!");
        auto cero = pagosBuenos();
        cero.push_back({1, 0, {}});
        QTest::newRow("monto cero")
            << cero << qint64(100000)
            << QStringLiteral("PAGO 3: EL MONTO DEBE SER MAYOR QUE CERO !!!");
        QTest::newRow("forma desconocida")
            << std::vector<LineaPago>{{99, 100000, {}}} << qint64(100000)
            << QStringLiteral("PAGO 1: ELIJA UNA FORMA DE PAGO !!!");
        QTest::newRow("tarjeta completa")
            << std::vector<LineaPago>{{3,
                                       100000,
                                       {{1, QStringLiteral("4242424242424242")},
                                        {2, QStringLiteral("A1")},
                                        {3, QStringLiteral("3")}}}}
            << qint64(100000)
            << QStringLiteral("PAGO 1: TARJETA, ÚLTIMOS 4 DÍGITOS: SOLO LOS ULTIMOS 4 DIGITOS DE "
                              "LA TARJETA !!!");
    }
    void pagosDeUnaNota() {
        QFETCH(std::vector<LineaPago>, pagos);
        QFETCH(qint64, total);
        QFETCH(QString, problema);
        QCOMPARE(ProblemaPagos(pagos, todas, total), problema);
    }

    // Kept and read back exactly, in their order, values with quotes and accents
    // included; saved again, the note's payments are replaced, never added to.
    void grabarYLeer() {
        auto pagos = pagosBuenos();
        pagos[0].valores[5] = QStringLiteral("O'Higgins \\ Ñ");
        pagos.push_back(
            {3,
             1,
             {{1, QStringLiteral("4242")}, {2, QStringLiteral("XZ9")}, {3, QStringLiteral("3")}}});
        {
            Transaccion t(ConexionLocal);
            GrabarPagosNota(7, 3, pagos);
            t.confirmar();
        }
        QCOMPARE(LeerPagosNota(7), pagos);
        QCOMPARE(LeerPagosNota(8), std::vector<LineaPago>{});
        {
            Transaccion t(ConexionLocal);
            GrabarPagosNota(7, 3, {pagos[1]});
            t.confirmar();
        }
        QCOMPARE(LeerPagosNota(7), std::vector<LineaPago>{pagos[1]});
        QCOMPARE(ConexionLocal
                     .consultar(QStringLiteral(
                         "SELECT COUNT(*) FROM sys_formas_pago_detalle_mov WHERE nve_id=7"))
                     .campo(0, 0)
                     .entero(),
                 0);
    }

    // With the note, in its transaction: saved and read back exactly; payments that do
    // not add up refused before anything is written, the note included; a saved note's
    // payments replaced, and taken away; a failure while they are written leaves no
    // note behind.
    void grabarConLaNota() {
        NumeroWorkstation = 3;
        const auto notas = [] {
            return ConexionLocal.consultar(QStringLiteral("SELECT COUNT(*) FROM nve_nota_venta"))
                .campo(0, 0)
                .entero();
        };
        NotaVenta nota;
        nota.cliente = QStringLiteral("1");
        nota.total = QStringLiteral("100.000");
        nota.lineas = {{QStringLiteral("1001"), QStringLiteral("ACEITE"), QStringLiteral("10"),
                        QStringLiteral("50.000"), QStringLiteral("2"), QStringLiteral("0"),
                        QStringLiteral("100.000")}};
        nota.pagos = pagosBuenos();
        const qint32 numero = GrabarNotaVenta(nota);
        QCOMPARE(LeerPagosNota(numero), nota.pagos);

        const qint64 antes = notas();
        NotaVenta mala = nota;
        mala.pagos[1].monto = 39999;
        try {
            (void)GrabarNotaVenta(mala);
            QFAIL("payments that do not add up were saved");
        } catch (const Fallo& fallo) {
            QCOMPARE(fallo.numero(), FalloPagosNota);
            QVERIFY2(fallo.descripcion().startsWith(u"LOS PAGOS SUMAN $ 99.999"), fallo.what());
        }
        QCOMPARE(notas(), antes);

        NotaVenta guardada = nota;
        guardada.nueva = false;
        guardada.numero = numero;
        guardada.pagos = {{1, 100000, {}}};
        (void)GrabarNotaVenta(guardada);
        QCOMPARE(LeerPagosNota(numero), guardada.pagos);
        guardada.pagos.clear();
        (void)GrabarNotaVenta(guardada);
        QCOMPARE(LeerPagosNota(numero), std::vector<LineaPago>{});

        EstablecerInterceptor([](const Conexion&, const QString& sentencia) {
            if (sentencia.startsWith(u"INSERT INTO sys_formas_pago_detalle_mov"))
                throw Fallo(1205, QStringLiteral("Lock wait timeout exceeded"));
        });
        QVERIFY_THROWS_EXCEPTION(Fallo, (void)GrabarNotaVenta(nota));
        EstablecerInterceptor({});
        QCOMPARE(notas(), antes);
    }
};

QTEST_MAIN(TstPagos)
#include "tst_pagos.moc"
