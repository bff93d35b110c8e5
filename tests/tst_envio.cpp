// Sending to the central server: the transfer, failures at every step, and
// several workstations allocating customer ids at once.
#include "basedatos.h"
#include "data/acceso.h"
#include "data/origenes.h"
#include "data/parametros.h"
#include "data/sql.h"
#include "entornoguion.h"
#include "estaciones.h"
#include "exchange/envio.h"
#include "exchange/nveenviodatos.h"
#include "fallas.h"
#include "formatos/formatos.h"
#include "lists/lista.h"
#include "pantallas.h"
#include "sales/notaventa.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <memory>
#include <odbcinst.h>
#include <set>
#include <thread>

namespace {
// Workstation 3: customer 1 known to the center, customers 11 and 12 created here
// (the center already uses ids up to 11, so customer 11 becomes 12 and 12 becomes 13),
// and four notes in state "ED"; notes 101-103 will be ticked.
const QStringList local = {
    QStringLiteral(
        "INSERT INTO mae_clientes "
        "(cli_id,cli_rut,cli_nombre,cli_direccion,cli_ciudad,clv_codigo_barra,"
        "cli_fecha_nacimiento,cli_limite_credito) VALUES "
        "(1,'76345120-8','LOS ANDES','CALLE 1','SANTIAGO','',NULL,0),"
        "(11,'30686957-4','O''HIGGINS \\\\ HNOS','PRAT 1','TALCA','NUEVO','2026-12-12',1500),"
        "(12,'20987654-K','EL ÑANDÚ','COLÓN 5','TEMUCO','NUEVO',NULL,0)"),
    QStringLiteral(
        "INSERT INTO nve_nota_venta "
        "(nve_id,wst_id,nve_fecha,nve_hora,ven_id,cli_id,nve_estado,nve_total,"
        "nve_enviado,nve_observacion,nve_dia) VALUES "
        "(101,3,'2026-12-01','10:00:00',1,11,'ED',5502,'NO','LLAMAR A DON JOSÉ','LUNES'),"
        "(102,3,'2026-12-02','11:00:00',1,12,'ED',5000,'NO','','MARTES'),"
        "(103,3,'2026-12-03','12:00:00',2,1,'ED',7000,'NO','O''HIGGINS','JUEVES'),"
        "(104,3,'2026-12-04','13:00:00',2,1,'ED',100,'NO','NO MARCADA','VIERNES')"),
    QStringLiteral(
        "INSERT INTO nve_nota_venta_mov "
        "(nve_id,pro_codigo_plu,pro_descripcion,pro_stock,nvm_plista,"
        "nvm_cantidad,nvm_descuento,nvm_total,wst_id) VALUES "
        "(101,1001,'ACEITE',458.5,1000.5,2.5,0,2501,3),(101,1002,'ARROZ',648,1000.5,3,0.5,3001,3),"
        "(102,1001,'ACEITE',458.5,1000,1,0,1000,3),(102,1001,'ACEITE',458.5,1000,4,0,4000,3),"
        "(103,1003,'HARINA O''HIGGINS',20,1000,7,0,7000,3),(104,1003,'HARINA',20,100,1,0,100,3)"),
    // How 101 and 103 are paid: a cheque and cash; a card.
    QStringLiteral("INSERT INTO nve_nota_venta_pago (nve_id,pag_linea,fpa_id,pag_monto,wst_id) "
                   "VALUES (101,1,2,3000,3),(101,2,1,2502,3),(103,1,3,7000,3)"),
    QStringLiteral(
        "INSERT INTO sys_formas_pago_detalle_mov (nve_id,pag_linea,fpd_id,fpm_valor,wst_id) "
        "VALUES (101,1,1,'BCI',3),(101,1,2,'0451',3),(101,1,3,'01-03-2027',3),"
        "(101,1,4,'76.345.120-8',3),(103,1,1,'4242',3),(103,1,2,'O''K ñ',3),(103,1,3,'3',3)")};
const QStringList central = {
    QStringLiteral("INSERT INTO mae_clientes (cli_id,cli_nombre) SELECT seq, CONCAT('CENTRAL "
                   "',seq) FROM seq_1_to_11"),
    QStringLiteral(
        "INSERT INTO mae_productos (pro_codigo_plu,pro_nombre_producto,pro_reservado_sv) VALUES "
        "(1001,'ACEITE',0),(1002,'ARROZ',10),(1003,'HARINA',0)"),
    QStringLiteral("INSERT INTO sys_bloqueos (bloqueo) VALUES ('mae_clientes')")};

qint64 entero(Conexion& c, const QString& sql) {
    return c.consultar(sql)[0].entero();
}
double numero(Conexion& c, const QString& sql) {
    return c.consultar(sql)[0].numero();
}
// A product's reserved quantity at the warehouse.
double reservado(int plu) {
    return numero(ConexionServidor,
                  QStringLiteral("SELECT pro_reservado_sv FROM mae_productos WHERE pro_codigo_plu=%1")
                      .arg(plu));
}
} // namespace

class TstEnvio : public QObject {
    Q_OBJECT
    EntornoGuion guion;

    void restablecer() {
        EstablecerInterceptor({});
        prueba::ConectarLocal();
        prueba::ConectarServidor();
        prueba::Restablecer(ConexionLocal, local);
        prueba::Restablecer(ConexionServidor, central);
    }
    // The ticked notes among those the send screen lists (the notes still being edited).
    static std::vector<qint64> pendientes(const std::set<int>& marcadas = {101, 102, 103}) {
        const RecordSet rs = ConexionLocal.consultar(QStringLiteral(
            "SELECT nve_id FROM nve_nota_venta WHERE nve_estado='ED' ORDER BY nve_id"));
        std::vector<qint64> notas;
        for (qsizetype f = 0; f < rs.cantidad(); ++f)
            if (marcadas.count(static_cast<int>(rs.campo(f, 0).entero())) > 0)
                notas.push_back(rs.campo(f, 0).entero());
        return notas;
    }
    // The central database as the tests reach it: one server, already connected.
    EnlaceCentral enlace{{QStringLiteral("127.0.0.2")}, 0};
    // Every retry the send announced.
    QStringList reintentos;
    AvisosEnvio avisos() {
        AvisosEnvio a;
        a.reintento = [this](const QString& texto) { reintentos << texto; };
        return a;
    }

    // What must hold after any send, finished or not.
    void comprobarCoherencia() {
        for (int nota : {101, 102, 103, 104}) {
            const qint64 centrales =
                entero(ConexionServidor, QStringLiteral("SELECT count(*) FROM nve_nota_venta "
                                                        "WHERE nve_id=%1 AND wst_id=3")
                                             .arg(nota));
            QVERIFY2(centrales <= 1, "a note doubled centrally");
            const qint64 lineasCentrales =
                entero(ConexionServidor,
                       QStringLiteral(
                           "SELECT count(*) FROM nve_nota_venta_mov WHERE nve_id=%1 AND wst_id=3")
                           .arg(nota));
            const qint64 lineasLocales =
                entero(ConexionLocal,
                       QStringLiteral("SELECT count(*) FROM nve_nota_venta_mov WHERE nve_id=%1")
                           .arg(nota));
            QCOMPARE(lineasCentrales, centrales * lineasLocales);
            // Its payments and their values with it, once.
            for (const char* tabla : {"nve_nota_venta_pago", "sys_formas_pago_detalle_mov"})
                QCOMPARE(entero(ConexionServidor,
                                QStringLiteral("SELECT count(*) FROM %1 WHERE nve_id=%2 AND "
                                               "wst_id=3")
                                    .arg(QLatin1String(tabla))
                                    .arg(nota)),
                         centrales * entero(ConexionLocal,
                                            QStringLiteral("SELECT count(*) FROM %1 WHERE "
                                                           "nve_id=%2")
                                                .arg(QLatin1String(tabla))
                                                .arg(nota)));
        }
        // The reserved quantities are exactly those of the central lines.
        for (auto [plu, base] : {std::pair{1001, 0.0}, std::pair{1002, 10.0}, std::pair{1003, 0.0}})
            QCOMPARE(numero(ConexionServidor,
                            QStringLiteral("SELECT pro_reservado_sv FROM mae_productos WHERE "
                                           "pro_codigo_plu=%1")
                                .arg(plu)),
                     base + numero(ConexionServidor,
                                   QStringLiteral("SELECT coalesce(sum(nvm_cantidad),0) FROM "
                                                  "nve_nota_venta_mov WHERE pro_codigo_plu=%1")
                                       .arg(plu)));
        // A customer of this workstation is central at most once.
        QVERIFY(entero(ConexionServidor,
                       QStringLiteral("SELECT count(*) FROM mae_clientes WHERE wst_origen=3")) <=
                2);
        // A local note marked sent is central.
        const RecordSet enviadas = ConexionLocal.consultar(
            QStringLiteral("SELECT nve_id FROM nve_nota_venta WHERE nve_estado='PF'"));
        for (qsizetype f = 0; f < enviadas.cantidad(); ++f)
            QCOMPARE(entero(ConexionServidor,
                            QStringLiteral("SELECT count(*) FROM nve_nota_venta WHERE nve_id=%1")
                                .arg(enviadas.campo(f, 0).entero())),
                     1);
    }
    // What must hold once notes 101-103 are sent.
    void comprobarEnviado() {
        comprobarCoherencia();
        // Each note's payments at the warehouse exactly as here.
        QCOMPARE(ConexionServidor
                     .consultar(QStringLiteral(
                         "SELECT GROUP_CONCAT(p.nve_id,':',p.pag_linea,':',p.fpa_id,':',p.pag_monto,"
                         "':',COALESCE((SELECT GROUP_CONCAT(fpd_id,'=',fpm_valor ORDER BY fpd_id) "
                         "FROM sys_formas_pago_detalle_mov v WHERE v.nve_id=p.nve_id AND "
                         "v.wst_id=3 AND v.pag_linea=p.pag_linea),'') ORDER BY p.nve_id,"
                         "p.pag_linea SEPARATOR ' | ') FROM nve_nota_venta_pago p WHERE p.wst_id=3"))[0]
                     .texto(),
                 QStringLiteral("101:1:2:3000:1=BCI,2=0451,3=01-03-2027,4=76.345.120-8 | "
                                "101:2:1:2502: | 103:1:3:7000:1=4242,2=O'K ñ,3=3"));
        for (int nota : {101, 102, 103})
            QCOMPARE(
                entero(ConexionServidor,
                       QStringLiteral("SELECT count(*) FROM nve_nota_venta WHERE nve_id=%1 AND "
                                      "nve_estado='PF' AND nve_enviado='SI'")
                           .arg(nota)),
                1);
        QCOMPARE(entero(ConexionServidor,
                        QStringLiteral("SELECT count(*) FROM nve_nota_venta WHERE nve_id=104")),
                 0);
        QCOMPARE(entero(ConexionServidor, QStringLiteral("SELECT count(*) FROM mae_clientes")), 13);
        QCOMPARE(ConexionServidor
                     .consultar(QStringLiteral(
                         "SELECT cli_nombre FROM mae_clientes WHERE wst_origen=3 AND "
                         "cli_id_origen=11 AND cli_id=12"))[0]
                     .texto(),
                 QStringLiteral("O'HIGGINS \\ HNOS"));
        QCOMPARE(entero(ConexionServidor,
                        QStringLiteral("SELECT cli_id FROM mae_clientes WHERE cli_id_origen=12")),
                 13);
        QCOMPARE(entero(ConexionServidor,
                        QStringLiteral("SELECT cli_id FROM nve_nota_venta WHERE nve_id=101")),
                 12);
        QCOMPARE(entero(ConexionServidor,
                        QStringLiteral("SELECT cli_id FROM nve_nota_venta WHERE nve_id=102")),
                 13);
        QCOMPARE(entero(ConexionLocal,
                        QStringLiteral("SELECT cli_id FROM nve_nota_venta WHERE nve_id=101")),
                 12);
        QCOMPARE(entero(ConexionLocal,
                        QStringLiteral("SELECT cli_id FROM nve_nota_venta WHERE nve_id=102")),
                 13);
        QCOMPARE(entero(ConexionLocal,
                        QStringLiteral(
                            "SELECT count(*) FROM mae_clientes WHERE clv_codigo_barra='NUEVO'")),
                 0);
        // The local customer rows moved with their notes.
        QCOMPARE(
            ConexionLocal
                .consultar(QStringLiteral("SELECT cli_nombre FROM mae_clientes WHERE cli_id=12"))[0]
                .texto(),
            QStringLiteral("O'HIGGINS \\ HNOS"));
        QCOMPARE(
            ConexionLocal
                .consultar(QStringLiteral("SELECT cli_nombre FROM mae_clientes WHERE cli_id=13"))[0]
                .texto(),
            QStringLiteral("EL ÑANDÚ"));
        QCOMPARE(entero(ConexionLocal, QStringLiteral("SELECT count(*) FROM mae_clientes")), 3);
        QCOMPARE(
            entero(ConexionLocal,
                   QStringLiteral("SELECT count(*) FROM nve_nota_venta WHERE nve_estado='PF' AND "
                                  "nve_enviado='SI'")),
            3);
        QCOMPARE(
            reservado(1001),
            7.5);
        QCOMPARE(
            numero(ConexionServidor,
                   QStringLiteral("SELECT nvm_plista FROM nve_nota_venta_mov WHERE nve_id=101 AND "
                                  "pro_codigo_plu=1002")),
            1000.5);
    }

private Q_SLOTS:
    void initTestCase() {
        EstablecerEntorno(&guion);
        EstablecerRegional({});
        // envio_tls runs the cluster's sends against nodes that take TLS only.
        CertificadoAutoridad = qEnvironmentVariable("CORVELLA_TLS_CA");
        NumeroWorkstation = 3;
        TituloSistema = QStringLiteral("CORVELLA");
    }
    void init() {
        restablecer();
        enlace = {{QStringLiteral("127.0.0.2")}, 0};
        reintentos.clear();
    }
    void cleanup() {
        EstablecerInterceptor({});
        prueba::CerrarPantallas();
    }

    // The failures as the driver reports them (measured: a KILLed or vanished
    // connection, a server that is not there, a deadlock, a lock wait), and others.
    void clasificarFallos_data() {
        QTest::addColumn<qint64>("numero");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<int>("clase");
        QTest::addColumn<QString>("texto");
        const auto fila = [](const char* nombre, qint64 numero, const char* estado, ClaseFallo c,
                             const char* texto = "X") {
            QTest::newRow(nombre) << numero << QString::fromLatin1(estado) << static_cast<int>(c)
                                  << QString::fromLatin1(texto);
        };
        fila("bloqueo mutuo o conflicto de certificacion", 1213, "40001", ClaseFallo::Conflicto);
        fila("espera de bloqueo agotada", 1205, "HY000", ClaseFallo::Conflicto);
        fila("serializacion sin numero", 0, "40001", ClaseFallo::Conflicto);
        fila("perdida durante la consulta", 2013, "08S01", ClaseFallo::ConexionPerdida);
        fila("servidor desaparecido", 2006, "08S01", ClaseFallo::ConexionPerdida);
        fila("escritura en conexion cortada", 5014, "HY000", ClaseFallo::ConexionPerdida);
        fila("lectura en conexion cortada", 5013, "HY000", ClaseFallo::ConexionPerdida);
        fila("conexion ya cerrada por el driver", 0, "08003", ClaseFallo::ConexionPerdida);
        fila("nadie en la direccion", 2002, "HY000", ClaseFallo::ConexionPerdida);
        fila("conexion cifrada cortada", 2026, "HY000", ClaseFallo::ConexionPerdida);
        fila("equipo que no responde", 2003, "HY000", ClaseFallo::ConexionPerdida);
        fila("conexion terminada por KILL", 1927, "70100", ClaseFallo::ConexionPerdida);
        fila("servidor deteniendose", 1053, "08S01", ClaseFallo::ConexionPerdida);
        fila("nodo fuera del cluster", 1047, "08S01", ClaseFallo::ConexionPerdida);
        fila("clave duplicada", 1062, "23000", ClaseFallo::Definitivo);
        fila("tabla inexistente", 1146, "42S02", ClaseFallo::Definitivo);
        fila("sintaxis", 1064, "42000", ClaseFallo::Definitivo);
        fila("disparador ilegible", 1064, "42000", ClaseFallo::TablaIlegible,
             "[ma-3.1.15][10.11.19-MariaDB-0+deb12u1]Trigger 'corvella_nota_nueva' has an error "
             "in its body: 'You have an error in your SQL syntax; check the manual that "
             "corresponds to your MariaDB server version for the right syntax to use near 'INT;");
        fila("acceso denegado", 1045, "28000", ClaseFallo::Definitivo);
        fila("falla del programa", -1, "", ClaseFallo::Definitivo);
    }
    void clasificarFallos() {
        QFETCH(qint64, numero);
        QFETCH(QString, estado);
        QFETCH(int, clase);
        QFETCH(QString, texto);
        QCOMPARE(static_cast<int>(ClasificarFallo(Fallo(numero, texto, estado))), clase);
    }

    // Each pause lies between half and all of a bound that doubles with each try up to
    // the longest, and the pauses of workstations that collided differ.
    void pausaEntreIntentos() {
        const PoliticaReintentos politica; // 50 ms doubling up to 1 s
        std::mt19937 azar(12345);
        const int topes[] = {50, 100, 200, 400, 800, 1000, 1000};
        for (int intento = 2; intento <= 8; ++intento) {
            const int tope = topes[intento - 2];
            std::set<long long> vistas;
            for (int i = 0; i < 200; ++i) {
                const long long ms = PausaReintento(intento, politica, azar).count();
                QVERIFY2(ms >= tope / 2 && ms <= tope,
                         qPrintable(QStringLiteral("try %1: %2 ms").arg(intento).arg(ms)));
                vistas.insert(ms);
            }
            QVERIFY(vistas.size() > 10);
        }
        QCOMPARE(TextoReintento(QStringLiteral("NOTA 12"), 2, 5),
                 QStringLiteral("REINTENTANDO NOTA 12 (2 DE 5)..."));
    }

    // The data source names the address the connection actually uses, whichever of
    // the list answered first.
    void conectaConLaPrimeraDireccionQueResponde_data() {
        QTest::addColumn<QString>("parametro");
        QTest::addColumn<int>("estacion");
        QTest::addColumn<int>("actual");
        QTest::newRow("la primera responde") << QStringLiteral("127.0.0.2,127.0.0.9") << 0 << 0;
        QTest::newRow("la primera no responde") << QStringLiteral("127.0.0.9,127.0.0.2") << 0 << 1;
        QTest::newRow("la de la estacion no responde")
            << QStringLiteral("127.0.0.2,127.0.0.8,127.0.0.9") << 1 << 2;
    }
    void conectaConLaPrimeraDireccionQueResponde() {
        QFETCH(QString, parametro);
        QFETCH(int, estacion);
        QFETCH(int, actual);
        ConexionServidor.cerrar();
        EnlaceCentral e{NodosCentrales(parametro, estacion), -1};
        ConectarCentral(e);
        QCOMPARE(e.actual, actual);
        QCOMPARE(e.nodos[e.actual], QStringLiteral("127.0.0.2"));
        char servidor[256] = {};
        SQLGetPrivateProfileString("CorvellaSERVER", "SERVER", "", servidor, sizeof servidor,
                                   "odbc.ini");
        QCOMPARE(QString::fromLatin1(servidor), QStringLiteral("127.0.0.2"));
        QCOMPARE(entero(ConexionServidor, QStringLiteral("SELECT count(*) FROM mae_productos")), 3);

        ConexionServidor.cerrar();
        EnlaceCentral nadie{NodosCentrales(QStringLiteral("127.0.0.9,127.0.0.8"), estacion), -1};
        QVERIFY_THROWS_EXCEPTION(Fallo, ConectarCentral(nadie));
        QVERIFY(!ConexionServidor.abierta());
    }

    // The screen: only the ticked notes' numbers come from the list, every value from
    // the database; the salesperson reads on the progress line that a note is being
    // repeated; the list shows the central ids of the customers sent.
    void pantallaReintentaYMuestraLosIdsCentrales() {
        IpServidorCentral = QStringLiteral("127.0.0.9,127.0.0.2"); // workstation 3 starts at .2
        NVEEnvioDatos envio;
        QVERIFY(envio.conectado());
        auto* lista = prueba::Control<Lista>(&envio, QStringLiteral("LvNotasVentas"));
        auto* avance = prueba::Control<QLabel>(&envio, QStringLiteral("lblAvance"));
        QCOMPARE(lista->filas(), 4);
        for (int f = 0; f < lista->filas(); ++f) {
            const int nota = lista->texto(f, 0).toInt();
            lista->setMarcada(f, nota != 104);
            // What the list shows is not what is sent.
            lista->setTexto(f, 2, QStringLiteral("31-02-1999"));
            lista->setTexto(f, 7, QStringLiteral("1"));
            lista->setTexto(f, 8, QStringLiteral("OTRA"));
        }
        Conexion otra;
        otra.abrir(CadenaConexionCentral());
        const qint64 id = entero(ConexionServidor, QStringLiteral("SELECT CONNECTION_ID()"));
        QString visto;
        bool cortada = false;
        EstablecerInterceptor([&](const Conexion& conexion, const QString& sentencia) {
            if (&conexion != &ConexionServidor)
                return;
            if (cortada && visto.isEmpty())
                visto = avance->text();
            if (!cortada && sentencia.startsWith(u"INSERT INTO nve_nota_venta_mov")) {
                cortada = true;
                otra.ejecutar(QStringLiteral("KILL %1").arg(id));
            }
        });
        envio.enviar();
        EstablecerInterceptor({});
        QCOMPARE(guion.mensajes.last().texto,
                 QStringLiteral("TRAMISION DE DATOS SATISFACTORIA !!!"));
        QCOMPARE(visto, QStringLiteral("REINTENTANDO NOTA 101 (2 DE 8)..."));
        comprobarEnviado();
        QCOMPARE(ConexionServidor
                     .consultar(QStringLiteral("SELECT nve_fecha,nve_total,nve_observacion FROM "
                                               "nve_nota_venta WHERE nve_id=101"))[0]
                     .fecha(),
                 QDate(2026, 12, 1));
        QCOMPARE(numero(ConexionServidor,
                        QStringLiteral("SELECT nve_total FROM nve_nota_venta WHERE nve_id=101")),
                 5502.0);
        QCOMPARE(ConexionServidor
                     .consultar(QStringLiteral(
                         "SELECT nve_observacion FROM nve_nota_venta WHERE nve_id=101"))[0]
                     .texto(),
                 QStringLiteral("LLAMAR A DON JOSÉ"));
        QCOMPARE(lista->filas(), 1); // refilled: only the note left unticked
        QCOMPARE(lista->texto(0, 0), QStringLiteral("104"));
    }

    // A note whose customer the warehouse has dropped since (a refresh took it away)
    // is still offered for sending: no pending note is left behind unseen.
    void pantallaListaLaNotaDeUnClienteQueYaNoEsta() {
        ConexionLocal.ejecutar(QStringLiteral("DELETE FROM mae_clientes WHERE cli_id=1"));
        IpServidorCentral = QStringLiteral("127.0.0.2");
        const qsizetype dichos = guion.mensajes.size();
        NVEEnvioDatos envio;
        QVERIFY(envio.conectado());
        auto* lista = prueba::Control<Lista>(&envio, QStringLiteral("LvNotasVentas"));
        QStringList notas;
        for (int f = 0; f < lista->filas(); ++f)
            notas << lista->texto(f, 0);
        QCOMPARE(notas, (QStringList{QStringLiteral("101"), QStringLiteral("102"),
                                     QStringLiteral("103"), QStringLiteral("104")}));
        QCOMPARE(guion.mensajes.size(), dichos);
    }

    // A failed send leaves the list as it was, but with the central ids of the
    // customers that did go.
    void pantallaConFallaMuestraLosIdsCentrales() {
        IpServidorCentral = QStringLiteral("127.0.0.2");
        NVEEnvioDatos envio;
        QVERIFY(envio.conectado());
        auto* lista = prueba::Control<Lista>(&envio, QStringLiteral("LvNotasVentas"));
        lista->marcarTodas(true);
        EstablecerInterceptor([](const Conexion&, const QString& sentencia) {
            if (sentencia.startsWith(u"INSERT INTO nve_nota_venta "))
                throw Fallo(1146, QStringLiteral("Table 'nve_nota_venta' doesn't exist"),
                            QStringLiteral("42S02"));
        });
        envio.enviar();
        EstablecerInterceptor({});
        // Said in Spanish, with what to do; the driver's words and the statement are in
        // the error log, not in the message.
        QCOMPARE(guion.mensajes.last().texto,
                 QStringLiteral("ERROR DE GRABACION !!!\rLA BASE DE DATOS RECHAZO LA OPERACION "
                                "(ERROR 1146); AVISE AL ADMINISTRADOR\rSE GENERO REGISTRO DE "
                                "ERROR AUTOMATICAMENTE"));
        const RecordSet registro = ConexionLocal.consultar(
            QStringLiteral("SELECT err_formulario,err_numero,err_descripcion FROM sys_error"));
        QCOMPARE(registro.cantidad(), 1);
        QCOMPARE(registro[0].texto(), QStringLiteral("NVEEnvioDatos"));
        QCOMPARE(registro[1].entero(), 1146);
        QVERIFY2(registro[2].texto().startsWith(
                     u"Table nve_nota_venta doesnt exist | SQL: INSERT INTO nve_nota_venta (nve_id"),
                 qPrintable(registro[2].texto()));
        QCOMPARE(lista->filas(), 4);
        QStringList clientes;
        for (int f = 0; f < lista->filas(); ++f)
            clientes << lista->texto(f, 5);
        QCOMPARE(clientes, (QStringList{QStringLiteral("12"), QStringLiteral("13"),
                                        QStringLiteral("1"), QStringLiteral("1")}));
    }

    void envioCompleto() {
        std::vector<std::pair<int, int>> avance;
        std::map<qint64, qint64> clientes;
        AvisosEnvio a = avisos();
        a.progreso = [&](int enviadas, int total) { avance.emplace_back(enviadas, total); };
        a.clientes = [&](const std::map<qint64, qint64>& ids) { clientes = ids; };
        EnviarDatos(pendientes(), enlace, a);
        comprobarEnviado();
        // The screen is told the central ids, to show them in its list.
        QCOMPARE(clientes, (std::map<qint64, qint64>{{11, 12}, {12, 13}}));
        QCOMPARE(avance, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
        QCOMPARE(reintentos, QStringList());
        QCOMPARE(ConexionServidor
                     .consultar(QStringLiteral(
                         "SELECT cli_fecha_nacimiento FROM mae_clientes WHERE cli_id=12"))[0]
                     .fecha(),
                 QDate(2026, 12, 12));
        QVERIFY(ConexionServidor
                    .consultar(QStringLiteral(
                        "SELECT cli_fecha_nacimiento FROM mae_clientes WHERE cli_id=13"))[0]
                    .esNulo());
        // Sending again changes nothing: the sent notes are no longer pending, and
        // ticked ones that were sent meanwhile are passed over.
        EnviarDatos(pendientes(), enlace);
        comprobarEnviado();
        EnviarDatos({101, 102, 103}, enlace);
        comprobarEnviado();
    }

    // The central ids the new customers take are past every id that stays here: a
    // customer the warehouse took away, still here until the next refresh or already
    // gone with notes that point to it, never becomes one of the new customers.
    void idsCentralesNoJuntanDosClientes_data() {
        QTest::addColumn<QString>("quitado"); // what stays here of customer 13
        QTest::newRow("una nota del cliente quitado")
            << QStringLiteral("INSERT INTO nve_nota_venta (nve_id,wst_id,nve_fecha,nve_hora,"
                              "ven_id,cli_id,nve_estado,nve_total) VALUES "
                              "(90,3,'2026-11-30','09:00:00',1,13,'PF',100)");
        QTest::newRow("el cliente quitado, aun aqui")
            << QStringLiteral("INSERT INTO mae_clientes (cli_id,cli_nombre) VALUES "
                              "(13,'QUITADO EN BODEGA')");
    }
    void idsCentralesNoJuntanDosClientes() {
        QFETCH(QString, quitado);
        ConexionLocal.ejecutar(quitado);
        const QString deLa13 = QStringLiteral(
            "SELECT (SELECT GROUP_CONCAT(nve_id) FROM nve_nota_venta WHERE cli_id=13),"
            "(SELECT GROUP_CONCAT(cli_nombre) FROM mae_clientes WHERE cli_id=13)");
        const auto textos = [](const RecordSet& rs) {
            return QStringList{rs[0].texto(), rs[1].texto()};
        };
        const QStringList antes = textos(ConexionLocal.consultar(deLa13));
        std::map<qint64, qint64> clientes;
        AvisosEnvio a = avisos();
        a.clientes = [&](const std::map<qint64, qint64>& ids) { clientes = ids; };
        EnviarDatos(pendientes(), enlace, a);
        QCOMPARE(clientes, (std::map<qint64, qint64>{{11, 14}, {12, 15}}));
        QCOMPARE(textos(ConexionLocal.consultar(deLa13)), antes);
        const RecordSet movidos = ConexionLocal.consultar(QStringLiteral(
            "SELECT c.cli_id,c.cli_nombre,GROUP_CONCAT(n.nve_id) FROM mae_clientes c JOIN "
            "nve_nota_venta n ON n.cli_id=c.cli_id WHERE c.cli_id IN (14,15) GROUP BY c.cli_id"));
        QCOMPARE(movidos.cantidad(), 2);
        QCOMPARE(movidos.campo(0, 1).texto(), QStringLiteral("O'HIGGINS \\ HNOS"));
        QCOMPARE(movidos.campo(0, 2).texto(), QStringLiteral("101"));
        QCOMPARE(movidos.campo(1, 1).texto(), QStringLiteral("EL ÑANDÚ"));
        QCOMPARE(movidos.campo(1, 2).texto(), QStringLiteral("102"));
    }

    void nadaMarcadoNiClientesNuevosTambienTermina() {
        ConexionLocal.ejecutar(QStringLiteral("UPDATE mae_clientes SET clv_codigo_barra=''"));
        EnviarDatos(pendientes({}), enlace);
        QCOMPARE(entero(ConexionServidor, QStringLiteral("SELECT count(*) FROM nve_nota_venta")),
                 0);
        QCOMPARE(
            entero(ConexionLocal,
                   QStringLiteral("SELECT count(*) FROM nve_nota_venta WHERE nve_estado='ED'")),
            4);
    }

    void todasMenosUna() {
        EnviarDatos(pendientes({101, 103, 104}), enlace);
        QCOMPARE(entero(ConexionServidor, QStringLiteral("SELECT count(*) FROM nve_nota_venta")),
                 3);
        QCOMPARE(
            entero(ConexionLocal,
                   QStringLiteral("SELECT nve_estado='ED' FROM nve_nota_venta WHERE nve_id=102")),
            1);
    }

    // Every statement and commit of a send, made to fail in turn (or the central
    // connection dropped just before it); then the send is repeated.
    void fallaEnCadaPaso_data() {
        QTest::addColumn<bool>("cortar");
        QTest::newRow("sentencia rechazada") << false;
        QTest::newRow("conexion central perdida") << true;
    }
    void fallaEnCadaPaso() {
        QFETCH(bool, cortar);
        const std::vector<qint64> notas = pendientes();
        const int pasos = prueba::FallarEnCadaPaso(
            [this] { restablecer(); }, [&] { EnviarDatos(notas, enlace); }, cortar, [&](int) {
                QVERIFY(!ConexionLocal.enTransaccion());
                comprobarCoherencia();
                // Sent again: everything arrives exactly once.
                std::set<int> marcar;
                for (int nota : {101, 102, 103})
                    if (entero(ConexionLocal,
                               QStringLiteral(
                                   "SELECT nve_estado='ED' FROM nve_nota_venta WHERE nve_id=%1")
                                   .arg(nota)))
                        marcar.insert(nota);
                EnviarDatos(pendientes(marcar), enlace);
                comprobarEnviado();
            });
        QVERIFY(pasos > 20);
    }

    // A conflict with another workstation, a lock held too long, or the central
    // connection lost, at any step of a send on the central database: the part under
    // way is repeated by itself and the send ends as if nothing had happened.
    void repetibleEnCadaPaso_data() {
        QTest::addColumn<qint64>("numero");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<bool>("cortar");
        QTest::newRow("conflicto") << qint64(1213) << QStringLiteral("40001") << false;
        QTest::newRow("espera de bloqueo") << qint64(1205) << QStringLiteral("HY000") << false;
        QTest::newRow("conexion central perdida")
            << qint64(2013) << QStringLiteral("08S01") << true;
    }
    void repetibleEnCadaPaso() {
        QFETCH(qint64, numero);
        QFETCH(QString, estado);
        QFETCH(bool, cortar);
        int pasos = 0;
        const std::vector<qint64> notas = pendientes();
        EstablecerInterceptor([&](const Conexion& conexion, const QString&) {
            pasos += &conexion == &ConexionServidor ? 1 : 0;
        });
        EnviarDatos(notas, enlace);
        EstablecerInterceptor({});
        QVERIFY(pasos > 15);

        for (int falla = 0; falla < pasos; ++falla)
            try {
                restablecer();
                reintentos.clear();
                int paso = 0;
                EstablecerInterceptor([&](const Conexion& conexion, const QString& sentencia) {
                    if (&conexion != &ConexionServidor || paso++ != falla)
                        return;
                    if (cortar)
                        ConexionServidor.cerrar();
                    throw Fallo(numero, QStringLiteral("FALLA PROVOCADA EN ") + sentencia.left(40),
                                estado);
                });
                EnviarDatos(notas, enlace, avisos());
                EstablecerInterceptor({});
                comprobarEnviado();
                QCOMPARE(reintentos.size(), 1);
                const int limite = PoliticaReintentos{}.limite(cortar ? ClaseFallo::ConexionPerdida
                                                                      : ClaseFallo::Conflicto);
                QVERIFY2(reintentos[0].startsWith(u"REINTENTANDO ") &&
                             reintentos[0].endsWith(QStringLiteral(" (2 DE %1)...").arg(limite)),
                         qPrintable(reintentos[0]));
                if (QTest::currentTestFailed())
                    qFatal("after a failure at step %d", falla);
            } catch (const Fallo& f) {
                qFatal("step %d: %s", falla, f.what());
            }
    }

    // A failure that keeps coming back is repeated no more than the policy allows, and
    // then reported as any other; nothing is doubled.
    void conflictoQueNoCedeSeInforma() {
        EstablecerInterceptor([](const Conexion& conexion, const QString& sentencia) {
            if (&conexion == &ConexionServidor && sentencia.startsWith(u"CALL corvella_reservar_nota"))
                throw Fallo(1213, QStringLiteral("Deadlock found when trying to get lock"),
                            QStringLiteral("40001"));
        });
        PoliticaReintentos politica;
        politica.intentosConflicto = 3;
        politica.pausaInicial = std::chrono::milliseconds(2);
        try {
            EnviarDatos(pendientes(), enlace, avisos(), politica);
            QFAIL("the send did not report the conflict");
        } catch (const Fallo& fallo) {
            QCOMPARE(fallo.numero(), 1213);
            QVERIFY(SentenciaSQL.startsWith(u"CALL corvella_reservar_nota"));
        }
        EstablecerInterceptor({});
        QCOMPARE(reintentos, (QStringList{QStringLiteral("REINTENTANDO NOTA 101 (2 DE 3)..."),
                                          QStringLiteral("REINTENTANDO NOTA 101 (3 DE 3)...")}));
        comprobarCoherencia();
        // The customers went before the notes, and stay sent.
        QCOMPARE(entero(ConexionServidor,
                        QStringLiteral("SELECT count(*) FROM mae_clientes WHERE wst_origen=3")),
                 2);
        QCOMPARE(entero(ConexionServidor, QStringLiteral("SELECT count(*) FROM nve_nota_venta")),
                 0);
    }

    // A node that holds a table's triggers unreadable, as a cluster node may keep them
    // after it ended a session, for another node's write, while the session read them:
    // every insert into the table fails so until the node reads the table again.  The
    // send has it do so and goes on; should the triggers stay unreadable, it says so
    // and nothing is half-written.  The server's open copy of the lines' table is made
    // here from a damaged file of its triggers, put back sound right after.
    void disparadoresIlegiblesSeLeenDeNuevo() {
        const QString archivo =
            ConexionServidor.consultar(QStringLiteral("SELECT @@datadir"))[0].texto() +
            BaseCentral + QStringLiteral("/nve_nota_venta_mov.TRG");
        const auto leer = [&] {
            QFile f(archivo);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const auto escribir = [&](const QByteArray& texto) {
            QFile f(archivo);
            QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(archivo));
            f.write(texto);
        };
        const QByteArray sano = leer();
        QByteArray danado = sano;
        danado.replace("DECLARE estacion INT", "DECLARE estacion INT INT");
        QVERIFY2(danado != sano, qPrintable(archivo));
        const auto reponer = qScopeGuard([&] {
            escribir(sano);
            ConexionServidor.ejecutar(QStringLiteral("FLUSH TABLES nve_nota_venta_mov"));
        });
        const auto abrirDanada = [&] {
            escribir(danado);
            ConexionServidor.ejecutar(QStringLiteral("FLUSH TABLES nve_nota_venta_mov"));
            (void)ConexionServidor.consultar(
                QStringLiteral("SELECT count(*) FROM nve_nota_venta_mov"));
        };
        PoliticaReintentos politica;
        politica.pausaInicial = std::chrono::milliseconds(2);

        abrirDanada();
        escribir(sano);
        EnviarDatos(pendientes(), enlace, avisos(), politica);
        QCOMPARE(reintentos, QStringList{QStringLiteral("REINTENTANDO NOTA 101 (2 DE 8)...")});
        comprobarEnviado();

        restablecer();
        reintentos.clear();
        abrirDanada();
        try {
            EnviarDatos(pendientes(), enlace, avisos(), politica);
            QFAIL("the send did not report the unreadable triggers");
        } catch (const Fallo& fallo) {
            QVERIFY2(fallo.descripcion().startsWith(
                         u"BODEGA NO PUEDE LEER LOS DISPARADORES DE SUS TABLAS; AVISE AL "
                         u"ADMINISTRADOR: "),
                     qPrintable(fallo.descripcion()));
            QVERIFY(SentenciaSQL.startsWith(u"INSERT INTO nve_nota_venta_mov"));
        }
        QCOMPARE(reintentos.size(), 7);
        comprobarCoherencia();
        QCOMPARE(entero(ConexionServidor, QStringLiteral("SELECT count(*) FROM nve_nota_venta")),
                 0);
    }

    // A note found at the warehouse with fewer lines than were sent (one taken away
    // meanwhile from another session) stops the send, and the failure names the
    // statement that found it with the note's values, not with its "?".
    void notaIncompletaSeNombraConSusValores() {
        Conexion otra;
        otra.abrir(CadenaConexionCentral());
        bool hecho = false;
        EstablecerInterceptor([&](const Conexion& conexion, const QString& sentencia) {
            if (&conexion == &ConexionServidor && !hecho &&
                sentencia.startsWith(u"SELECT 0 AS fila")) {
                hecho = true;
                otra.ejecutar(QStringLiteral(
                    "DELETE FROM nve_nota_venta_mov WHERE nve_id=101 AND wst_id=3 LIMIT 1"));
            }
        });
        try {
            EnviarDatos(pendientes(), enlace, avisos());
            QFAIL("the send did not report the incomplete note");
        } catch (const Fallo& fallo) {
            QCOMPARE(fallo.numero(), qint64(-1));
            QVERIFY2(fallo.descripcion().startsWith(u"LA NOTA 101 ESTA INCOMPLETA"),
                     qPrintable(fallo.descripcion()));
            QVERIFY2(fallo.sentencia().contains(u"FROM vis_notas_estacion WHERE nve_id=101 AND "
                                                "wst_id=3 UNION ALL"),
                     qPrintable(fallo.sentencia()));
            QVERIFY(fallo.sentencia().endsWith(
                u"FROM vis_valores_pago_estacion WHERE nve_id=101 AND wst_id=3 ORDER BY fila,a,b"));
        }
        EstablecerInterceptor({});
        QVERIFY(hecho);
    }

    // A note that conflicted again and again (as on a busy cluster) and then lost its
    // node still gets every try a lost node gets: the tries are counted by how they
    // failed.
    void nodoPerdidoTrasConflictosSeRetoma() {
        Conexion otra;
        otra.abrir(CadenaConexionCentral());
        const qint64 id = entero(ConexionServidor, QStringLiteral("SELECT CONNECTION_ID()"));
        int vistas = 0;
        EstablecerInterceptor([&](const Conexion& conexion, const QString& sentencia) {
            if (&conexion != &ConexionServidor || !sentencia.startsWith(u"CALL corvella_reservar_nota"))
                return;
            ++vistas;
            if (vistas <= 3)
                throw Fallo(1213, QStringLiteral("Deadlock found when trying to get lock"),
                            QStringLiteral("40001"));
            if (vistas == 4)
                otra.ejecutar(QStringLiteral("KILL %1").arg(id));
        });
        PoliticaReintentos politica;
        politica.intentos = 2;
        politica.intentosConflicto = 5;
        politica.pausaInicial = std::chrono::milliseconds(2);
        EnviarDatos(pendientes(), enlace, avisos(), politica);
        EstablecerInterceptor({});
        QCOMPARE(reintentos, (QStringList{QStringLiteral("REINTENTANDO NOTA 101 (2 DE 5)..."),
                                          QStringLiteral("REINTENTANDO NOTA 101 (3 DE 5)..."),
                                          QStringLiteral("REINTENTANDO NOTA 101 (4 DE 5)..."),
                                          QStringLiteral("REINTENTANDO NOTA 101 (2 DE 2)...")}));
        comprobarEnviado();
    }

    // The central connection really lost (killed from another session) just before a
    // chosen statement of the send, with the node list as parameter 200 gives it; the
    // send reconnects (past an address that does not answer) and finishes.
    void conexionCentralCortadaSeRetoma_data() {
        QTest::addColumn<QString>("antesDe");
        QTest::addColumn<int>("vez");
        QTest::addColumn<QString>("direcciones");
        const QString una = QStringLiteral("127.0.0.2"),
                      dos = QStringLiteral("127.0.0.2,127.0.0.9");
        for (const QString& direcciones : {una, dos}) {
            const QByteArray sufijo =
                direcciones == una ? " (una direccion)" : " (dos direcciones)";
            QTest::newRow("clientes" + sufijo)
                << QStringLiteral("INSERT INTO mae_clientes") << 1 << direcciones;
            QTest::newRow("cabecera" + sufijo)
                << QStringLiteral("INSERT INTO nve_nota_venta ") << 2 << direcciones;
            QTest::newRow("lineas" + sufijo)
                << QStringLiteral("INSERT INTO nve_nota_venta_mov") << 2 << direcciones;
            QTest::newRow("pagos" + sufijo)
                << QStringLiteral("INSERT INTO nve_nota_venta_pago") << 2 << direcciones;
            QTest::newRow("valores de los pagos" + sufijo)
                << QStringLiteral("INSERT INTO sys_formas_pago_detalle_mov") << 2 << direcciones;
            QTest::newRow("reservas" + sufijo)
                << QStringLiteral("CALL corvella_reservar_nota") << 2 << direcciones;
            QTest::newRow("confirmacion" + sufijo) << QStringLiteral("COMMIT") << 3 << direcciones;
            QTest::newRow("comienzo" + sufijo)
                << QStringLiteral("START TRANSACTION") << 3 << direcciones;
            QTest::newRow("despues de confirmar" + sufijo)
                << QStringLiteral("SELECT 0 AS fila") << 2
                << direcciones;
        }
    }
    void conexionCentralCortadaSeRetoma() {
        QFETCH(QString, antesDe);
        QFETCH(int, vez);
        QFETCH(QString, direcciones);
        enlace.nodos = NodosCentrales(direcciones, 0);
        Conexion otra;
        otra.abrir(CadenaConexionCentral());
        const qint64 id = entero(ConexionServidor, QStringLiteral("SELECT CONNECTION_ID()"));
        int vistas = 0;
        EstablecerInterceptor([&](const Conexion& conexion, const QString& sentencia) {
            if (&conexion == &ConexionServidor && sentencia.startsWith(antesDe) && ++vistas == vez)
                otra.ejecutar(QStringLiteral("KILL %1").arg(id));
        });
        EnviarDatos(pendientes(), enlace, avisos());
        EstablecerInterceptor({});
        QVERIFY(vistas >= vez);
        QCOMPARE(reintentos.size(), 1);
        QVERIFY(entero(ConexionServidor, QStringLiteral("SELECT CONNECTION_ID()")) != id);
        QCOMPARE(enlace.actual, 0);
        comprobarEnviado();
    }

    // The connection lost and no address of the central database answering: the send
    // ends with the failure to connect, naming the statement that was lost, and
    // nothing is lost or doubled; sent again with the server back, all arrives once.
    void ningunaDireccionRespondeSeInforma() {
        // The open connection is the only way to the server: the addresses the send may
        // reconnect to answer nowhere.
        enlace = {{QStringLiteral("127.0.0.9"), QStringLiteral("127.0.0.8")}, 0};
        Conexion otra;
        otra.abrir(CadenaConexionCentral());
        const qint64 id = entero(ConexionServidor, QStringLiteral("SELECT CONNECTION_ID()"));
        EstablecerInterceptor([&](const Conexion& conexion, const QString& sentencia) {
            if (&conexion == &ConexionServidor &&
                sentencia.startsWith(u"INSERT INTO nve_nota_venta_mov"))
                otra.ejecutar(QStringLiteral("KILL %1").arg(id));
        });
        try {
            EnviarDatos(pendientes(), enlace, avisos());
            QFAIL("the send did not report the lost server");
        } catch (const Fallo& fallo) {
            QVERIFY2(fallo.numero() == 2002 || fallo.numero() == 2003, fallo.what());
            QVERIFY(SentenciaSQL.startsWith(u"INSERT INTO nve_nota_venta_mov"));
        }
        EstablecerInterceptor({});
        QCOMPARE(reintentos, QStringList{QStringLiteral("REINTENTANDO NOTA 101 (2 DE 8)...")});
        QVERIFY(!ConexionServidor.abierta());
        EnlaceCentral servidor{{QStringLiteral("127.0.0.2")}, 0};
        ConectarCentral(servidor);
        QCOMPARE(entero(ConexionServidor, QStringLiteral("SELECT count(*) FROM nve_nota_venta")),
                 0);
        QCOMPARE(entero(ConexionLocal, QStringLiteral("SELECT count(*) FROM nve_nota_venta "
                                                      "WHERE nve_estado='ED'")),
                 4);
        ConexionServidor.cerrar();
        // Pressed again once the server answers: the send connects by itself.
        enlace = {{QStringLiteral("127.0.0.9"), QStringLiteral("127.0.0.2")}, 0};
        reintentos.clear();
        EnviarDatos(pendientes(), enlace, avisos());
        QCOMPARE(reintentos, QStringList());
        QCOMPARE(enlace.actual, 1);
        comprobarEnviado();
    }

    // A transaction rolled back under the send between two of its statements without
    // the driver saying so, as another node's conflicting write does on a cluster: the
    // statements after it run, and commit, in a transaction of their own.  Each part
    // reads back what it committed and is repeated: every customer central under the id
    // the workstation records, every note whole.
    void transaccionDeshechaEnSilencioSeRepite_data() {
        QTest::addColumn<QString>("despues"); // the statement after which it happens
        // The rolled-back customer's id is taken meanwhile by another node's customer.
        QTest::newRow("tras los clientes nuevos")
            << QStringLiteral("INSERT INTO mae_clientes");
        QTest::newRow("tras las lineas de una nota")
            << QStringLiteral("INSERT INTO nve_nota_venta_mov");
        QTest::newRow("tras las reservas de una nota")
            << QStringLiteral("CALL corvella_reservar_nota");
    }
    void transaccionDeshechaEnSilencioSeRepite() {
        QFETCH(QString, despues);
        Conexion otra;
        otra.abrir(CadenaConexionCentral());
        bool visto = false, hecho = false;
        EstablecerInterceptor([&](const Conexion& conexion, const QString& sentencia) {
            if (&conexion != &ConexionServidor || hecho)
                return;
            if (visto) {
                hecho = true;
                ConexionServidor.ejecutar(QStringLiteral("ROLLBACK"));
                if (despues.startsWith(u"INSERT INTO mae_clientes"))
                    otra.ejecutar(QStringLiteral(
                        "INSERT INTO mae_clientes (cli_id,cli_nombre) VALUES (12,'DE OTRO NODO')"));
            }
            visto = visto || sentencia.startsWith(despues);
        });
        EnviarDatos(pendientes(), enlace, avisos());
        EstablecerInterceptor({});
        QVERIFY(hecho);
        QCOMPARE(reintentos.size(), 1);
        QVERIFY2(reintentos[0].endsWith(u"(2 DE 30)..."), qPrintable(reintentos[0]));
        comprobarCoherencia();
        // Each customer of the workstation central once, under the id its notes carry.
        for (const char* nombre : {"O'HIGGINS \\ HNOS", "EL ÑANDÚ"}) {
            const QString sql = QStringLiteral("SELECT cli_id FROM mae_clientes WHERE cli_nombre='%1'")
                                    .arg(TextoSql(QString::fromUtf8(nombre)));
            const RecordSet central = ConexionServidor.consultar(sql);
            QCOMPARE(central.cantidad(), qsizetype(1));
            QCOMPARE(central.campo(0, 0).entero(), entero(ConexionLocal, sql));
        }
        for (int nota : {101, 102, 103})
            QCOMPARE(entero(ConexionServidor,
                            QStringLiteral("SELECT count(*) FROM nve_nota_venta WHERE nve_id=%1 "
                                           "AND nve_estado='PF'")
                                .arg(nota)),
                     1);
    }

    // On a cluster another node may give the same customer id at the same moment; when
    // its customer reaches this node first, the insert finds the id taken.  The
    // customers are sent again, with the ids that are free then.
    void idDeClienteTomadoPorOtroNodo() {
        Conexion otra;
        otra.abrir(CadenaConexionCentral());
        bool tomado = false;
        EstablecerInterceptor([&](const Conexion& conexion, const QString& sentencia) {
            if (&conexion == &ConexionServidor && !tomado &&
                sentencia.startsWith(u"INSERT INTO mae_clientes")) {
                tomado = true;
                otra.ejecutar(QStringLiteral(
                    "INSERT INTO mae_clientes (cli_id,cli_nombre) VALUES (12,'DE OTRO NODO')"));
            }
        });
        EnviarDatos(pendientes(), enlace, avisos());
        EstablecerInterceptor({});
        QCOMPARE(reintentos,
                 QStringList{QStringLiteral("REINTENTANDO CLIENTES NUEVOS (2 DE 30)...")});
        comprobarCoherencia();
        QCOMPARE(entero(ConexionServidor, QStringLiteral("SELECT cli_id FROM mae_clientes WHERE "
                                                         "wst_origen=3 AND cli_id_origen=11")),
                 13);
        QCOMPARE(entero(ConexionServidor, QStringLiteral("SELECT cli_id FROM mae_clientes WHERE "
                                                         "wst_origen=3 AND cli_id_origen=12")),
                 14);
        QCOMPARE(entero(ConexionLocal,
                        QStringLiteral("SELECT cli_id FROM nve_nota_venta WHERE nve_id=101")),
                 13);
        QCOMPARE(entero(ConexionServidor,
                        QStringLiteral("SELECT cli_id FROM nve_nota_venta WHERE nve_id=102")),
                 14);
    }

    // Another session holds a product row longer than the server lets the send wait:
    // the note is repeated and goes through once the row is free.
    void bloqueoLargoSeReintenta() {
        Conexion otra;
        otra.abrir(CadenaConexionCentral());
        otra.comenzarTransaccion();
        (void)otra.consultar(
            QStringLiteral("SELECT * FROM mae_productos WHERE pro_codigo_plu=1002 FOR UPDATE"));
        bool corto = false;
        EstablecerInterceptor([&](const Conexion& conexion, const QString&) {
            if (&conexion == &ConexionServidor && !corto) {
                corto = true;
                ConexionServidor.ejecutar(QStringLiteral("SET SESSION innodb_lock_wait_timeout=1"));
            }
        });
        AvisosEnvio a = avisos();
        a.reintento = [&](const QString& texto) {
            reintentos << texto;
            otra.deshacer();
        };
        EnviarDatos(pendientes(), enlace, a);
        EstablecerInterceptor({});
        QCOMPARE(reintentos, QStringList{QStringLiteral("REINTENTANDO NOTA 101 (2 DE 30)...")});
        comprobarEnviado();
    }

    // However many lines a note has, it costs the central database the same few
    // statements: its lines in one, its reservations in one, and one read back.
    void cadaNotaEnPocasSentencias() {
        ConexionLocal.ejecutar(QStringLiteral(
            "INSERT INTO nve_nota_venta_mov (nve_id,pro_codigo_plu,pro_descripcion,nvm_cantidad,"
            "wst_id) SELECT 103, 1001 + seq MOD 3, 'PRODUCTO', seq, 3 FROM seq_1_to_20"));
        int pasos = 0; // statements, commits and switches of the commit mode on the center
        EstablecerInterceptor([&](const Conexion& conexion, const QString&) {
            pasos += &conexion == &ConexionServidor ? 1 : 0;
        });
        const auto pasosDe = [&](const std::vector<qint64>& notas) {
            pasos = 0;
            EnviarDatos(notas, enlace);
            return pasos;
        };
        (void)pasosDe({}); // the customers
        const int nada = pasosDe({});
        const int dosLineas = pasosDe({101}), veintiunaLineas = pasosDe({103});
        EstablecerInterceptor({});
        QCOMPARE(veintiunaLineas, dosLineas);
        // (Notes 101 and 103 are both paid: their payment lines and values, a statement each.)
        QVERIFY2(dosLineas - nada <= 9, qPrintable(QString::number(dosLineas - nada)));
        // Line by line as on the workstation, and the reservations their sums: 10 before,
        // 3 of note 101 and 1 + 4 + ... + 19 of note 103.
        comprobarCoherencia();
        QCOMPARE(entero(ConexionServidor,
                        QStringLiteral("SELECT count(*) FROM nve_nota_venta_mov WHERE nve_id=103")),
                 21);
        QCOMPARE(
            reservado(1002),
            83.0);
    }

    // A second workstation numbered 3 (a cloned database, a mistyped parameter 300)
    // sent its own note 103 first, another customer and total.  The send from the
    // screen refuses this workstation's 103 by name and cause and leaves it pending;
    // the warehouse keeps the other note as it was, its reservations untouched; the
    // notes before it went.
    void notaDeOtraEstacionConElMismoNumeroSeRechaza() {
        ConexionLocal.ejecutar(QStringLiteral("DROP DATABASE IF EXISTS db_gemela"));
        ConexionLocal.ejecutar(QStringLiteral("CREATE DATABASE db_gemela"));
        const auto borrar = qScopeGuard([] {
            ConexionLocal.cerrar();
            prueba::ConectarLocal();
            ConexionLocal.ejecutar(QStringLiteral("DROP DATABASE IF EXISTS db_gemela"));
        });
        for (const char* tabla : {"mae_clientes", "nve_nota_venta", "nve_nota_venta_mov",
                                  "nve_nota_venta_pago", "sys_formas_pago_detalle_mov"})
            ConexionLocal.ejecutar(QStringLiteral("CREATE TABLE db_gemela.%1 LIKE %1")
                                       .arg(QString::fromLatin1(tabla)));
        ConexionLocal.ejecutar(QStringLiteral(
            "INSERT INTO db_gemela.nve_nota_venta (nve_id,wst_id,nve_fecha,nve_hora,ven_id,cli_id,"
            "nve_estado,nve_total,nve_enviado,nve_observacion,nve_dia) VALUES "
            "(103,3,'2026-12-05','09:00:00',4,5,'ED',2000,'NO','DE LA GEMELA','LUNES')"));
        ConexionLocal.ejecutar(QStringLiteral(
            "INSERT INTO db_gemela.nve_nota_venta_mov (nve_id,pro_codigo_plu,pro_descripcion,"
            "pro_stock,nvm_plista,nvm_cantidad,nvm_descuento,nvm_total,wst_id) VALUES "
            "(103,1001,'ACEITE',10,1000,2,0,2000,3)"));
        // The twin sends with the program's own send, on its own database (a connection
        // of its own: what is prepared on a connection names the tables of its database).
        ConexionLocal.cerrar();
        prueba::ConectarLocal();
        ConexionLocal.ejecutar(QStringLiteral("USE db_gemela"));
        EnviarDatos({103}, enlace);
        ConexionLocal.cerrar();
        prueba::ConectarLocal();

        IpServidorCentral = QStringLiteral("127.0.0.2");
        NVEEnvioDatos envio;
        QVERIFY(envio.conectado());
        auto* lista = prueba::Control<Lista>(&envio, QStringLiteral("LvNotasVentas"));
        for (int f = 0; f < lista->filas(); ++f)
            lista->setMarcada(f, lista->texto(f, 0).toInt() != 104);
        envio.enviar();
        // Named with what truly differs, left pending, and the send goes on without it.
        const QString mensaje = guion.mensajes.last().texto;
        QVERIFY2(mensaje.startsWith(u"TRAMISION DE DATOS SATISFACTORIA !!!"), qPrintable(mensaje));
        QVERIFY2(mensaje.contains(u"LA NOTA 103 NO SE ENVIO: BODEGA YA TIENE OTRA NOTA 103 DE ESTA "
                                  u"ESTACION (N° 3), DISTINTA DE ESTA (CLIENTE 5 EN BODEGA Y 1 "
                                  u"AQUI; FECHA 05-12-2026 09:00:00 EN BODEGA Y 03-12-2026 "
                                  u"12:00:00 AQUI; TOTAL $ 2.000 EN BODEGA Y $ 7.000 AQUI; "
                                  u"PRODUCTO 1001 SOLO EN BODEGA; PRODUCTO 1003 SOLO AQUI; FORMAS "
                                  u"DE PAGO SOLO AQUI). QUEDA PENDIENTE AQUI"),
                 qPrintable(mensaje));
        QVERIFY2(!mensaje.contains(u"SELECT"), qPrintable(mensaje));
        QCOMPARE(ConexionLocal
                     .consultar(QStringLiteral(
                         "SELECT nve_estado,nve_enviado FROM nve_nota_venta WHERE nve_id=103"))[0]
                     .texto(),
                 QStringLiteral("ED"));
        const RecordSet gemela = ConexionServidor.consultar(QStringLiteral(
            "SELECT cli_id,nve_total,(SELECT count(*) FROM nve_nota_venta_mov m WHERE m.nve_id=103 "
            "AND m.wst_id=3) FROM nve_nota_venta WHERE nve_id=103 AND wst_id=3"));
        QCOMPARE(gemela.cantidad(), 1);
        QCOMPARE(gemela[0].entero(), 5);
        QCOMPARE(gemela[1].entero(), 2000);
        QCOMPARE(gemela[2].entero(), 1);
        // 1001: the twin's 2, and 101's 2.5 and 102's 1 + 4; 1003 (only this 103): none.
        QCOMPARE(reservado(1001),
                 9.5);
        QCOMPARE(reservado(1003),
                 0.0);
        QCOMPARE(entero(ConexionLocal, QStringLiteral("SELECT count(*) FROM nve_nota_venta WHERE "
                                                      "nve_id IN (101,102) AND nve_estado='PF'")),
                 2);
        QCOMPARE(lista->filas(), 2); // 103 still pending, and 104 never ticked
    }

    // A send whose local mark of note 103 is lost: 103 is the warehouse's order and still
    // "ED" here.
    void perderMarcaDe103() {
        int marcas = 0;
        EstablecerInterceptor([&](const Conexion& conexion, const QString& sentencia) {
            if (&conexion == &ConexionLocal &&
                sentencia.startsWith(u"UPDATE nve_nota_venta SET nve_estado=IF") && ++marcas == 3)
                throw Fallo(2013, QStringLiteral("Lost connection to server during query"),
                            QStringLiteral("08S01"));
        });
        QVERIFY_THROWS_EXCEPTION(Fallo, EnviarDatos(pendientes(), enlace, avisos()));
        EstablecerInterceptor({});
        QCOMPARE(entero(ConexionServidor, QStringLiteral("SELECT count(*) FROM nve_nota_venta "
                                                         "WHERE nve_id=103 AND wst_id=3")),
                 1);
        QCOMPARE(ConexionLocal
                     .consultar(QStringLiteral(
                         "SELECT nve_estado FROM nve_nota_venta WHERE nve_id=103"))[0]
                     .texto(),
                 QStringLiteral("ED"));
    }

    // Note 103 reached the warehouse, its mark here was lost, and the salesperson changed
    // it afterwards (7 units to 9, paid again).  The next send, from the send screen with
    // 104 ticked after it, keeps the warehouse's copy as the order, takes it back here
    // ("PF"), keeps the changes whole in a new pending note, says so, and sends 104.
    void notaEnviadaSinMarcaYCambiadaSeRecupera() {
        perderMarcaDe103();
        for (const char* cambio :
             {"UPDATE nve_nota_venta_mov SET nvm_cantidad=9,nvm_total=9000 WHERE nve_id=103",
              "UPDATE nve_nota_venta SET nve_total=9000,nve_observacion='AHORA 9' WHERE nve_id=103",
              "UPDATE nve_nota_venta_pago SET pag_monto=9000 WHERE nve_id=103",
              "UPDATE sys_formas_pago_detalle_mov SET fpm_valor='1111' WHERE nve_id=103 AND "
              "fpd_id=1"})
            ConexionLocal.ejecutar(QString::fromLatin1(cambio));
        IpServidorCentral = QStringLiteral("127.0.0.2");
        NVEEnvioDatos envio;
        QVERIFY(envio.conectado());
        auto* lista = prueba::Control<Lista>(&envio, QStringLiteral("LvNotasVentas"));
        QCOMPARE(lista->filas(), 2);
        for (int f = 0; f < lista->filas(); ++f)
            lista->setMarcada(f, true);
        envio.enviar();
        const QString mensaje = guion.mensajes.last().texto;
        QVERIFY2(mensaje.contains(u"LA NOTA 103 YA ESTABA EN BODEGA") &&
                     mensaje.contains(u"ESTAN EN LA NOTA NUEVA 105, PENDIENTE"),
                 qPrintable(mensaje));
        QCOMPARE(guion.mensajes.last().icono, Icono::Exclamacion);
        // The warehouse: 103 as it first arrived, 104 too; reserved exactly their lines.
        const auto nota = [](Conexion& c, int id) {
            return c
                .consultar(QStringLiteral(
                               "SELECT CONCAT_WS('/',n.nve_estado,n.nve_total,n.nve_observacion,"
                               "(SELECT GROUP_CONCAT(pro_codigo_plu,'x',CAST(nvm_cantidad AS SIGNED),'=',"
                               "nvm_total) FROM nve_nota_venta_mov m WHERE m.nve_id=n.nve_id),"
                               "(SELECT GROUP_CONCAT(pag_monto) FROM nve_nota_venta_pago p WHERE "
                               "p.nve_id=n.nve_id),(SELECT GROUP_CONCAT(fpd_id,'=',fpm_valor "
                               "ORDER BY fpd_id) FROM sys_formas_pago_detalle_mov v WHERE "
                               "v.nve_id=n.nve_id)) FROM nve_nota_venta n WHERE n.nve_id=%1")
                               .arg(id))[0]
                .texto();
        };
        const QString enviada = QStringLiteral("PF/7000/O'HIGGINS/1003x7=7000/7000/1=4242,2=O'K ñ,3=3");
        QCOMPARE(nota(ConexionServidor, 103), enviada);
        QCOMPARE(nota(ConexionServidor, 104), QStringLiteral("PF/100/NO MARCADA/1003x1=100"));
        QCOMPARE(reservado(1003),
                 8.0);
        // Here: 103 is what the warehouse holds, sent; 105 holds the changes, pending, and
        // is a note of today that no send has begun.
        QCOMPARE(nota(ConexionLocal, 103), enviada);
        QCOMPARE(nota(ConexionLocal, 105),
                 QStringLiteral("ED/9000/AHORA 9/1003x9=9000/9000/1=1111,2=O'K ñ,3=3"));
        QCOMPARE(ConexionLocal
                     .consultar(QStringLiteral(
                         "SELECT CONCAT_WS('/',nve_enviado,nve_fecha,nve_hora,cli_id,wst_id,"
                         "COALESCE(nve_intento_envio,'-')) FROM nve_nota_venta WHERE nve_id=105"))[0]
                     .texto(),
                 QStringLiteral("NO/2026-12-12/10:30:15/1/3/-"));
        QCOMPARE(entero(ConexionServidor, QStringLiteral("SELECT count(*) FROM nve_nota_venta "
                                                         "WHERE nve_id=105")),
                 0);
        comprobarCoherencia();
        // The list shows what is pending now: the new note.
        QCOMPARE(lista->filas(), 1);
        QCOMPARE(lista->texto(0, 0), QStringLiteral("105"));
        // Sending it later sends it as any other note.
        QCOMPARE(EnviarDatos({105}, enlace).notasRecuperadas.size(), size_t{0});
        QCOMPARE(nota(ConexionServidor, 105), QStringLiteral("PF/9000/AHORA 9/1003x9=9000/9000/1=1111,2=O'K ñ,3=3"));
    }

    // A note a send began and whose mark was lost, annulled here: it goes to the
    // warehouse with the next send, which annuls the order there and gives its quantities
    // back.  A note a send began that never arrived is simply annulled by that send.
    void notaComenzadaYAnuladaSeAnulaEnBodega() {
        perderMarcaDe103();
        ConexionLocal.ejecutar(QStringLiteral(
            "UPDATE nve_nota_venta SET nve_intento_envio='2026-12-12 10:00:00' WHERE nve_id=104"));
        QCOMPARE(AnularNotaVenta(QStringLiteral("103")), Anulacion::PorConfirmar);
        QCOMPARE(AnularNotaVenta(QStringLiteral("104")), Anulacion::PorConfirmar);
        EnviarDatos({}, enlace);
        QCOMPARE(ConexionServidor
                     .consultar(QStringLiteral(
                         "SELECT nve_estado FROM nve_nota_venta WHERE nve_id=103"))[0]
                     .texto(),
                 QStringLiteral("NU"));
        QCOMPARE(reservado(1003),
                 0.0);
        QCOMPARE(entero(ConexionServidor, QStringLiteral("SELECT count(*) FROM nve_nota_venta "
                                                         "WHERE nve_id=104")),
                 0);
        QCOMPARE(entero(ConexionLocal, QStringLiteral("SELECT count(*) FROM nve_nota_venta "
                                                      "WHERE nve_id IN (103,104) AND "
                                                      "nve_estado='NU'")),
                 2);
        // A note no send began is still annulled here alone.
        ConexionLocal.ejecutar(QStringLiteral(
            "INSERT INTO nve_nota_venta (nve_id,wst_id,nve_fecha,nve_hora,ven_id,cli_id,"
            "nve_estado,nve_total) VALUES (106,3,'2026-12-12','10:00:00',1,1,'ED',0)"));
        QCOMPARE(AnularNotaVenta(QStringLiteral("106")), Anulacion::Local);
    }

    // The workstation's own database fails during the send (its connection lost at a
    // note's local mark): the send ends with that failure said as the workstation's, and
    // never takes it for a lost warehouse node (no retry, the central connection kept);
    // the note is central and pending here, and the next send finds it and marks it.
    void fallaLocalNoSeTomaPorNodoPerdido() {
        enlace = {{QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.9")}, 0};
        const qint64 central = entero(ConexionServidor, QStringLiteral("SELECT CONNECTION_ID()"));
        bool hecho = false;
        EstablecerInterceptor([&](const Conexion& conexion, const QString& sentencia) {
            if (&conexion == &ConexionLocal && !hecho &&
                sentencia.startsWith(u"UPDATE nve_nota_venta SET nve_estado=IF")) {
                hecho = true;
                throw Fallo(2013, QStringLiteral("Lost connection to server during query"),
                            QStringLiteral("08S01"));
            }
        });
        try {
            EnviarDatos(pendientes(), enlace, avisos());
            QFAIL("the send did not report the workstation's failure");
        } catch (const Fallo& fallo) {
            QVERIFY2(fallo.descripcion().startsWith(u"FALLO LA BASE DE DATOS DE ESTE EQUIPO"),
                     fallo.what());
            QCOMPARE(fallo.conexion(), &ConexionLocal);
        }
        EstablecerInterceptor({});
        QVERIFY(reintentos.isEmpty());
        QCOMPARE(enlace.actual, 0);
        QCOMPARE(entero(ConexionServidor, QStringLiteral("SELECT CONNECTION_ID()")), central);
        QCOMPARE(entero(ConexionServidor,
                        QStringLiteral("SELECT count(*) FROM nve_nota_venta WHERE nve_id=101")),
                 1);
        QCOMPARE(ConexionLocal
                     .consultar(QStringLiteral(
                         "SELECT nve_estado FROM nve_nota_venta WHERE nve_id=101"))[0]
                     .texto(),
                 QStringLiteral("ED"));
        comprobarCoherencia();
        EnviarDatos(pendientes(), enlace, avisos());
        comprobarEnviado();
    }

    // Notes of 1 to 80 lines each against a warehouse whose server keeps at most 64
    // prepared statements for all its connections: every note arrives.
    void muchasFormasConPocasPreparadasEnElServidor() {
        const qint64 antes = entero(ConexionServidor,
                                    QStringLiteral("SELECT @@GLOBAL.max_prepared_stmt_count"));
        ConexionServidor.ejecutar(QStringLiteral("SET GLOBAL max_prepared_stmt_count=64"));
        const auto reponer = qScopeGuard([&] {
            ConexionServidor.ejecutar(
                QStringLiteral("SET GLOBAL max_prepared_stmt_count=%1").arg(antes));
        });
        ConexionServidor.ejecutar(QStringLiteral(
            "INSERT INTO mae_productos (pro_codigo_plu,pro_nombre_producto,pro_reservado_sv) "
            "SELECT 2000 + seq, CONCAT('PRODUCTO ',seq), 0 FROM seq_1_to_80"));
        ConexionLocal.ejecutar(QStringLiteral(
            "INSERT INTO nve_nota_venta (nve_id,wst_id,nve_fecha,nve_hora,ven_id,cli_id,nve_estado,"
            "nve_total,nve_enviado,nve_observacion,nve_dia) SELECT 200 + seq, 3, '2026-12-10', "
            "'10:00:00', 1, 1, 'ED', seq * (seq + 1) / 2, 'NO', '', 'LUNES' FROM seq_1_to_80"));
        ConexionLocal.ejecutar(QStringLiteral(
            "INSERT INTO nve_nota_venta_mov (nve_id,pro_codigo_plu,pro_descripcion,pro_stock,"
            "nvm_plista,nvm_cantidad,nvm_descuento,nvm_total,wst_id) SELECT 200 + n.seq, "
            "2000 + l.seq, 'PRODUCTO', 0, l.seq, 1, 0, l.seq, 3 FROM seq_1_to_80 n "
            "JOIN seq_1_to_80 l ON l.seq <= n.seq"));
        std::vector<qint64> notas;
        for (int n = 1; n <= 80; ++n)
            notas.push_back(200 + n);
        EnviarDatos(notas, enlace);
        QCOMPARE(entero(ConexionServidor, QStringLiteral("SELECT count(*) FROM nve_nota_venta "
                                                         "WHERE nve_id > 200")),
                 80);
        QCOMPARE(entero(ConexionServidor, QStringLiteral("SELECT count(*) FROM nve_nota_venta_mov "
                                                         "WHERE nve_id > 200")),
                 80 * 81 / 2);
        // Product 2000 + k is on the notes of k lines and more: 81 - k of them.
        QCOMPARE(entero(ConexionServidor,
                        QStringLiteral("SELECT count(*) FROM mae_productos WHERE pro_codigo_plu > "
                                       "2000 AND pro_reservado_sv <> 81 - (pro_codigo_plu - 2000)")),
                 0);
        QCOMPARE(entero(ConexionLocal, QStringLiteral("SELECT count(*) FROM nve_nota_venta WHERE "
                                                      "nve_id > 200 AND nve_estado='PF'")),
                 80);
    }

    // Three workstations press "Envio" at the same moment, their notes over the same
    // eight popular products, each with annulments; a few rounds, so that a race shows.
    void variasEstacionesEnvianALaVez() {
        const prueba::Estaciones e{3, 30, 5, 8, 3};
        const auto borrar = qScopeGuard([&] { prueba::BorrarEstaciones(e); });
        for (int ronda = 1; ronda <= 5; ++ronda) {
            prueba::PrepararEstaciones(e);
            const QList<prueba::Final> finales = prueba::EnviarALaVez(
                QStringLiteral(CORVELLA_ESTACION_ENVIO), e, QStringLiteral("127.0.0.2"));
            for (const prueba::Final& final : finales)
                QVERIFY2(final.enviado(),
                         qPrintable(QStringLiteral("round %1: %2").arg(ronda).arg(final.texto)));
            const QStringList diferencias = prueba::DiferenciasEstaciones(e);
            QVERIFY2(diferencias.isEmpty(),
                     qPrintable(QStringLiteral("round %1:\n").arg(ronda) +
                                diferencias.join(u'\n')));
        }
    }

    // The same on the central database as a three-node cluster (the tests envio_cluster
    // and envio_tls start it and run this): eight workstations spread over the nodes,
    // each with two new customers, 20 notes and 4 annulments; in the middle of their
    // notes the node that three of them use is killed with kill -9, and started again
    // while they still send; then killed again after their first annulment, and
    // started again after their third.
    void variasEstacionesEnCluster() {
        const QString servidores = qEnvironmentVariable("CORVELLA_SERVIDORES_CLUSTER");
        if (servidores.isEmpty())
            QSKIP("needs the central database on a cluster: the test envio_cluster runs it");
        const prueba::Estaciones e{8, 20, 5, 8, 4};
        const auto borrar = qScopeGuard([&] { prueba::BorrarEstaciones(e); });
        // The test's reads wait for what every node has committed.
        ConexionServidor.ejecutar(QStringLiteral("SET SESSION wsrep_sync_wait=1"));
        prueba::PrepararEstaciones(e);
        const auto servidor = [&](const QStringList& orden) {
            QProcess proceso;
            proceso.setProcessChannelMode(QProcess::ForwardedChannels);
            proceso.start(servidores, orden);
            if (!proceso.waitForFinished(240000) || proceso.exitCode() != 0)
                qFatal("servers.sh %s failed", qPrintable(orden.join(u' ')));
        };
        const auto nodo2 = [&](const QString& orden) {
            servidor({QStringLiteral("node"), orden, QStringLiteral("2")});
        };
        // Each node keeps few tables open, so that the sends open them anew again and
        // again, as on a node just started, and read their triggers each time: a node
        // that ends a send's transaction for another node's write while it reads them
        // keeps them unreadable.
        const auto pocasTablas = [&](const char* nodo) {
            servidor({QStringLiteral("sql"), QString::fromLatin1(nodo), QStringLiteral("-e"),
                      QStringLiteral("SET GLOBAL table_open_cache=10")});
        };
        for (const char* nodo : {"node1", "node2", "node3"})
            pocasTablas(nodo);
        QElapsedTimer reloj;
        reloj.start();
        const QList<prueba::Final> finales = prueba::EnviarALaVez(
            QStringLiteral(CORVELLA_ESTACION_ENVIO), e,
            QStringLiteral("127.0.0.2,127.0.0.3,127.0.0.4"),
            {{5, [&] { nodo2(QStringLiteral("kill")); }},
             {12,
              [&] {
                  nodo2(QStringLiteral("start"));
                  pocasTablas("node2");
              }},
             {e.notas + 1, [&] { nodo2(QStringLiteral("kill")); }},
             {e.notas + 3, [&] { nodo2(QStringLiteral("start")); }}});
        QStringList textos;
        for (const prueba::Final& final : finales)
            textos << final.texto;
        qInfo("%d workstations sent %d notes each in %.1f s: %s", e.estaciones, e.notas,
              reloj.elapsed() / 1000.0, qPrintable(textos.join(QStringLiteral(", "))));
        for (const prueba::Final& final : finales)
            QVERIFY2(final.enviado(), qPrintable(final.texto));
        const QStringList diferencias = prueba::DiferenciasEstaciones(e);
        QVERIFY2(diferencias.isEmpty(), qPrintable(diferencias.join(u'\n')));
        // The node killed is back with everything.
        EnlaceCentral nodo{{QStringLiteral("127.0.0.3")}, 0};
        ConectarCentral(nodo);
        ConexionServidor.ejecutar(QStringLiteral("SET SESSION wsrep_sync_wait=1"));
        QCOMPARE(entero(ConexionServidor, QStringLiteral("SELECT count(*) FROM nve_nota_venta "
                                                         "WHERE nve_estado='NU'")),
                 qint64(e.estaciones * e.anuladas));
        QCOMPARE(entero(ConexionServidor, QStringLiteral("SELECT count(*) FROM nve_nota_venta")),
                 qint64(e.estaciones * (e.notas + e.anuladas)));
        QCOMPARE(
            ConexionServidor.consultar(QStringLiteral("SHOW STATUS LIKE 'wsrep_cluster_size'"))[1]
                .entero(),
            3);
    }

    void variasEstacionesAsignanIdsALaVez() {
        constexpr int estaciones = 6;
        std::vector<qint64> ids(estaciones, 0);
        std::atomic<int> fallos = 0;
        std::vector<std::thread> hilos;
        for (int i = 0; i < estaciones; ++i)
            hilos.emplace_back([&, i] {
                try {
                    Conexion central;
                    central.abrir(CadenaConexionCentral());
                    central.ejecutar(
                        QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"));
                    Transaccion t(central);
                    ids[static_cast<size_t>(i)] = AsignarIdCentral(central);
                    std::this_thread::sleep_for(
                        std::chrono::milliseconds(20)); // hold the lock a while
                    central.ejecutar(
                        QStringLiteral(
                            "INSERT INTO mae_clientes (cli_id,cli_nombre) VALUES (%1,'E%2')")
                            .arg(ids[static_cast<size_t>(i)])
                            .arg(i));
                    t.confirmar();
                } catch (const Fallo& fallo) {
                    qWarning("%s", fallo.what());
                    ++fallos;
                }
            });
        for (std::thread& h : hilos)
            h.join();
        QCOMPARE(fallos.load(), 0);
        const std::set<qint64> distintos(ids.begin(), ids.end());
        QCOMPARE(distintos.size(), size_t(estaciones));
        QCOMPARE(*distintos.begin(), qint64(12));
        QCOMPARE(*distintos.rbegin(), qint64(11 + estaciones));
    }
};

QTEST_MAIN(TstEnvio)
#include "tst_envio.moc"
