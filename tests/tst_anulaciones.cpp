// A note sent to the warehouse stays true on both sides: it is only read on the
// workstation, and its annulment travels with the next send.
#include "admin/perfiles.h"
#include "basedatos.h"
#include "data/acceso.h"
#include "data/origenes.h"
#include "data/parametros.h"
#include "data/sesion.h"
#include "entornoguion.h"
#include "exchange/envio.h"
#include "exchange/nodos.h"
#include "exchange/nveenviodatos.h"
#include "fallas.h"
#include "formatos/formatos.h"
#include "lists/lista.h"
#include "notas.h"
#include "pantallas.h"
#include "parametric/metadatos.h"
#include "parametric/sysvisor.h"
#include "platform/version.h"
#include "sales/notasenvisor.h"
#include "sales/notaventa.h"
#include "sales/nvenotaventa.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <map>

namespace {
// Workstation 3 with notes 201-204 being edited for customer 1 (201 and 202 share a
// product), and the list of notes (table 10) of the viewer.  The warehouse has
// reserved 10 of rice and 5 of flour for other workstations' notes.
const QStringList local = {
    QStringLiteral(
        "INSERT INTO mae_clientes (cli_id,cli_rut,cli_nombre,cli_direccion,cli_ciudad,cli_activo,"
        "lpr_id) VALUES (1,'76345120-8','COMERCIAL O''HIGGINS','CALLE \\\\ 1','ÑUÑOA','1',0)"),
    QStringLiteral("INSERT INTO mae_productos (pro_codigo_plu,pro_codigo_barra,pro_nombre_producto,"
                   "pro_precio_fiscal,pro_activo,pro_entradas_bodega) VALUES "
                   "(1001,'7801','ACEITE',1000,1,100),(1002,'7802','ARROZ',1390,1,100),"
                   "(1003,'7803','HARINA',1090,1,100)"),
    QStringLiteral(
        "INSERT INTO nve_nota_venta (nve_id,wst_id,nve_fecha,nve_hora,ven_id,cli_id,nve_estado,"
        "nve_total,nve_enviado,nve_observacion,nve_dia) VALUES "
        "(201,3,'2026-12-01','10:00:00',1,1,'ED',6170,'NO','LLAMAR A DON JOSÉ','LUNES'),"
        "(202,3,'2026-12-02','11:00:00',1,1,'ED',2780,'NO','','MARTES'),"
        "(203,3,'2026-12-03','12:00:00',1,1,'ED',1090,'NO','','JUEVES'),"
        "(204,3,'2026-12-04','13:00:00',1,1,'ED',1000,'NO','','VIERNES')"),
    QStringLiteral(
        "INSERT INTO nve_nota_venta_mov (nve_id,pro_codigo_plu,pro_descripcion,pro_stock,"
        "nvm_plista,nvm_cantidad,nvm_descuento,nvm_total,wst_id) VALUES "
        "(201,1001,'ACEITE',100,1000,2,0,2000,3),(201,1002,'ARROZ',100,1390,3,0,4170,3),"
        "(202,1002,'ARROZ',100,1390,2,0,2780,3),(203,1003,'HARINA',100,1090,1,0,1090,3),"
        "(204,1001,'ACEITE',100,1000,1,0,1000,3)"),
};
// The viewer's list of notes shows their totals too.
const QStringList visor = prueba::VisorDeNotas(
    QStringLiteral("(10,3,'nve_total','Total','N',0,'text',1400,'texto','NO','SI','SI')"));
const QStringList central = {
    QStringLiteral("INSERT INTO mae_clientes (cli_id,cli_nombre) VALUES (1,'COMERCIAL')"),
    QStringLiteral(
        "INSERT INTO mae_productos (pro_codigo_plu,pro_nombre_producto,pro_reservado_sv) VALUES "
        "(1001,'ACEITE',0),(1002,'ARROZ',10),(1003,'HARINA',5)"),
    QStringLiteral("INSERT INTO sys_bloqueos (bloqueo) VALUES ('mae_clientes')")};

// The reserved quantity of each product at the warehouse.
std::map<qint64, QString> reservas() {
    const RecordSet rs = ConexionServidor.consultar(QStringLiteral(
        "SELECT pro_codigo_plu,pro_reservado_sv FROM mae_productos ORDER BY pro_codigo_plu"));
    std::map<qint64, QString> r;
    for (qsizetype f = 0; f < rs.cantidad(); ++f)
        r[rs.campo(f, 0).entero()] = rs.campo(f, 1).bruto();
    return r;
}

// Every row of the notes on both sides and the warehouse's reservations, as text.
QStringList foto() {
    QStringList filas;
    for (Conexion* c : {&ConexionLocal, &ConexionServidor})
        for (const char* sql :
             {"SELECT * FROM nve_nota_venta ORDER BY nve_id,wst_id",
              "SELECT nve_id,pro_codigo_plu,pro_descripcion,nvm_cantidad,nvm_total FROM "
              "nve_nota_venta_mov ORDER BY nve_id,pro_codigo_plu",
              "SELECT pro_codigo_plu,pro_reservado_sv FROM mae_productos ORDER BY 1"}) {
            const RecordSet rs = c->consultar(QString::fromLatin1(sql));
            for (qsizetype f = 0; f < rs.cantidad(); ++f) {
                QStringList valores;
                for (int i = 0; i < rs.columnas(); ++i)
                    valores << rs.campo(f, i).bruto();
                filas << valores.join(u'|');
            }
        }
    return filas;
}

QString estadoLocal(int nota) {
    const RecordSet rs = ConexionLocal.consultar(
        QStringLiteral("SELECT nve_estado FROM nve_nota_venta WHERE nve_id=%1").arg(nota));
    return rs.cantidad() > 0 ? rs.campo(0, 0).texto() : QString();
}
QString estadoCentral(int nota) {
    const RecordSet rs = ConexionServidor.consultar(
        QStringLiteral("SELECT nve_estado FROM nve_nota_venta WHERE nve_id=%1 AND wst_id=3")
            .arg(nota));
    return rs.cantidad() > 0 ? rs.campo(0, 0).texto() : QString();
}
} // namespace

class TstAnulaciones : public QObject {
    Q_OBJECT
    EntornoGuion guion;
    EnlaceCentral enlace{{QStringLiteral("127.0.0.2")}, 0};
    // The warehouse's reservations before anything was sent.
    std::map<qint64, QString> iniciales;

    static void enviar(const std::vector<qint64>& notas) {
        EnlaceCentral e{{QStringLiteral("127.0.0.2")}, 0};
        (void)EnviarDatos(notas, e);
    }
    // Notes annulled from the list, each asked and answered Yes.
    void anular(const QStringList& notas) {
        for (const QString& nota : notas)
            (void)AnularNotaVenta(nota);
    }
    QString ultimoMensaje() const {
        return guion.mensajes.isEmpty() ? QString() : guion.mensajes.last().texto;
    }

    // What must hold however a send of annulments ended: a note is annulled at the
    // warehouse exactly when its reservations were given back, and a local note is
    // plainly annulled only once the warehouse's is.
    void comprobarCoherencia(const QList<int>& notas) {
        std::map<qint64, double> reservado;
        for (const auto& [plu, cantidad] : iniciales)
            reservado[plu] = cantidad.toDouble();
        const RecordSet vigentes = ConexionServidor.consultar(QStringLiteral(
            "SELECT pro_codigo_plu,sum(nvm_cantidad) FROM nve_nota_venta_mov m JOIN "
            "nve_nota_venta n USING (nve_id,wst_id) WHERE n.nve_estado='PF' GROUP BY 1"));
        for (qsizetype f = 0; f < vigentes.cantidad(); ++f)
            reservado[vigentes.campo(f, 0).entero()] += vigentes.campo(f, 1).numero();
        for (const auto& [plu, cantidad] : reservas())
            QCOMPARE(cantidad.toDouble(), reservado[plu]);
        for (int nota : notas) {
            const QString local = estadoLocal(nota), central = estadoCentral(nota);
            QVERIFY2(local == u"AP" || local == u"NU", qPrintable(local));
            if (local == u"NU")
                QCOMPARE(central, QStringLiteral("NU"));
            else
                QVERIFY(central == u"PF" || central == u"NU");
        }
    }

private Q_SLOTS:
    void initTestCase() {
        EstablecerEntorno(&guion);
        EstablecerRegional({});
        NumeroWorkstation = 3;
        TituloSistema = QStringLiteral("CORVELLA");
        RegistrarNotasEnVisor();
    }
    void init() {
        EstablecerInterceptor({});
        prueba::ConectarLocal();
        prueba::ConectarServidor();
        prueba::Restablecer(ConexionLocal, local + visor);
        prueba::Restablecer(ConexionServidor, central);
        iniciales = reservas();
        guion.reiniciar();
        IpServidorCentral = QStringLiteral("127.0.0.2");
    }
    void cleanup() {
        EstablecerInterceptor({});
        prueba::CerrarPantallas();
    }

    // A note that was sent, whose annulment waits, or that was annulled, opens to be
    // read: it says what it is, nothing on it takes a change, and "Grabar [F4]" says
    // why it does not save; neither database changes.
    void notaCerradaSoloSeLee_data() {
        QTest::addColumn<bool>("enviada");
        QTest::addColumn<bool>("anulada");
        QTest::addColumn<QString>("leyenda");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("enviada")
            << true << false << QStringLiteral("ENVIADA A BODEGA - SOLO LECTURA")
            << QStringLiteral("LA NOTA YA FUE ENVIADA A BODEGA, NO SE PUEDE MODIFICAR !!!");
        QTest::newRow("anulada despues de enviada")
            << true << true
            << QStringLiteral("ANULADA - LA ANULACION SE ENVIARA A BODEGA CON EL PROXIMO ENVIO")
            << QStringLiteral("LA NOTA ESTA ANULADA, NO SE PUEDE MODIFICAR !!!");
        QTest::newRow("nula") << false << true << QStringLiteral("NULA - SOLO LECTURA")
                              << QStringLiteral("LA NOTA ESTA ANULADA, NO SE PUEDE MODIFICAR !!!");
    }
    void notaCerradaSoloSeLee() {
        QFETCH(bool, enviada);
        QFETCH(bool, anulada);
        QFETCH(QString, leyenda);
        QFETCH(QString, motivo);
        if (enviada)
            enviar({201});
        if (anulada)
            anular({QStringLiteral("201")});
        const QStringList antes = foto();
        NVENotaVenta* editor = prueba::AbrirNota(201);
        auto* estado = prueba::Control<QLabel>(editor, QStringLiteral("LblEstado"));
        QVERIFY(estado->isVisible());
        QCOMPARE(estado->text(), leyenda);
        for (const char* control : {"txtID", "CbDespacho", "txtPLU", "txtCantidad", "cmdOK"})
            QVERIFY2(!prueba::Control<QWidget>(editor, QString::fromLatin1(control))->isEnabled(),
                     control);
        auto* observacion = prueba::Control<QLineEdit>(editor, QStringLiteral("txtObservacion"));
        QCOMPARE(observacion->text(), QStringLiteral("LLAMAR A DON JOSÉ"));
        // Typed over, and a line taken back with Enter: nothing moves.
        observacion->setFocus();
        QTest::keyClicks(observacion, QStringLiteral("X"));
        QCOMPARE(observacion->text(), QStringLiteral("LLAMAR A DON JOSÉ"));
        auto* lineas = prueba::Control<Lista>(editor, QStringLiteral("LvDetalle"));
        QCOMPARE(lineas->filas(), 2);
        lineas->setFocus();
        lineas->seleccionarFila(0);
        QTest::keyClick(lineas, Qt::Key_Return);
        QCOMPARE(lineas->filas(), 2);
        QTest::keyClick(editor, Qt::Key_F4);
        QCOMPARE(ultimoMensaje(), motivo);
        QVERIFY(editor->isVisible());
        prueba::Control<QPushButton>(editor, QStringLiteral("cmdGrabar"))->click();
        QCOMPARE(guion.mensajes.size(), 2);
        QCOMPARE(foto(), antes);
    }

    // Opened while it was being edited and sent meanwhile (from another session on
    // the workstation): the save is refused and the screen turns to reading it.
    void enviadaMientrasSeEditaba() {
        NVENotaVenta* editor = prueba::AbrirNota(201);
        enviar({201});
        const QStringList antes = foto();
        QTest::keyClick(editor, Qt::Key_F4);
        QCOMPARE(ultimoMensaje(),
                 QStringLiteral("LA NOTA YA FUE ENVIADA A BODEGA, NO SE PUEDE MODIFICAR !!!"));
        QCOMPARE(foto(), antes);
        QCOMPARE(prueba::Control<QLabel>(editor, QStringLiteral("LblEstado"))->text(),
                 QStringLiteral("ENVIADA A BODEGA - SOLO LECTURA"));
        QVERIFY(!prueba::Control<QWidget>(editor, QStringLiteral("txtPLU"))->isEnabled());
    }

    // "Repetir pedido" on a sent note writes a new note being edited with the same
    // customer and lines: the way to correct an order.  The sent note stays as it is.
    void repetirPedidoDeUnaNotaEnviada() {
        enviar({201});
        const QStringList centralAntes = foto().filter(QStringLiteral("|PF|"));
        NVENotaVenta* editor = prueba::AbrirNota(201);
        prueba::Control<QPushButton>(editor, QStringLiteral("cmdRepitePedido"))->click();
        QVERIFY(guion.mensajes.isEmpty());
        QCOMPARE(estadoLocal(205), QStringLiteral("ED"));
        QCOMPARE(estadoLocal(201), QStringLiteral("PF"));
        const auto lineas = [](int nota) {
            const RecordSet rs = ConexionLocal.consultar(
                QStringLiteral("SELECT pro_codigo_plu,nvm_cantidad,nvm_total FROM "
                               "nve_nota_venta_mov WHERE nve_id=%1 ORDER BY 1")
                    .arg(nota));
            QStringList t;
            for (qsizetype f = 0; f < rs.cantidad(); ++f)
                t << rs.campo(f, 0).bruto() + u' ' + rs.campo(f, 1).bruto() + u' ' +
                         rs.campo(f, 2).bruto();
            return t;
        };
        QCOMPARE(lineas(205), lineas(201));
        QCOMPARE(ConexionLocal
                     .consultar(QStringLiteral(
                         "SELECT cli_id,nve_observacion,nve_enviado FROM nve_nota_venta "
                         "WHERE nve_id=205"))[1]
                     .texto(),
                 QStringLiteral("LLAMAR A DON JOSÉ"));
        QCOMPARE(foto().filter(QStringLiteral("|PF|")), centralAntes);
        // The copy is a note like any other: it can be changed and sent.
        enviar({205});
        QCOMPARE(estadoCentral(205), QStringLiteral("PF"));
    }

    // A warehouse whose schema is older than the program needs gets nothing.
    void bodegaDeEsquemaAnteriorNoRecibeNada() {
        ConexionServidor.ejecutar(QStringLiteral("DELETE FROM sys_esquema WHERE esq_version>1"));
        {
            NVEEnvioDatos envio;
            QVERIFY(!envio.conectado());
            QCOMPARE(ultimoMensaje(),
                     QStringLiteral("LA BASE DE DATOS DE BODEGA TIENE LA VERSION 1 DEL ESQUEMA Y "
                                    "ESTE PROGRAMA NECESITA LA %1: NO SE ENVIA NADA.\rPIDA AL "
                                    "ADMINISTRADOR DE BODEGA QUE EJECUTE: corvella-admin "
                                    "actualizar --central")
                         .arg(EsquemaCentral));
            prueba::Control<QPushButton>(&envio, QStringLiteral("cmdEnvio"))->click();
        }
        prueba::ConectarServidor();
        QCOMPARE(estadoCentral(201), QString());
        QVERIFY(guion.terminaciones.isEmpty());
    }

    // A profile without "annul a sent note" is refused in the list of notes: the note
    // stays sent, nothing is recorded; a note never sent is still annulled, and that
    // is recorded.  A profile without the send neither connects nor sends.
    void perfilDecideQueSeAnulaYSeEnvia() {
        enviar({201});
        AccesosActuales.codigos.erase(CodigoOpcion(Opcion::AnularNotaEnviada));
        IdTablaParametrica = 10;
        const auto eliminar = [&](const QString& nota) {
            SysVisor visor;
            auto* grilla = prueba::Control<Lista>(&visor, QStringLiteral("LvGrilla"));
            for (int f = 0; f < grilla->filas(); ++f)
                grilla->setMarcada(f, grilla->texto(f, 1) == nota);
            guion.respuestas = {Respuesta::Si};
            prueba::Control<QPushButton>(&visor, QStringLiteral("cmdEliminar"))->click();
            return ultimoMensaje();
        };
        QCOMPARE(eliminar(QStringLiteral("203")),
                 QStringLiteral("SE ELIMINARON LAS NOTAS DE VENTAS SELECCIONADAS !!!"));
        QCOMPARE(eliminar(QStringLiteral("201")),
                 QStringLiteral("SU PERFIL NO PERMITE ANULAR NOTAS ENVIADAS (NOTA N° 201)"));
        QCOMPARE(estadoLocal(201), QStringLiteral("PF"));
        QCOMPARE(estadoCentral(201), QStringLiteral("PF"));
        QCOMPARE(estadoLocal(203), QStringLiteral("NU"));
        const RecordSet registro = ConexionLocal.consultar(QStringLiteral(
            "SELECT aud_accion,aud_objeto,aud_antes,aud_despues FROM sys_auditoria"));
        QCOMPARE(registro.cantidad(), 1);
        QCOMPARE(registro.campo(0, 1).texto(), QStringLiteral("nota 203"));
        QCOMPARE(registro.campo(0, 2).texto() + u'>' + registro.campo(0, 3).texto(),
                 QStringLiteral("ED>NU"));

        AccesosActuales.codigos.erase(CodigoOpcion(Opcion::EnvioDatos));
        guion.reiniciar();
        {
            NVEEnvioDatos envio;
            QVERIFY(!envio.conectado());
            QCOMPARE(ultimoMensaje(), QStringLiteral("SU PERFIL NO PERMITE ENVIAR DATOS A BODEGA"));
            QCOMPARE(prueba::Control<Lista>(&envio, QStringLiteral("LvNotasVentas"))->filas(), 0);
            prueba::Control<QPushButton>(&envio, QStringLiteral("cmdEnvio"))->click();
        }
        prueba::ConectarServidor(); // the send screen closes the warehouse's connection
        QCOMPARE(estadoCentral(202), QString());
    }

    // The whole way of an annulment, through the screens: "Eliminar" in the list of
    // notes on a sent note and on one still being edited, the send screen listing the
    // annulment, "Envio": the warehouse's note annulled and its reservations back to
    // what they were before it was sent, the local note plainly annulled.
    void anulacionViajaConElEnvio() {
        enviar({201, 202});
        const std::map<qint64, QString> conDosNotas = reservas();
        QCOMPARE(conDosNotas.at(1002), QStringLiteral("15.00"));
        IdTablaParametrica = 10;
        {
            SysVisor visor;
            auto* grilla = prueba::Control<Lista>(&visor, QStringLiteral("LvGrilla"));
            for (int f = 0; f < grilla->filas(); ++f)
                grilla->setMarcada(f,
                                   grilla->texto(f, 1) == u"201" || grilla->texto(f, 1) == u"203");
            guion.respuestas = {Respuesta::Si, Respuesta::Si};
            prueba::Control<QPushButton>(&visor, QStringLiteral("cmdEliminar"))->click();
            QCOMPARE(ultimoMensaje(),
                     QStringLiteral("SE ELIMINARON LAS NOTAS DE VENTAS SELECCIONADAS !!!\r\r"
                                    "LA NOTA N° 201 YA ESTABA EN BODEGA: SE ANULARA ALLA CON EL "
                                    "PROXIMO ENVIO."));
            // The sent note stays in the list until its annulment has travelled.
            QStringList vistas;
            for (int f = 0; f < grilla->filas(); ++f)
                vistas << grilla->texto(f, 1) + u' ' + grilla->texto(f, 2);
            QCOMPARE(vistas, (QStringList{QStringLiteral("201 AP"), QStringLiteral("202 PF"),
                                          QStringLiteral("204 ED")}));
        }
        QCOMPARE(estadoLocal(201), QStringLiteral("AP"));
        QCOMPARE(estadoLocal(203), QStringLiteral("NU")); // never sent: annulled here alone
        QCOMPARE(estadoCentral(201), QStringLiteral("PF"));
        QCOMPARE(reservas(), conDosNotas);

        NVEEnvioDatos envio;
        QVERIFY(envio.conectado());
        auto* anulaciones = prueba::Control<Lista>(&envio, QStringLiteral("LvAnulaciones"));
        auto* aviso = prueba::Control<QLabel>(&envio, QStringLiteral("lblAnulaciones"));
        QCOMPARE(anulaciones->filas(), 1);
        QCOMPARE(anulaciones->texto(0, 0), QStringLiteral("201"));
        QCOMPARE(anulaciones->texto(0, 3), QStringLiteral("COMERCIAL O'HIGGINS"));
        QVERIFY(!aviso->isHidden());
        QCOMPARE(prueba::Control<Lista>(&envio, QStringLiteral("LvNotasVentas"))->filas(), 1);
        prueba::Control<QPushButton>(&envio, QStringLiteral("cmdEnvio"))->click();
        QCOMPARE(ultimoMensaje(), QStringLiteral("TRAMISION DE DATOS SATISFACTORIA !!!"));
        QCOMPARE(estadoCentral(201), QStringLiteral("NU"));
        QCOMPARE(estadoCentral(202), QStringLiteral("PF"));
        QCOMPARE(estadoCentral(203), QString());
        QCOMPARE(estadoLocal(201), QStringLiteral("NU"));
        QCOMPARE(reservas().at(1001), iniciales.at(1001));
        QCOMPARE(reservas().at(1002), QStringLiteral("12.00")); // 10 + note 202's 2
        QCOMPARE(reservas().at(1003), iniciales.at(1003));
        QCOMPARE(anulaciones->filas(), 0);
        QVERIFY(aviso->isHidden());
        // Sent again: nothing is given back twice.
        const QStringList despues = foto();
        prueba::Control<QPushButton>(&envio, QStringLiteral("cmdEnvio"))->click();
        QCOMPARE(foto(), despues);
    }

    // Every statement and commit of a send of two annulments, made to fail in turn
    // (or the central connection dropped just before it); then "Envio" again: each
    // note annulled at the warehouse once, its reservations given back once.
    void anulacionCortadaEnCadaPaso_data() {
        QTest::addColumn<bool>("cortar");
        QTest::newRow("sentencia rechazada") << false;
        QTest::newRow("conexion central perdida") << true;
    }
    void anulacionCortadaEnCadaPaso() {
        QFETCH(bool, cortar);
        const int pasos = prueba::FallarEnCadaPaso(
            [this] {
                init();
                enviar({201, 202});
                anular({QStringLiteral("201"), QStringLiteral("202")});
            },
            [] { enviar({}); }, cortar,
            [&](int) {
                QVERIFY(!ConexionLocal.enTransaccion());
                comprobarCoherencia({201, 202});
                enviar({});
                comprobarCoherencia({201, 202});
                for (int nota : {201, 202}) {
                    QCOMPARE(estadoLocal(nota), QStringLiteral("NU"));
                    QCOMPARE(estadoCentral(nota), QStringLiteral("NU"));
                }
                QCOMPARE(reservas(), iniciales);
            });
        QVERIFY(pasos >= 12);
    }

    // The annulment's transaction rolled back under the send without the driver saying
    // so (another node's write, on a cluster): what follows runs in a transaction of
    // its own.  Nothing is given back without the note becoming "NU", and the
    // annulment is repeated until both are done.
    void anulacionDeshechaEnSilencioSeRepite_data() {
        QTest::addColumn<QString>("despues");
        // The warehouse's procedure annuls and gives back in one statement.
        QTest::newRow("tras anular la nota") << QStringLiteral("CALL corvella_anular_nota");
    }
    void anulacionDeshechaEnSilencioSeRepite() {
        QFETCH(QString, despues);
        enviar({201, 202});
        anular({QStringLiteral("201")});
        bool visto = false, hecho = false;
        EstablecerInterceptor([&](const Conexion& conexion, const QString& sentencia) {
            if (&conexion != &ConexionServidor || hecho)
                return;
            if (visto) {
                hecho = true;
                ConexionServidor.ejecutar(QStringLiteral("ROLLBACK"));
            }
            visto = visto || sentencia.startsWith(despues);
        });
        QStringList reintentos;
        AvisosEnvio avisos;
        avisos.reintento = [&](const QString& texto) { reintentos << texto; };
        EnlaceCentral e{{QStringLiteral("127.0.0.2")}, 0};
        (void)EnviarDatos({}, e, avisos);
        EstablecerInterceptor({});
        QVERIFY(hecho);
        QCOMPARE(reintentos,
                 QStringList{QStringLiteral("REINTENTANDO ANULACION NOTA 201 (2 DE 30)...")});
        QCOMPARE(estadoCentral(201), QStringLiteral("NU"));
        QCOMPARE(estadoLocal(201), QStringLiteral("NU"));
        comprobarCoherencia({201});
    }

    // Through the send screen: the central connection is killed while the first
    // annulment gives its reservations back, and goes on failing until the send
    // gives up; "Envio" pressed again finishes the work, nothing given back twice.  A
    // connection lost once is taken up again by the send itself.
    void pantallaAnulacionCortadaYRepetida() {
        enviar({201, 202});
        anular({QStringLiteral("201"), QStringLiteral("202")});
        NVEEnvioDatos envio;
        QVERIFY(envio.conectado());
        auto* avance = prueba::Control<QLabel>(&envio, QStringLiteral("lblAvance"));
        auto* anulaciones = prueba::Control<Lista>(&envio, QStringLiteral("LvAnulaciones"));
        QCOMPARE(anulaciones->filas(), 2);
        Conexion otra;
        otra.abrir(CadenaConexionCentral());
        bool matando = false; // the interceptor sees its own query of the connection's id
        const auto matarCentral = [&] {
            matando = true;
            const qint64 id =
                ConexionServidor.consultar(QStringLiteral("SELECT CONNECTION_ID()"))[0].entero();
            matando = false;
            otra.ejecutar(QStringLiteral("KILL %1").arg(id));
        };
        // Once: the send repeats the annulment on its own.
        bool cortada = false;
        QString visto;
        EstablecerInterceptor([&](const Conexion& conexion, const QString& sentencia) {
            if (matando || &conexion != &ConexionServidor)
                return;
            if (cortada && visto.isEmpty())
                visto = avance->text();
            if (!cortada && sentencia.startsWith(u"CALL corvella_anular_nota")) {
                cortada = true;
                matarCentral();
            }
        });
        prueba::Control<QPushButton>(&envio, QStringLiteral("cmdEnvio"))->click();
        EstablecerInterceptor({});
        QCOMPARE(ultimoMensaje(), QStringLiteral("TRAMISION DE DATOS SATISFACTORIA !!!"));
        QCOMPARE(visto, QStringLiteral("REINTENTANDO ANULACION NOTA 201 (2 DE 8)..."));
        QCOMPARE(reservas(), iniciales);
        QCOMPARE(anulaciones->filas(), 0);

        // Every time: the send gives up, and is pressed again once the warehouse answers.
        init();
        enviar({201, 202});
        anular({QStringLiteral("201"), QStringLiteral("202")});
        NVEEnvioDatos otraVez;
        anulaciones = prueba::Control<Lista>(&otraVez, QStringLiteral("LvAnulaciones"));
        bool primeraHecha = false;
        EstablecerInterceptor([&](const Conexion& conexion, const QString& sentencia) {
            if (matando)
                return;
            if (&conexion == &ConexionLocal && sentencia.startsWith(u"UPDATE nve_nota_venta"))
                primeraHecha = true;
            if (primeraHecha && &conexion == &ConexionServidor &&
                sentencia.startsWith(u"CALL corvella_anular_nota"))
                matarCentral();
        });
        prueba::Control<QPushButton>(&otraVez, QStringLiteral("cmdEnvio"))->click();
        EstablecerInterceptor({});
        QVERIFY2(ultimoMensaje().startsWith(u"ERROR DE GRABACION !!!"),
                 qPrintable(ultimoMensaje()));
        // The central connection is dead until the next send takes it up again.
        QCOMPARE(estadoLocal(201), QStringLiteral("NU"));
        QCOMPARE(estadoLocal(202), QStringLiteral("AP"));
        QCOMPARE(anulaciones->filas(), 1); // what is still to travel
        QCOMPARE(anulaciones->texto(0, 0), QStringLiteral("202"));
        prueba::Control<QPushButton>(&otraVez, QStringLiteral("cmdEnvio"))->click();
        QCOMPARE(ultimoMensaje(), QStringLiteral("TRAMISION DE DATOS SATISFACTORIA !!!"));
        QCOMPARE(estadoLocal(202), QStringLiteral("NU"));
        comprobarCoherencia({201, 202});
        QCOMPARE(estadoCentral(202), QStringLiteral("NU"));
        QCOMPARE(reservas(), iniciales);
        QCOMPARE(anulaciones->filas(), 0);
    }

    // A warehouse that has taken a note further keeps it: that annulment is refused
    // and said by number, the local note is "PF" again and its reservations stay;
    // the other annulment of the same send goes through.
    void bodegaQueAvanzoLaNotaRechazaLaAnulacion() {
        enviar({201, 202});
        const std::map<qint64, QString> conDosNotas = reservas();
        anular({QStringLiteral("201"), QStringLiteral("202")});
        ConexionServidor.ejecutar(
            QStringLiteral("UPDATE nve_nota_venta SET nve_estado='DE' WHERE nve_id=201"));
        NVEEnvioDatos envio;
        prueba::Control<QPushButton>(&envio, QStringLiteral("cmdEnvio"))->click();
        QCOMPARE(guion.mensajes.last().icono, Icono::Exclamacion);
        QCOMPARE(ultimoMensaje(),
                 QStringLiteral("TRAMISION DE DATOS SATISFACTORIA !!!\r\rBODEGA NO ACEPTO ANULAR "
                                "LA NOTA N° 201: YA ESTA EN PROCESO EN BODEGA Y SIGUE VIGENTE."));
        QCOMPARE(estadoCentral(201), QStringLiteral("DE"));
        QCOMPARE(estadoLocal(201), QStringLiteral("PF"));
        QCOMPARE(estadoCentral(202), QStringLiteral("NU"));
        QCOMPARE(estadoLocal(202), QStringLiteral("NU"));
        // Note 201's reservations stay; note 202's 2 of rice are given back.
        QCOMPARE(reservas().at(1001), conDosNotas.at(1001));
        QCOMPARE(reservas().at(1002), QStringLiteral("13.00"));
        QCOMPARE(prueba::Control<Lista>(&envio, QStringLiteral("LvAnulaciones"))->filas(), 0);
        // Two refused at once are named together.
        init();
        enviar({201, 202});
        anular({QStringLiteral("201"), QStringLiteral("202")});
        ConexionServidor.ejecutar(QStringLiteral("UPDATE nve_nota_venta SET nve_estado='DE'"));
        const ResultadoEnvio resultado = EnviarDatos({}, enlace);
        QCOMPARE(resultado.anulacionesRechazadas, (std::vector<qint64>{201, 202}));
    }

    // A note annulled on the workstation while the send was carrying it (from another
    // session): the warehouse got it, so its annulment waits for the next send.
    void anuladaMientrasSeEnviaba() {
        bool enCamino = false, hecho = false;
        EstablecerInterceptor([&](const Conexion& conexion, const QString& sentencia) {
            if (&conexion != &ConexionServidor)
                return;
            enCamino = enCamino || sentencia.startsWith(u"INSERT INTO nve_nota_venta ");
            if (enCamino && !hecho && sentencia == u"COMMIT") {
                hecho = true;
                Conexion otra;
                otra.abrir(CadenaConexionLocal());
                otra.ejecutar(
                    QStringLiteral("UPDATE nve_nota_venta SET nve_estado='NU' WHERE nve_id=201"));
            }
        });
        enviar({201});
        EstablecerInterceptor({});
        QCOMPARE(estadoCentral(201), QStringLiteral("PF"));
        QCOMPARE(estadoLocal(201), QStringLiteral("AP"));
        enviar({});
        QCOMPARE(estadoCentral(201), QStringLiteral("NU"));
        QCOMPARE(estadoLocal(201), QStringLiteral("NU"));
        QCOMPARE(reservas(), iniciales);
    }
};

QTEST_MAIN(TstAnulaciones)
#include "tst_anulaciones.moc"
