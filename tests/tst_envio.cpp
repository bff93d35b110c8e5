// Sending to the central server: the transfer, failures at every step, and
// several workstations allocating customer ids at once.
#include "basedatos.h"
#include "data/acceso.h"
#include "data/parametros.h"
#include "entornoguion.h"
#include "exchange/envio.h"
#include "ui/formatos.h"

#include <QTest>
#include <atomic>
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
        "(103,1003,'HARINA O''HIGGINS',20,1000,7,0,7000,3),(104,1003,'HARINA',20,100,1,0,100,3)")};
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
    // The pending notes as the send screen lists them, the given ones ticked.
    static std::vector<FilaEnvio> pendientes(const std::set<int>& marcadas = {101, 102, 103}) {
        const RecordSet rs = ConexionLocal.consultar(
            QStringLiteral("SELECT "
                           "nve_id,wst_id,nve_fecha,nve_hora,ven_id,a.cli_id,cli_nombre,nve_total,"
                           "nve_observacion,nve_dia "
                           "FROM nve_nota_venta a INNER JOIN mae_clientes b ON a.cli_id=b.cli_id "
                           "WHERE nve_estado='ED' ORDER BY nve_id"));
        std::vector<FilaEnvio> filas;
        for (qsizetype f = 0; f < rs.cantidad(); ++f) {
            const auto t = [&](int c) { return rs.campo(f, c).texto(); };
            filas.push_back({t(0), t(1), Formato(rs.campo(f, 2).fecha(), u"DD-MM-YYYY"), t(3), t(4),
                             t(5), t(6), Formato(rs.campo(f, 7).numero(), u"#,##0"), t(8).toUpper(),
                             t(9), marcadas.count(static_cast<int>(rs.campo(f, 0).entero())) > 0});
        }
        return filas;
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
            numero(ConexionServidor,
                   QStringLiteral(
                       "SELECT pro_reservado_sv FROM mae_productos WHERE pro_codigo_plu=1001")),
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
        NumeroWorkstation = 3;
    }
    void init() { restablecer(); }
    void cleanup() { EstablecerInterceptor({}); }

    void envioCompleto() {
        std::vector<FilaEnvio> filas = pendientes();
        std::vector<std::pair<int, int>> avance;
        EnviarDatos(filas, [&](int enviadas, int total) { avance.emplace_back(enviadas, total); });
        comprobarEnviado();
        QCOMPARE(filas[0].cliente, QStringLiteral("12")); // the listed rows carry the central ids
        QCOMPARE(filas[1].cliente, QStringLiteral("13"));
        QCOMPARE(avance, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
        QCOMPARE(ConexionServidor
                     .consultar(QStringLiteral(
                         "SELECT cli_fecha_nacimiento FROM mae_clientes WHERE cli_id=12"))[0]
                     .fecha(),
                 QDate(2026, 12, 12));
        QVERIFY(ConexionServidor
                    .consultar(QStringLiteral(
                        "SELECT cli_fecha_nacimiento FROM mae_clientes WHERE cli_id=13"))[0]
                    .esNulo());
        // Sending again changes nothing: the sent notes are no longer pending.
        std::vector<FilaEnvio> otra = pendientes();
        EnviarDatos(otra);
        comprobarEnviado();
    }

    void nadaMarcadoNiClientesNuevosTambienTermina() {
        ConexionLocal.ejecutar(QStringLiteral("UPDATE mae_clientes SET clv_codigo_barra=''"));
        std::vector<FilaEnvio> filas = pendientes({});
        EnviarDatos(filas);
        QCOMPARE(entero(ConexionServidor, QStringLiteral("SELECT count(*) FROM nve_nota_venta")),
                 0);
        QCOMPARE(
            entero(ConexionLocal,
                   QStringLiteral("SELECT count(*) FROM nve_nota_venta WHERE nve_estado='ED'")),
            4);
    }

    void todasMenosUna() {
        std::vector<FilaEnvio> filas = pendientes({101, 102, 103, 104});
        filas[1].marcada = false;
        EnviarDatos(filas);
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
        int pasos = 0;
        std::vector<FilaEnvio> filas = pendientes();
        EstablecerInterceptor([&](const Conexion&, const QString&) { ++pasos; });
        EnviarDatos(filas);
        EstablecerInterceptor({});
        QVERIFY(pasos > 20);

        for (int falla = 0; falla < pasos; ++falla)
            try {
                restablecer();
                std::vector<FilaEnvio> primera = pendientes();
                int paso = 0;
                EstablecerInterceptor([&](const Conexion& conexion, const QString& sentencia) {
                    if (paso++ != falla)
                        return;
                    if (cortar && &conexion == &ConexionServidor)
                        ConexionServidor.cerrar();
                    throw Fallo(9999, QStringLiteral("FALLA PROVOCADA EN ") + sentencia.left(40));
                });
                QVERIFY_THROWS_EXCEPTION(Fallo, EnviarDatos(primera));
                EstablecerInterceptor({});
                prueba::ConectarServidor();
                QVERIFY(!ConexionLocal.enTransaccion());
                comprobarCoherencia();
                if (QTest::currentTestFailed())
                    qFatal("after a failure at step %d", falla);

                // Sent again: everything arrives exactly once.
                std::set<int> marcar;
                for (int nota : {101, 102, 103})
                    if (entero(ConexionLocal,
                               QStringLiteral(
                                   "SELECT nve_estado='ED' FROM nve_nota_venta WHERE nve_id=%1")
                                   .arg(nota)))
                        marcar.insert(nota);
                std::vector<FilaEnvio> segunda = pendientes(marcar);
                EnviarDatos(segunda);
                comprobarEnviado();
                if (QTest::currentTestFailed())
                    qFatal("after sending again a send that failed at step %d", falla);
            } catch (const Fallo& f) {
                qFatal("step %d: %s", falla, f.what());
            }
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
                    central.abrir(QStringLiteral(
                        "DSN=CorvellaSERVER;UID=vantrel_db;PWD=qorvant583;OPTION=3"));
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
