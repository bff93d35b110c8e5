// The workstations' accounts as db/central-grants.sql leaves them on the central
// database: the shared account, and workstation 3's own key (workstation 4 has one
// too, and rows at the warehouse).  As either, the whole exchange works and nothing
// else does; with its own key workstation 3 touches no row of another workstation, and
// its key taken back stops it at once.  The test cuenta_central gives the accounts
// their rights on servers of its own (CORVELLA_SERVIDORES is their servers.sh, whose
// "sql central" is the administrator; CORVELLA_CLAVES the folder of the workstations'
// files and the shared account's comun.clave, CORVELLA_ADMIN corvella-admin); without it every
// function is skipped.
#include "actualizacion.h"
#include "basedatos.h"
#include "data/acceso.h"
#include "data/origenes.h"
#include "data/parametros.h"
#include "entornoguion.h"
#include "exchange/envio.h"
#include "exchange/nodos.h"
#include "exchange/nveenviodatos.h"
#include "formatos/formatos.h"
#include "sales/notaventa.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <memory>

namespace {
const QStringList local = {
    QStringLiteral(
        "INSERT INTO sys_parametros (par_id,par_valor) VALUES (200,'127.0.0.2'),(300,'3')"),
    QStringLiteral("INSERT INTO mae_clientes (cli_id,cli_rut,cli_nombre,cli_direccion,"
                   "clv_codigo_barra,cli_fecha_nacimiento) VALUES "
                   "(1,'76345120-8','LOS ANDES','','',NULL),"
                   "(11,'30686957-4','O''HIGGINS \\\\ ÑUÑOA','PRAT 1','NUEVO','1980-02-29')"),
    QStringLiteral("INSERT INTO nve_nota_venta (nve_id,wst_id,nve_fecha,nve_hora,ven_id,cli_id,"
                   "nve_estado,nve_total,nve_enviado,nve_observacion,nve_dia) VALUES "
                   "(101,3,'2026-12-01','10:00:00',1,11,'ED',2000,'NO','PRIMERA 😀','LUNES'),"
                   "(102,3,'2026-12-02','11:00:00',1,1,'ED',3000,'NO','','MARTES')"),
    QStringLiteral("INSERT INTO nve_nota_venta_mov (nve_id,pro_codigo_plu,pro_descripcion,"
                   "pro_stock,nvm_plista,nvm_cantidad,nvm_descuento,nvm_total,wst_id) VALUES "
                   "(101,1001,'ACEITE',10,1000,2,0,2000,3),(102,1002,'ARROZ',10,1000,3,0,3000,3)")};
// The central data, written by the administrator (the accounts may not delete): ten
// customers of the warehouse and one that workstation 4 created (11); workstation 4's
// note 401, sent, its 4 units of product 1002 reserved; workstation 3's note 150, which
// the warehouse has taken further ("DE").
const char* const central =
    "DELETE FROM nve_nota_venta; DELETE FROM nve_nota_venta_mov; DELETE FROM mae_clientes;"
    "DELETE FROM mae_productos; DELETE FROM mae_lista_precios; DELETE FROM mae_lista_precios_mov;"
    "DELETE FROM sys_bloqueos;"
    "INSERT INTO mae_clientes (cli_id,cli_nombre) SELECT seq, CONCAT('CENTRAL ',seq) FROM "
    "seq_1_to_10;"
    "INSERT INTO mae_clientes (cli_id,cli_nombre,wst_origen,cli_id_origen) VALUES "
    "(11,'DE LA ESTACION 4',4,15);"
    "INSERT INTO mae_productos (pro_codigo_plu,pro_nombre_producto,pro_precio_fiscal,"
    "pro_reservado_sv) VALUES (1001,'ACEITE',1000,1),(1002,'ARROZ',1500,5);"
    "INSERT INTO mae_lista_precios (lpr_id,lpr_nombre) VALUES (1,'MAYORISTA');"
    "INSERT INTO mae_lista_precios_mov (lpr_id,pro_codigo_plu,lpm_precio) VALUES (1,1001,900);"
    "INSERT INTO sys_bloqueos (bloqueo) VALUES ('mae_clientes');"
    "INSERT INTO nve_nota_venta (nve_id,wst_id,nve_fecha,nve_hora,cli_id,nve_estado,nve_total) "
    "VALUES (401,4,'2026-12-01','09:00:00',11,'PF',6000),"
    "(150,3,'2026-11-30','09:00:00',1,'PF',1000);"
    "INSERT INTO nve_nota_venta_mov (nve_id,pro_codigo_plu,nvm_cantidad,nvm_total,wst_id) VALUES "
    "(401,1002,4,6000,4),(150,1001,1,1000,3);"
    "UPDATE nve_nota_venta SET nve_reserva='B', nve_cuenta=CONCAT('corvella_estacion_',wst_id);"
    "UPDATE nve_nota_venta SET nve_estado='DE' WHERE nve_id=150;"
    "CREATE DATABASE IF NOT EXISTS otra_base;"
    "CREATE TABLE IF NOT EXISTS otra_base.secreto (id INT PRIMARY KEY);";
// Every central table a workstation could touch, as the administrator sees it.
const QString tablas = QStringLiteral(
    "CHECKSUM TABLE mae_clientes, mae_productos, mae_lista_precios, mae_lista_precios_mov, "
    "nve_nota_venta, nve_nota_venta_mov, sys_bloqueos, sys_esquema, sys_estaciones, "
    "sys_estaciones_registro");

// A statement as the central administrator (of server `servidor`, as servers.sh names
// it); its output, one value a line.
QString comoAdministrador(const QString& sql,
                          const QString& servidor = QStringLiteral("central")) {
    QProcess proceso;
    proceso.start(qEnvironmentVariable("CORVELLA_SERVIDORES"),
                  {QStringLiteral("sql"), servidor, QStringLiteral("-N"), QStringLiteral("-B"),
                   QStringLiteral("-e"), sql});
    if (!proceso.waitForFinished(60000) || proceso.exitCode() != 0)
        qFatal("servers.sh sql central failed: %s", proceso.readAllStandardError().constData());
    return QString::fromUtf8(proceso.readAllStandardOutput()).trimmed();
}

// The warehouse's servers: one, or each node of a cluster (servers.sh's name, address).
struct Nodo {
    QString nombre, direccion;
};
QList<Nodo> nodos() {
    QList<Nodo> todos;
    for (const QString& n : qEnvironmentVariable("CORVELLA_NODOS").split(u' ', Qt::SkipEmptyParts))
        todos.append({n.section(u':', 0, 0), n.section(u':', 1)});
    return todos;
}

// corvella-admin on the warehouse's server.
void admin(QStringList argumentos) {
    QProcess proceso;
    proceso.setProcessChannelMode(QProcess::MergedChannels);
    argumentos << QStringLiteral("--socket") << qEnvironmentVariable("CORVELLA_ADMIN_SOCKET");
    proceso.start(qEnvironmentVariable("CORVELLA_ADMIN"), argumentos);
    if (!proceso.waitForFinished(60000) || proceso.exitCode() != 0)
        qFatal("corvella-admin failed: %s", proceso.readAll().constData());
}

// Workstation 3's file, as corvella-admin wrote it.
QString archivoEstacion3() {
    return qEnvironmentVariable("CORVELLA_CLAVES") + QStringLiteral("/estacion-3.corvella");
}

// A value of a workstation's file ("usuario", "clave").
QString valorDe(const QString& archivo, const QString& nombre) {
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(archivo));
    return QString::fromUtf8(f.readAll()).section(u'\n' + nombre + u'=', 1).section(u'\n', 0, 0);
}

qint64 entero(Conexion& c, const QString& sql) {
    return c.consultar(sql)[0].entero();
}

// A session of a key on one server, as any client holds it (the mariadb client, going
// on after a refused statement): statements written to it as they come.
class SesionCliente {
public:
    SesionCliente(Nodo nodo, const QString& usuario, const QString& clave) : nodo_(std::move(nodo)) {
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("MYSQL_PWD"), clave);
        cliente_.setProcessEnvironment(entorno);
        cliente_.setProcessChannelMode(QProcess::MergedChannels);
        cliente_.start(QStringLiteral("mariadb"),
                       {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=TCP"),
                        QStringLiteral("-h"), nodo_.direccion, QStringLiteral("-u"), usuario,
                        QStringLiteral("-N"), QStringLiteral("-B"), QStringLiteral("--force"),
                        QStringLiteral("--unbuffered"), QStringLiteral("db_kelt_bodega")});
        if (!cliente_.waitForStarted(10000))
            qFatal("mariadb did not start");
        id_ = leer(QStringLiteral("SELECT CONNECTION_ID();"));
    }
    ~SesionCliente() {
        cliente_.kill();
        cliente_.waitForFinished(5000);
    }
    SesionCliente(const SesionCliente&) = delete;
    SesionCliente& operator=(const SesionCliente&) = delete;

    void enviar(const QString& sentencias) {
        cliente_.write((sentencias + u'\n').toUtf8());
        cliente_.waitForBytesWritten(5000);
    }
    // The first line it answers to `sentencia` (a refusal's text, or "" when the client
    // is gone), within `ms`.
    QString leer(const QString& sentencia, int ms = 10000) {
        enviar(sentencia);
        QElapsedTimer reloj;
        reloj.start();
        while (!cliente_.canReadLine() && cliente_.state() == QProcess::Running &&
               reloj.elapsed() < ms)
            cliente_.waitForReadyRead(100);
        return QString::fromUtf8(cliente_.readLine()).trimmed();
    }
    // Whether its server still holds the session, waiting up to `ms` for it to end.
    bool viva(int ms = 0) const {
        QElapsedTimer reloj;
        reloj.start();
        for (;;) {
            const bool esta = !id_.isEmpty() &&
                              comoAdministrador(QStringLiteral("SELECT COUNT(*) FROM "
                                                               "information_schema.processlist "
                                                               "WHERE id=%1")
                                                    .arg(id_.toLongLong()),
                                                nodo_.nombre) == u"1";
            if (!esta || reloj.elapsed() >= ms)
                return esta;
            QTest::qWait(200);
        }
    }
    [[nodiscard]] const QString& id() const { return id_; }

private:
    Nodo nodo_;
    QProcess cliente_;
    QString id_;
};

// A status counter of one server.
qint64 contador(const Nodo& nodo, const char* nombre) {
    return comoAdministrador(QStringLiteral("SHOW GLOBAL STATUS LIKE '%1'")
                                 .arg(QString::fromLatin1(nombre)),
                             nodo.nombre)
        .section(u'\t', 1)
        .toLongLong();
}
} // namespace

class TstPermisos : public QObject {
    Q_OBJECT
    EntornoGuion guion;

    // The workstation reaches the warehouse with its own key (parameter 204), or with
    // the shared account (its file, with the password the test gave it).
    void usarCuenta(bool propia) {
        ArchivoCuentaBodega =
            propia ? archivoEstacion3()
                   : qEnvironmentVariable("CORVELLA_CLAVES") + QStringLiteral("/comun.clave");
        ConexionLocal.ejecutar(QStringLiteral("REPLACE INTO sys_parametros (par_id,par_valor) "
                                              "VALUES (204,?)"),
                               {ArchivoCuentaBodega});
        ConexionServidor.cerrar();
        prueba::ConectarServidor();
    }

private Q_SLOTS:
    void initTestCase() {
        if (qEnvironmentVariable("CORVELLA_SERVIDORES").isEmpty())
            QSKIP("needs the accounts limited by db/central-grants.sql: the test cuenta_central "
                  "runs it");
        EstablecerEntorno(&guion);
        EstablecerRegional({});
        NumeroWorkstation = 3;
        TituloSistema = QStringLiteral("CORVELLA");
    }
    void init() {
        prueba::ConectarLocal();
        prueba::Restablecer(ConexionLocal, local);
        comoAdministrador(QString::fromUtf8(central));
        guion.reiniciar();
        usarCuenta(false);
    }

    // Each account has its role and nothing beyond it: the shared account the
    // workstations' shared role, a key a role of its own that holds the role of the
    // workstations with keys (and is dropped when the key is taken back).
    void laCuentaTieneSoloSuRol_data() {
        QTest::addColumn<bool>("propia");
        QTest::addColumn<QString>("rol");
        QTest::newRow("cuenta comun") << false << QStringLiteral("corvella_estacion");
        QTest::newRow("clave propia") << true << QStringLiteral("corvella_estacion_3_clave");
    }
    void laCuentaTieneSoloSuRol() {
        QFETCH(bool, propia);
        QFETCH(QString, rol);
        usarCuenta(propia);
        QCOMPARE(ConexionServidor.consultar(QStringLiteral("SELECT CURRENT_ROLE()"))[0].texto(),
                 rol);
        QCOMPARE(comoAdministrador(QStringLiteral(
                     "SELECT count(*) FROM information_schema.user_privileges WHERE "
                     "grantee IN ('''vantrel_db''@''%''','''corvella_estacion''',"
                     "'''corvella_estacion_propia''','''corvella_estacion_3''@''%''',"
                     "'''corvella_estacion_3_clave''') AND privilege_type<>'USAGE'")),
                 QStringLiteral("0"));
        QCOMPARE(comoAdministrador(QStringLiteral(
                     "SELECT GROUP_CONCAT(role) FROM mysql.roles_mapping WHERE "
                     "user='corvella_estacion_3_clave'")),
                 QStringLiteral("corvella_estacion_propia"));
    }

    // The whole exchange as each account: a new customer, notes, an annulment, one
    // refused, the refresh.  The warehouse reserved the notes' quantities itself.
    void intercambioCompleto_data() { laCuentaTieneSoloSuRol_data(); }
    void intercambioCompleto() {
        QFETCH(bool, propia);
        usarCuenta(propia);
        EnlaceCentral enlace{{QStringLiteral("127.0.0.2")}, 0};
        (void)EnviarDatos({101, 102}, enlace);
        QCOMPARE(comoAdministrador(QStringLiteral(
                     "SELECT GROUP_CONCAT(nve_id,' ',nve_cuenta,' ',nve_reserva ORDER BY nve_id) "
                     "FROM nve_nota_venta WHERE wst_id=3 AND nve_id IN (101,102)")),
                 propia ? QStringLiteral("101 corvella_estacion_3 B,102 corvella_estacion_3 B")
                        : QStringLiteral("101 vantrel_db B,102 vantrel_db B"));
        QCOMPARE(
            ConexionServidor
                .consultar(QStringLiteral("SELECT cli_nombre FROM mae_clientes WHERE "
                                          "wst_origen=3 AND cli_id_origen=11 AND cli_id=12"))[0]
                .texto(),
            QStringLiteral("O'HIGGINS \\ ÑUÑOA"));
        const auto reservado = [] {
            return comoAdministrador(QStringLiteral("SELECT GROUP_CONCAT(pro_reservado_sv ORDER BY "
                                                    "pro_codigo_plu) FROM mae_productos"));
        };
        QCOMPARE(reservado(), QStringLiteral("3.00,8.00"));
        QCOMPARE(AnularNotaVenta(QStringLiteral("102")), Anulacion::PorEnviar);
        QVERIFY(EnviarDatos({}, enlace).anulacionesRechazadas.empty());
        QCOMPARE(reservado(), QStringLiteral("3.00,5.00"));
        QCOMPARE(comoAdministrador(
                     QStringLiteral("SELECT nve_estado FROM nve_nota_venta WHERE nve_id=102")),
                 QStringLiteral("NU"));
        // The note the warehouse took further: its annulment refused, nothing moves.
        ConexionLocal.ejecutar(QStringLiteral(
            "INSERT INTO nve_nota_venta (nve_id,wst_id,nve_fecha,nve_hora,cli_id,nve_estado) "
            "VALUES (150,3,'2026-11-30','09:00:00',1,'AP')"));
        QCOMPARE(EnviarDatos({}, enlace).anulacionesRechazadas, std::vector<qint64>{150});
        QCOMPARE(comoAdministrador(
                     QStringLiteral("SELECT nve_estado FROM nve_nota_venta WHERE nve_id=150")),
                 QStringLiteral("DE"));
        QCOMPARE(reservado(), QStringLiteral("3.00,5.00"));
        const prueba::Corrida corrida = prueba::Actualizar();
        QCOMPARE(corrida.estado, 0);
        QCOMPARE(corrida.anotado,
                 QStringList{QStringLiteral(
                     "DATOS ACTUALIZADOS DESDE 127.0.0.2: 12 CLIENTES, 2 PRODUCTOS")});
    }

    // Everything else is refused, and changes nothing, whichever the account.
    void loDemasSeRechaza_data() {
        QTest::addColumn<bool>("propia");
        QTest::addColumn<QString>("sentencia");
        for (const bool propia : {false, true}) {
            const auto fila = [&](const char* nombre, const char* sql) {
                QTest::addRow("%s: %s", propia ? "clave propia" : "cuenta comun", nombre)
                    << propia << QString::fromUtf8(sql);
            };
            fila("borrar una tabla", "DROP TABLE mae_productos");
            fila("cambiar una tabla", "ALTER TABLE mae_clientes ADD COLUMN x INT");
            fila("crear una tabla", "CREATE TABLE intrusa (id INT PRIMARY KEY)");
            fila("crear una base", "CREATE DATABASE intrusa");
            fila("vaciar una tabla", "TRUNCATE TABLE nve_nota_venta_mov");
            fila("borrar notas", "DELETE FROM nve_nota_venta");
            fila("borrar clientes", "DELETE FROM mae_clientes WHERE cli_id=1");
            fila("cambiar un precio", "UPDATE mae_productos SET pro_precio_fiscal=1");
            fila("cambiar un precio de lista", "UPDATE mae_lista_precios_mov SET lpm_precio=1");
            fila("cambiar el nombre de un producto",
                 "UPDATE mae_productos SET pro_nombre_producto='GRATIS'");
            fila("cambiar el nombre de un cliente", "UPDATE mae_clientes SET cli_nombre='OTRO'");
            fila("cambiar el total de una nota", "UPDATE nve_nota_venta SET nve_total=0");
            fila("crear un producto", "INSERT INTO mae_productos (pro_codigo_plu) VALUES (9)");
            fila("leer las cuentas", "SELECT user, password FROM mysql.user");
            fila("leer otra base", "SELECT * FROM otra_base.secreto");
            fila("leer las estaciones de bodega", "SELECT * FROM sys_estaciones");
            fila("leer el registro de las claves", "SELECT * FROM sys_estaciones_registro");
            fila("darse permisos", "GRANT ALL PRIVILEGES ON *.* TO 'vantrel_db'@'%'");
            fila("crear una cuenta", "CREATE USER 'intruso'@'%' IDENTIFIED BY 'x'");
            fila("cambiar un procedimiento de bodega", "DROP PROCEDURE corvella_anular_nota");
            fila("quitar un control de bodega", "DROP TRIGGER corvella_nota_nueva");
        }
    }
    void loDemasSeRechaza() {
        QFETCH(bool, propia);
        QFETCH(QString, sentencia);
        usarCuenta(propia);
        const QString antes = comoAdministrador(tablas);
        QVERIFY_THROWS_EXCEPTION(Fallo, ConexionServidor.ejecutar(sentencia));
        QCOMPARE(comoAdministrador(tablas), antes);
        QCOMPARE(comoAdministrador(QStringLiteral(
                     "SELECT count(*) FROM information_schema.tables WHERE table_name='intrusa' "
                     "OR table_schema='intrusa'")),
                 QStringLiteral("0"));
    }

    // With its own key a workstation touches no row of another, whatever it sends, and
    // states no reserved quantity and no state: each refused, every table unchanged.
    void otraEstacionSeRechaza_data() {
        QTest::addColumn<QString>("sentencia");
        QTest::addColumn<QString>("dicho"); // what the warehouse says ("": no right at all)
        const auto fila = [](const char* nombre, const QString& sql, const char* dicho = "") {
            QTest::newRow(nombre) << sql << QString::fromUtf8(dicho);
        };
        const QString nota = QStringLiteral(
            "INSERT INTO nve_nota_venta (nve_id,wst_id,nve_fecha,nve_hora,cli_id,nve_estado,"
            "nve_total) VALUES ");
        const QString linea = QStringLiteral(
            "INSERT INTO nve_nota_venta_mov (nve_id,pro_codigo_plu,nvm_cantidad,wst_id) VALUES ");
        const QString cliente = QStringLiteral(
            "INSERT INTO mae_clientes (cli_id,cli_nombre,wst_origen,cli_id_origen) VALUES ");
        fila("una nota con el numero de otra estacion",
             nota + QStringLiteral("(402,4,'2026-12-03','10:00:00',1,'PF',1)"),
             "LA NOTA ES DE LA ESTACION 4, NO DE LA ESTACION 3");
        fila("una nota propia en otro estado que PF",
             nota + QStringLiteral("(160,3,'2026-12-03','10:00:00',1,'NU',1)"),
             "UNA NOTA SE ENVIA EN ESTADO PF");
        fila("una linea en la nota de otra estacion", linea + QStringLiteral("(401,1002,100,4)"),
             "LA LINEA ES DE LA ESTACION 4, NO DE LA ESTACION 3");
        fila("una linea sin su nota", linea + QStringLiteral("(170,1002,100,3)"),
             "a foreign key constraint fails");
        fila("una linea de mas en una nota propia ya enviada",
             linea + QStringLiteral("(150,1002,100,3)"), "a foreign key constraint fails");
        fila("un cliente con el origen de otra estacion",
             cliente + QStringLiteral("(12,'FALSO',4,16)"),
             "EL CLIENTE ES DE LA ESTACION 4, NO DE LA ESTACION 3");
        fila(
            "un cliente sin origen",
            QStringLiteral("INSERT INTO mae_clientes (cli_id,cli_nombre) VALUES (12,'SIN ORIGEN')"),
            "EL CLIENTE ES DE LA ESTACION (NINGUNA), NO DE LA ESTACION 3");
        fila("un cliente con un id lejano", cliente + QStringLiteral("(2147483647,'ULTIMO',3,17)"),
             "EL ID DEL CLIENTE NUEVO NO ES EL SIGUIENTE DE BODEGA");
        fila("el origen de un cliente cambiado",
             QStringLiteral(
                 "UPDATE mae_clientes SET wst_origen=3,cli_id_origen=15 WHERE cli_id=11"));
        fila("anular la nota de otra estacion", QStringLiteral("CALL corvella_anular_nota(401,4)"),
             "LA NOTA ES DE LA ESTACION 4, NO DE LA ESTACION 3");
        fila("anular una nota directamente",
             QStringLiteral("UPDATE nve_nota_venta SET nve_estado='NU' WHERE nve_id=150"));
        fila("reservar directamente",
             QStringLiteral(
                 "UPDATE mae_productos SET pro_reservado_sv=0 WHERE pro_codigo_plu=1002"));
        fila("reservar la nota de otra estacion",
             QStringLiteral("CALL corvella_reservar_nota(401,4)"),
             "LA NOTA ES DE LA ESTACION 4, NO DE LA ESTACION 3");
        fila("reservar otra vez una nota propia",
             QStringLiteral("CALL corvella_reservar_nota(150,3)"),
             "LA NOTA YA TIENE SUS CANTIDADES RESERVADAS");
        fila("leer las notas", QStringLiteral("SELECT * FROM nve_nota_venta"));
        fila("leer las lineas", QStringLiteral("SELECT * FROM nve_nota_venta_mov WHERE wst_id=4"));
        fila("tomar el rol de la cuenta comun", QStringLiteral("SET ROLE corvella_estacion"));
        fila("tomar el rol de las estaciones por si misma",
             QStringLiteral("SET ROLE corvella_estacion_propia"));
        fila("saber de que estacion es la sesion",
             QStringLiteral("SELECT corvella_estacion_sesion()"));
    }
    void otraEstacionSeRechaza() {
        QFETCH(QString, sentencia);
        QFETCH(QString, dicho);
        usarCuenta(true);
        const QString antes = comoAdministrador(tablas);
        try {
            ConexionServidor.ejecutar(sentencia);
            QFAIL("the warehouse took it");
        } catch (const Fallo& fallo) {
            if (!dicho.isEmpty())
                QVERIFY2(fallo.descripcion().contains(dicho), fallo.what());
        }
        QCOMPARE(comoAdministrador(tablas), antes);
    }

    // A note the warehouse took further is annulled by no one: its procedure leaves it
    // as it is (and the send says so: intercambioCompleto).  Nor is another's note read:
    // the views show a workstation its own notes only; every customer stays readable.
    void soloLeeLoSuyo() {
        usarCuenta(true);
        const QString antes = comoAdministrador(tablas);
        ConexionServidor.ejecutar(QStringLiteral("CALL corvella_anular_nota(150,3)"));
        QCOMPARE(comoAdministrador(tablas), antes);
        QCOMPARE(
            entero(ConexionServidor, QStringLiteral("SELECT COUNT(*) FROM vis_notas_estacion")), 1);
        QCOMPARE(entero(ConexionServidor,
                        QStringLiteral("SELECT COUNT(*) FROM vis_lineas_estacion WHERE wst_id=3")),
                 1);
        QCOMPARE(
            entero(ConexionServidor, QStringLiteral("SELECT COUNT(*) FROM vis_lineas_estacion")),
            1);
        QCOMPARE(entero(ConexionServidor, QStringLiteral("SELECT COUNT(*) FROM mae_clientes")), 11);
    }

    // The key taken back: refused at once (its open session ended); the send screen, the
    // send and the refresh say so, and nothing arrives.  Renewed: the new key works from
    // the file it is written to, and the old one no longer does.  Each step recorded.
    void claveRevocadaYRenovada() {
        usarCuenta(true);
        QFile archivo(archivoEstacion3());
        QVERIFY(archivo.open(QIODevice::ReadOnly));
        const QString claveAnterior = QString::fromUtf8(archivo.readAll())
                                          .section(QStringLiteral("\nclave="), 1)
                                          .section(u'\n', 0, 0);
        archivo.close();
        QVERIFY(!claveAnterior.isEmpty());
        admin({QStringLiteral("central"), QStringLiteral("revocar"), QStringLiteral("3")});
        QVERIFY_THROWS_EXCEPTION(Fallo, ConexionServidor.consultar(QStringLiteral("SELECT 1")));
        ConexionServidor.cerrar();
        {
            NVEEnvioDatos envio;
            QVERIFY(!envio.conectado());
            QVERIFY2(guion.mensajes.value(0).texto.contains(MensajeNoAutorizada),
                     qPrintable(guion.mensajes.value(0).texto));
        }
        EnlaceCentral enlace{{QStringLiteral("127.0.0.2")}, 0};
        try {
            (void)EnviarDatos({101, 102}, enlace);
            QFAIL("the send went with a key taken back");
        } catch (const Fallo& fallo) {
            QVERIFY2(fallo.descripcion().startsWith(MensajeNoAutorizada), fallo.what());
        }
        // (The new customer would stop the refresh before it reached the warehouse.)
        ConexionLocal.ejecutar(QStringLiteral("UPDATE mae_clientes SET clv_codigo_barra=''"));
        const prueba::Corrida corrida = prueba::Actualizar();
        QCOMPARE(corrida.estado, 1);
        QVERIFY2(
            corrida.anotado.value(0).startsWith(QStringLiteral("ERROR: ") + MensajeNoAutorizada),
            qPrintable(corrida.anotado.join(u'\n')));
        QCOMPARE(entero(ConexionLocal, QStringLiteral("SELECT COUNT(*) FROM mae_clientes")), 2);
        QCOMPARE(comoAdministrador(QStringLiteral(
                     "SELECT COUNT(*) FROM nve_nota_venta WHERE nve_id IN (101,102)")),
                 QStringLiteral("0"));

        admin({QStringLiteral("central"), QStringLiteral("estacion"), QStringLiteral("3"),
               QStringLiteral("--renovar"), QStringLiteral("--direcciones"),
               QStringLiteral("127.0.0.2"), QStringLiteral("--salida"), archivoEstacion3()});
        (void)EnviarDatos({101, 102}, enlace);
        QCOMPARE(comoAdministrador(QStringLiteral(
                     "SELECT COUNT(*) FROM nve_nota_venta WHERE nve_id IN (101,102)")),
                 QStringLiteral("2"));
        QCOMPARE(prueba::Actualizar().estado, 0);
        Conexion vieja;
        try {
            vieja.abrir(CadenaConexion(OrigenCentral, QStringLiteral("corvella_estacion_3"),
                                       claveAnterior));
            QFAIL("the old key still works");
        } catch (const Fallo& fallo) {
            QCOMPARE(fallo.numero(), qint64(1045));
        }
        QCOMPARE(comoAdministrador(QStringLiteral(
                     "SELECT GROUP_CONCAT(reg_accion,' ',LEFT(reg_por,14) ORDER BY reg_id) FROM "
                     "sys_estaciones_registro WHERE wst_id=3")),
                 QStringLiteral("CLAVE NUEVA corvella-admin,CLAVE REVOCADA corvella-admin,"
                                "CLAVE RENOVADA corvella-admin"));
    }

    // One key's misuse, all at once, on the server another workstation sends to:
    // workstation 4's key holds the lock of the customers' ids and the products' rows
    // (and the customers': a new one cannot be inserted), lifts its own statement bound
    // to hold the customers' table open, and has the send's tables read again in a loop.
    // Workstation 3's send waits for it only a bounded while (the server ends the
    // sessions that hold locks or a statement beyond their bounds); the key gets no
    // fifth connection, and its loop one re-reading of the tables.
    void unaClaveNoFrenaALasDemas() {
        usarCuenta(true);
        const Nodo nodo = nodos().value(0);
        const QString archivo4 =
            qEnvironmentVariable("CORVELLA_CLAVES") + QStringLiteral("/estacion-4.corvella");
        const QString usuario = valorDe(archivo4, QStringLiteral("usuario"));
        const QString clave = valorDe(archivo4, QStringLiteral("clave"));
        comoAdministrador(QStringLiteral("DELETE FROM sys_recargas"));
        SesionCliente ids(nodo, usuario, clave), filas(nodo, usuario, clave),
            larga(nodo, usuario, clave), recargas(nodo, usuario, clave);
        QCOMPARE(ids.leer(QStringLiteral("BEGIN; SELECT bloqueo FROM sys_bloqueos WHERE "
                                         "bloqueo='mae_clientes' FOR UPDATE;")),
                 QStringLiteral("mae_clientes"));
        QCOMPARE(filas.leer(QStringLiteral("BEGIN; SELECT COUNT(*) FROM mae_productos FOR UPDATE; "
                                           "SELECT COUNT(*) FROM mae_clientes FOR UPDATE;")),
                 QStringLiteral("2"));
        larga.enviar(QStringLiteral("SET SESSION max_statement_time=0; "
                                    "SELECT SLEEP(120) FROM mae_clientes LIMIT 1;"));
        QTest::qWait(300);
        const qint64 recargadas = contador(nodo, "Com_flush");
        recargas.enviar(QStringLiteral("CALL corvella_recargar_tablas();").repeated(20));
        {
            SesionCliente quinta(nodo, usuario, clave);
            QVERIFY2(quinta.id().contains(QStringLiteral("max_user_connections")),
                     qPrintable(quinta.id()));
        }

        EnlaceCentral enlace{{nodo.direccion}, 0};
        QElapsedTimer reloj;
        reloj.start();
        (void)EnviarDatos({101, 102}, enlace);
        const qint64 demora = reloj.elapsed();
        qInfo("workstation 3's send, another key misusing the warehouse meanwhile: %lld ms",
              demora);
        QVERIFY2(demora < 12000, qPrintable(QString::number(demora)));
        QCOMPARE(comoAdministrador(QStringLiteral(
                     "SELECT GROUP_CONCAT(nve_id,' ',nve_reserva ORDER BY nve_id) FROM "
                     "nve_nota_venta WHERE wst_id=3 AND nve_id IN (101,102)")),
                 QStringLiteral("101 B,102 B"));
        QVERIFY(!ids.viva());
        QVERIFY(!filas.viva());
        QCOMPARE(contador(nodo, "Com_flush") - recargadas, qint64(1));
        QVERIFY2(!larga.viva(35000), "a statement beyond its bound went on");
    }

    // Keys given before each key had its role and its limits: the upgrade's change gives
    // them theirs, and takes the workstations' role from a key taken back.
    void clavesDeAntesPuestasAlDia() {
        comoAdministrador(QStringLiteral(
            "CREATE USER IF NOT EXISTS 'corvella_estacion_9'@'%' ACCOUNT LOCK;"
            "CREATE USER IF NOT EXISTS 'corvella_estacion_10'@'%' ACCOUNT LOCK;"
            "GRANT corvella_estacion_propia TO 'corvella_estacion_9'@'%';"
            "GRANT corvella_estacion_propia TO 'corvella_estacion_10'@'%';"
            "SET DEFAULT ROLE corvella_estacion_propia FOR 'corvella_estacion_9'@'%';"
            "REPLACE INTO sys_estaciones (wst_id,est_alta,est_cuenta,est_revocada) VALUES "
            "(9,NOW(),'corvella_estacion_9',NULL),(10,NOW(),'corvella_estacion_10',NOW())"));
        QProcess cambio;
        cambio.setStandardInputFile(QStringLiteral(CORVELLA_FUENTES
                                                   "/db/migraciones/central-007-limites.sql"));
        cambio.start(qEnvironmentVariable("CORVELLA_SERVIDORES"),
                     {QStringLiteral("sql"), QStringLiteral("central")});
        QVERIFY(cambio.waitForFinished(60000));
        QVERIFY2(cambio.exitCode() == 0, cambio.readAllStandardError().constData());
        QCOMPARE(comoAdministrador(QStringLiteral(
                     "SELECT GROUP_CONCAT(CONCAT(user,' ',role) ORDER BY user,role) FROM "
                     "mysql.roles_mapping WHERE user IN ('corvella_estacion_9',"
                     "'corvella_estacion_10','corvella_estacion_9_clave')")),
                 QStringLiteral("corvella_estacion_9 corvella_estacion_9_clave,"
                                "corvella_estacion_9_clave corvella_estacion_propia"));
        QCOMPARE(comoAdministrador(QStringLiteral(
                     "SELECT CONCAT(default_role,' ',max_user_connections,' ',"
                     "max_statement_time) FROM mysql.user WHERE user='corvella_estacion_9'")),
                 QStringLiteral("corvella_estacion_9_clave 4 30.000000"));
        comoAdministrador(QStringLiteral(
            "DROP USER 'corvella_estacion_9'@'%', 'corvella_estacion_10'@'%';"
            "DROP ROLE corvella_estacion_9_clave; DELETE FROM sys_estaciones WHERE wst_id>=9"));
    }

    // A key taken back, or renewed, on one server: on every server (every node of a
    // cluster) its sessions read nothing more at once, and are ended, those that wait
    // too.  A renewed key works from its new file on every node.
    void claveRetiradaEnCadaNodo_data() {
        QTest::addColumn<bool>("renovar");
        QTest::newRow("revocada") << false;
        QTest::newRow("renovada") << true;
    }
    void claveRetiradaEnCadaNodo() {
        QFETCH(bool, renovar);
        const QString usuario = valorDe(archivoEstacion3(), QStringLiteral("usuario"));
        const QString clave = valorDe(archivoEstacion3(), QStringLiteral("clave"));
        const QString contar = QStringLiteral("SELECT COUNT(*) FROM mae_clientes;");
        std::vector<std::unique_ptr<SesionCliente>> lectoras, quietas;
        for (const Nodo& nodo : nodos()) {
            lectoras.push_back(std::make_unique<SesionCliente>(nodo, usuario, clave));
            quietas.push_back(std::make_unique<SesionCliente>(nodo, usuario, clave));
            QCOMPARE(lectoras.back()->leer(contar), QStringLiteral("11"));
        }
        const QStringList renovacion{QStringLiteral("central"),     QStringLiteral("estacion"),
                                     QStringLiteral("3"),           QStringLiteral("--renovar"),
                                     QStringLiteral("--direcciones"), QStringLiteral("127.0.0.2"),
                                     QStringLiteral("--salida"),    archivoEstacion3()};
        admin(renovar ? renovacion
                      : QStringList{QStringLiteral("central"), QStringLiteral("revocar"),
                                    QStringLiteral("3")});
        for (const auto& sesion : lectoras) {
            const QString leido = sesion->leer(contar);
            QVERIFY2(leido != u"11", "a session of the key taken back still reads");
        }
        for (const auto& sesion : quietas)
            QVERIFY2(!sesion->viva(3000), qPrintable(sesion->id()));
        if (!renovar) // (the next tests work with the key)
            admin(renovacion);
        const QString nuevo = valorDe(archivoEstacion3(), QStringLiteral("usuario"));
        QVERIFY(nuevo != usuario);
        for (const Nodo& nodo : nodos()) {
            SesionCliente sesion(nodo, nuevo, valorDe(archivoEstacion3(), QStringLiteral("clave")));
            QCOMPARE(sesion.leer(contar), QStringLiteral("11"));
        }
        usarCuenta(true);
        QCOMPARE(ConexionServidor.consultar(QStringLiteral("SELECT CURRENT_USER()"))[0].texto(),
                 nuevo + QStringLiteral("@%"));
    }

    // No key reaches a server's logs as text: given and renewed with the general log on,
    // neither key is in any server's general log, nor in a cluster node's cache of what
    // it replicated.
    void ningunaClaveEnLosRegistros() {
        const QString archivo =
            qEnvironmentVariable("CORVELLA_CLAVES") + QStringLiteral("/estacion-5.corvella");
        for (const Nodo& nodo : nodos())
            comoAdministrador(QStringLiteral("SET GLOBAL general_log=ON"), nodo.nombre);
        QStringList claves;
        for (const bool renovar : {false, true}) {
            QStringList argumentos{QStringLiteral("central"), QStringLiteral("estacion"),
                                   QStringLiteral("5"), QStringLiteral("--direcciones"),
                                   QStringLiteral("127.0.0.2"), QStringLiteral("--salida"),
                                   archivo};
            if (renovar)
                argumentos << QStringLiteral("--renovar");
            admin(argumentos);
            claves << valorDe(archivo, QStringLiteral("clave"));
        }
        for (const Nodo& nodo : nodos()) {
            comoAdministrador(QStringLiteral("SET GLOBAL general_log=OFF"), nodo.nombre);
            const QString datos =
                comoAdministrador(QStringLiteral("SELECT @@datadir"), nodo.nombre);
            const QString general =
                comoAdministrador(QStringLiteral("SELECT @@general_log_file"), nodo.nombre);
            QStringList registros{general.startsWith(u'/') ? general : datos + u'/' + general};
            if (QFile::exists(datos + QStringLiteral("/galera.cache")))
                registros << datos + QStringLiteral("/galera.cache");
            for (const QString& ruta : registros) {
                QFile f(ruta);
                QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(ruta));
                const QByteArray contenido = f.readAll();
                for (const QString& clave : claves)
                    QVERIFY2(!contenido.contains(clave.toUtf8()), qPrintable(ruta));
                // (What a node applies for another is in its cache, not in its general log.)
                if (nodo.nombre == nodos().value(0).nombre || !ruta.endsWith(u".log"))
                    QVERIFY2(contenido.contains("IDENTIFIED BY PASSWORD"), qPrintable(ruta));
            }
        }
    }

    // corvella-admin makes every file its owner's alone from its first moment, whatever
    // the umask it was started with: it sets its own before it creates any (a file made
    // unnamed, O_TMPFILE, and named once written, included).
    void archivosDeClaveSoloDelDueno() {
        const QString caja = qEnvironmentVariable("CORVELLA_CLAVES");
        const QString traza = caja + QStringLiteral("/traza");
        const QString archivo = caja + QStringLiteral("/estacion-6.corvella");
        QProcess proceso;
        proceso.setProcessChannelMode(QProcess::MergedChannels);
        // The sanitizer build's leak check cannot run under a tracer: left out there.
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("ASAN_OPTIONS"),
                       entorno.value(QStringLiteral("ASAN_OPTIONS")) +
                           QStringLiteral(":detect_leaks=0"));
        proceso.setProcessEnvironment(entorno);
        proceso.start(QStringLiteral("sh"),
                      {QStringLiteral("-c"),
                       QStringLiteral("umask 000; exec strace -f -qq -e trace=umask,openat "
                                      "-o \"$0\" \"$@\""),
                       traza, qEnvironmentVariable("CORVELLA_ADMIN"), QStringLiteral("central"),
                       QStringLiteral("estacion"), QStringLiteral("6"),
                       QStringLiteral("--direcciones"), QStringLiteral("127.0.0.2"),
                       QStringLiteral("--salida"), archivo, QStringLiteral("--socket"),
                       qEnvironmentVariable("CORVELLA_ADMIN_SOCKET")});
        QVERIFY(proceso.waitForFinished(60000));
        QVERIFY2(proceso.exitCode() == 0, proceso.readAll().constData());
        QFile f(traza);
        QVERIFY(f.open(QIODevice::ReadOnly));
        bool propia = false;
        int creados = 0;
        for (const QByteArray& linea : f.readAll().split('\n')) {
            if (linea.contains("umask(077"))
                propia = true;
            if (linea.contains("O_CREAT") || linea.contains("O_TMPFILE")) {
                ++creados;
                QVERIFY2(propia, linea.constData());
            }
        }
        QVERIFY(creados > 0);
        QCOMPARE(QFile(archivo).permissions() &
                     (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
    }
};

QTEST_MAIN(TstPermisos)
#include "tst_permisos.moc"
