// The workstations' account as db/central-grants.sql leaves it on the central database:
// the whole exchange works, and nothing else does.  The test cuenta_central gives the
// account those rights on servers of its own (CORVELLA_SERVIDORES is their servers.sh,
// whose "sql central" is the administrator); without it every function is skipped.
#include "actualizacion.h"
#include "basedatos.h"
#include "data/acceso.h"
#include "data/parametros.h"
#include "entornoguion.h"
#include "exchange/envio.h"
#include "formatos/formatos.h"
#include "sales/notaventa.h"

#include <QProcess>
#include <QTest>

namespace {
const QStringList local = {
    QStringLiteral("INSERT INTO sys_parametros (par_id,par_valor) VALUES (200,'127.0.0.2'),(300,'3')"),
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
// The central data, written by the administrator: the account may not delete.
const char* const central =
    "DELETE FROM nve_nota_venta; DELETE FROM nve_nota_venta_mov; DELETE FROM mae_clientes;"
    "DELETE FROM mae_productos; DELETE FROM mae_lista_precios; DELETE FROM mae_lista_precios_mov;"
    "DELETE FROM sys_bloqueos;"
    "INSERT INTO mae_clientes (cli_id,cli_nombre) SELECT seq, CONCAT('CENTRAL ',seq) FROM seq_1_to_10;"
    "INSERT INTO mae_productos (pro_codigo_plu,pro_nombre_producto,pro_precio_fiscal,"
    "pro_reservado_sv) VALUES (1001,'ACEITE',1000,0),(1002,'ARROZ',1500,5);"
    "INSERT INTO mae_lista_precios (lpr_id,lpr_nombre) VALUES (1,'MAYORISTA');"
    "INSERT INTO mae_lista_precios_mov (lpr_id,pro_codigo_plu,lpm_precio) VALUES (1,1001,900);"
    "INSERT INTO sys_bloqueos (bloqueo) VALUES ('mae_clientes');"
    "CREATE DATABASE IF NOT EXISTS otra_base;"
    "CREATE TABLE IF NOT EXISTS otra_base.secreto (id INT PRIMARY KEY);";

// A statement as the central administrator; its output, one value a line.
QString comoAdministrador(const QString& sql) {
    QProcess proceso;
    proceso.start(qEnvironmentVariable("CORVELLA_SERVIDORES"),
                  {QStringLiteral("sql"), QStringLiteral("central"), QStringLiteral("-N"),
                   QStringLiteral("-B"), QStringLiteral("-e"), sql});
    if (!proceso.waitForFinished(60000) || proceso.exitCode() != 0)
        qFatal("servers.sh sql central failed: %s",
               proceso.readAllStandardError().constData());
    return QString::fromUtf8(proceso.readAllStandardOutput()).trimmed();
}

qint64 entero(Conexion& c, const QString& sql) {
    return c.consultar(sql)[0].entero();
}
} // namespace

class TstPermisos : public QObject {
    Q_OBJECT
    EntornoGuion guion;

private Q_SLOTS:
    void initTestCase() {
        if (qEnvironmentVariable("CORVELLA_SERVIDORES").isEmpty())
            QSKIP("needs the account limited by db/central-grants.sql: the test cuenta_central "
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
        ConexionServidor.cerrar();
        prueba::ConectarServidor();
    }

    // The account has its role and nothing beyond it.
    void laCuentaTieneSoloSuRol() {
        QCOMPARE(ConexionServidor.consultar(QStringLiteral("SELECT CURRENT_ROLE()"))[0].texto(),
                 QStringLiteral("corvella_estacion"));
        QCOMPARE(comoAdministrador(QStringLiteral(
                     "SELECT count(*) FROM information_schema.user_privileges WHERE "
                     "grantee IN ('''vantrel_db''@''%''','''corvella_estacion''') AND "
                     "privilege_type<>'USAGE'")),
                 QStringLiteral("0"));
    }

    // The whole exchange as that account: a new customer, notes, an annulment, the
    // refresh.
    void intercambioCompleto() {
        EnlaceCentral enlace{{QStringLiteral("127.0.0.2")}, 0};
        (void)EnviarDatos({101, 102}, enlace);
        QCOMPARE(entero(ConexionServidor, QStringLiteral("SELECT count(*) FROM nve_nota_venta")), 2);
        QCOMPARE(ConexionServidor
                     .consultar(QStringLiteral("SELECT cli_nombre FROM mae_clientes WHERE "
                                               "wst_origen=3 AND cli_id_origen=11 AND cli_id=11"))[0]
                     .texto(),
                 QStringLiteral("O'HIGGINS \\ ÑUÑOA"));
        QCOMPARE(ConexionServidor
                     .consultar(QStringLiteral(
                         "SELECT pro_reservado_sv FROM mae_productos WHERE pro_codigo_plu=1002"))[0]
                     .numero(),
                 8.0);
        QCOMPARE(AnularNotaVenta(QStringLiteral("102")), Anulacion::PorEnviar);
        QVERIFY(EnviarDatos({}, enlace).anulacionesRechazadas.empty());
        QCOMPARE(ConexionServidor
                     .consultar(QStringLiteral(
                         "SELECT pro_reservado_sv FROM mae_productos WHERE pro_codigo_plu=1002"))[0]
                     .numero(),
                 5.0);
        QCOMPARE(ConexionServidor
                     .consultar(QStringLiteral("SELECT nve_estado FROM nve_nota_venta WHERE "
                                               "nve_id=102"))[0]
                     .texto(),
                 QStringLiteral("NU"));
        const prueba::Corrida corrida = prueba::Actualizar();
        QCOMPARE(corrida.estado, 0);
        QCOMPARE(corrida.anotado,
                 QStringList{QStringLiteral(
                     "DATOS ACTUALIZADOS DESDE 127.0.0.2: 11 CLIENTES, 2 PRODUCTOS")});
    }

    // Everything else is refused, and changes nothing.
    void loDemasSeRechaza_data() {
        QTest::addColumn<QString>("sentencia");
        const auto fila = [](const char* nombre, const char* sql) {
            QTest::newRow(nombre) << QString::fromUtf8(sql);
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
        fila("darse permisos", "GRANT ALL PRIVILEGES ON *.* TO 'vantrel_db'@'%'");
        fila("crear una cuenta", "CREATE USER 'intruso'@'%' IDENTIFIED BY 'x'");
    }
    void loDemasSeRechaza() {
        QFETCH(QString, sentencia);
        const QString antes = comoAdministrador(QStringLiteral(
            "CHECKSUM TABLE mae_clientes, mae_productos, mae_lista_precios_mov, nve_nota_venta, "
            "nve_nota_venta_mov"));
        QVERIFY_THROWS_EXCEPTION(Fallo, ConexionServidor.ejecutar(sentencia));
        QCOMPARE(comoAdministrador(QStringLiteral(
                     "CHECKSUM TABLE mae_clientes, mae_productos, mae_lista_precios_mov, "
                     "nve_nota_venta, nve_nota_venta_mov")),
                 antes);
        QCOMPARE(comoAdministrador(QStringLiteral(
                     "SELECT count(*) FROM information_schema.tables WHERE table_name='intrusa' "
                     "OR table_schema='intrusa'")),
                 QStringLiteral("0"));
    }
};

QTEST_MAIN(TstPermisos)
#include "tst_permisos.moc"
