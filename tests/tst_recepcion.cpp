// The send and receive screens, and the refresh batch file against the real servers.
#include "basedatos.h"
#include "customers/clientes.h"
#include "data/acceso.h"
#include "data/parametros.h"
#include "entornoguion.h"
#include "exchange/frmrecepciondatos.h"
#include "exchange/nveenviodatos.h"
#include "lists/lista.h"
#include "pantallas.h"
#include "sales/notaventa.h"

#include <QCheckBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTest>

namespace {
const QStringList local = {
    QStringLiteral("INSERT INTO sys_parametros (par_id,par_valor) VALUES (200,'127.0.0.2')"),
    QStringLiteral(
        "INSERT INTO mae_clientes (cli_id,cli_nombre,clv_codigo_barra) VALUES (1,'LOCAL UNO',''),"
        "(2,'LOCAL DOS','')"),
    QStringLiteral(
        "INSERT INTO mae_productos (pro_codigo_plu,pro_nombre_producto) VALUES (1001,'VIEJO')"),
    QStringLiteral("INSERT INTO nve_nota_venta "
                   "(nve_id,wst_id,nve_fecha,nve_hora,ven_id,cli_id,nve_estado,nve_total,"
                   "nve_observacion,nve_dia) VALUES "
                   "(5,3,'2026-12-01','10:00:00',1,1,'ED',100,'PRIMERA','LUNES'),"
                   "(6,3,'2026-12-02','10:00:00',1,2,'ED',200,'SEGUNDA','MARTES')"),
    QStringLiteral("INSERT INTO nve_nota_venta_mov VALUES "
                   "(5,1001,'VIEJO',10,100,1,0,100,3),(6,1001,'VIEJO',10,100,2,0,200,3)")};
const QStringList central = {
    QStringLiteral("INSERT INTO mae_clientes (cli_id,cli_nombre,cli_direccion) VALUES (1,'CENTRAL "
                   "UNO','O''HIGGINS 1'),"
                   "(2,'CENTRAL DOS','CALLE 2'),(3,'CENTRAL TRES','CALLE 3')"),
    QStringLiteral(
        "INSERT INTO mae_productos (pro_codigo_plu,pro_nombre_producto,pro_precio_fiscal) VALUES "
        "(1001,'NUEVO NOMBRE',1500),(1002,'OTRO',900)"),
    QStringLiteral("INSERT INTO mae_lista_precios (lpr_id,lpr_nombre) VALUES (1,'MAYORISTA')"),
    QStringLiteral("INSERT INTO mae_lista_precios_mov (lpr_id,pro_codigo_plu,lpm_precio) VALUES "
                   "(1,1001,1400)"),
    QStringLiteral("INSERT INTO sys_bloqueos (bloqueo) VALUES ('mae_clientes')")};

qint64 entero(Conexion& c, const char* sql) {
    return c.consultar(QString::fromUtf8(sql))[0].entero();
}
} // namespace

class TstRecepcion : public QObject {
    Q_OBJECT
    EntornoGuion guion;

    int actualizar() {
        QProcess proceso;
        proceso.start(QStringLiteral("/bin/sh"),
                      {CarpetaPrograma() + QStringLiteral("/Extras/BackUP/Actualiza.bat")});
        if (!proceso.waitForFinished(60000))
            return -1;
        return proceso.exitCode();
    }

private Q_SLOTS:
    void initTestCase() { EstablecerEntorno(&guion); }
    void init() {
        prueba::ConectarLocal();
        prueba::ConectarServidor();
        prueba::Restablecer(ConexionLocal, local);
        prueba::Restablecer(ConexionServidor, central);
        ConexionServidor.cerrar(); // the send screen opens its own
        guion.reiniciar();
        TituloSistema = QStringLiteral("CORVELLA PRUEBA");
        IpServidorCentral = QStringLiteral("127.0.0.2");
        NumeroWorkstation = 3;
    }
    void cleanup() { prueba::CerrarPantallas(); }

    void recepcionRechazadaConClientesNuevos() {
        ConexionLocal.ejecutar(
            QStringLiteral("UPDATE mae_clientes SET clv_codigo_barra='NUEVO' WHERE cli_id=2"));
        FrmRecepcionDatos recepcion;
        QCOMPARE(guion.mensajes.size(), 1);
        QCOMPARE(guion.mensajes[0].texto,
                 QStringLiteral("IMPOSIBLE CONTINUAR, HAY CLIENTES NUEVOS\rDEBE ENVIAR ANTES LAS "
                                "NOTAS PENDIENTES."));
        QVERIFY(!prueba::Control<QPushButton>(&recepcion, QStringLiteral("cmdRecepciona"))
                     ->isEnabled());
        // The batch file refuses too, and changes nothing.
        QCOMPARE(actualizar(), 1);
        QCOMPARE(entero(ConexionLocal, "SELECT count(*) FROM mae_clientes"), 2);
    }

    void recepcionIniciaElArchivoCadaVez() {
        FrmRecepcionDatos recepcion;
        QVERIFY(guion.mensajes.isEmpty());
        auto* boton = prueba::Control<QPushButton>(&recepcion, QStringLiteral("cmdRecepciona"));
        QVERIFY(boton->isEnabled());
        boton->click();
        boton->click();
        QCOMPARE(guion.programasIniciados.size(), 2);
        QVERIFY(
            guion.programasIniciados[0].endsWith(QStringLiteral("/Extras/BackUP/Actualiza.bat")));
        guion.iniciarFunciona = false;
        boton->click();
        QVERIFY(guion.mensajes.last().texto.startsWith(
            QStringLiteral("NO SE PUDO INICIAR LA RECEPCION DE DATOS !!!\r")));
    }

    void archivoDeActualizacionReemplazaLosMaestros() {
        QCOMPARE(actualizar(), 0);
        QCOMPARE(entero(ConexionLocal, "SELECT count(*) FROM mae_clientes"), 3);
        QCOMPARE(ConexionLocal
                     .consultar(
                         QStringLiteral("SELECT cli_direccion FROM mae_clientes WHERE cli_id=1"))[0]
                     .texto(),
                 QStringLiteral("O'HIGGINS 1"));
        QCOMPARE(
            ConexionLocal
                .consultar(QStringLiteral("SELECT pro_nombre_producto FROM mae_productos WHERE "
                                          "pro_codigo_plu=1001"))[0]
                .texto(),
            QStringLiteral("NUEVO NOMBRE"));
        QCOMPARE(entero(ConexionLocal,
                        "SELECT lpm_precio FROM mae_lista_precios_mov WHERE pro_codigo_plu=1001"),
                 1400);
        QCOMPARE(entero(ConexionLocal, "SELECT count(*) FROM nve_nota_venta"), 2); // the notes stay
    }

    void archivoSinServidorCentralNoTocaNada() {
        ConexionLocal.ejecutar(
            QStringLiteral("UPDATE sys_parametros SET par_valor='127.0.0.9' WHERE par_id=200"));
        QCOMPARE(actualizar(), 1);
        QCOMPARE(
            ConexionLocal
                .consultar(QStringLiteral("SELECT cli_nombre FROM mae_clientes WHERE cli_id=1"))[0]
                .texto(),
            QStringLiteral("LOCAL UNO"));
    }

    void pantallaDeEnvio() {
        NVEEnvioDatos envio;
        QVERIFY(envio.conectado());
        Lista* pendientes = prueba::Control<Lista>(&envio, QStringLiteral("LvNotasVentas"));
        QCOMPARE(pendientes->filas(), 2);
        QVERIFY(!pendientes->marcada(0));
        QCOMPARE(pendientes->texto(0, 2), QStringLiteral("01-12-2026"));
        prueba::Control<QCheckBox>(&envio, QStringLiteral("Chk"))->click();
        pendientes->setMarcada(1, false);
        envio.enviar();
        QCOMPARE(guion.mensajes.last().texto,
                 QStringLiteral("TRAMISION DE DATOS SATISFACTORIA !!!"));
        QCOMPARE(pendientes->filas(), 1); // refilled: only the note left unticked
        QCOMPARE(pendientes->texto(0, 0), QStringLiteral("6"));
        QVERIFY(ConexionServidor.abierta());
        QCOMPARE(entero(ConexionServidor,
                        "SELECT count(*) FROM nve_nota_venta WHERE nve_id=5 AND wst_id=3"),
                 1);
    }

    void envioQueFallaLoDiceConLaSentencia() {
        NVEEnvioDatos envio;
        ConexionServidor.ejecutar(QStringLiteral("DROP TABLE nve_nota_venta_mov"));
        Lista* pendientes = prueba::Control<Lista>(&envio, QStringLiteral("LvNotasVentas"));
        pendientes->marcarTodas(true);
        envio.enviar();
        QVERIFY(guion.mensajes.last().texto.startsWith(
            QStringLiteral("ERROR DE GRABACION !!!\r1146 - ")));
        QVERIFY(guion.mensajes.last().texto.endsWith(
            QStringLiteral("\rINSERT INTO nve_nota_venta_mov (nve_id,pro_codigo_plu,"
                           "pro_descripcion,pro_stock,nvm_plista,nvm_cantidad,"
                           "nvm_descuento,nvm_total,wst_id) VALUES (5,1001,'VIEJO',"
                           "10,100,1,0,100,3)")));
        QCOMPARE(pendientes->filas(), 2); // not refilled
        QCOMPARE(entero(ConexionLocal, "SELECT count(*) FROM nve_nota_venta WHERE nve_estado='ED'"),
                 2);
        QCOMPARE(entero(ConexionServidor, "SELECT count(*) FROM nve_nota_venta"), 0);
        ConexionServidor.cerrar();
        // Put the central table back for the tests that follow.
        prueba::ConectarServidor();
        ConexionServidor.ejecutar(QStringLiteral(
            "CREATE TABLE nve_nota_venta_mov (nve_id INT NOT NULL, pro_codigo_plu INT NOT NULL, "
            "pro_descripcion "
            "VARCHAR(100) NOT NULL DEFAULT '', pro_stock DECIMAL(14,2) NOT NULL DEFAULT 0, "
            "nvm_plista DECIMAL(14,2) NOT "
            "NULL DEFAULT 0, nvm_cantidad DECIMAL(14,2) NOT NULL DEFAULT 0, nvm_descuento "
            "DECIMAL(6,2) NOT NULL DEFAULT 0,"
            " nvm_total DECIMAL(14,0) NOT NULL DEFAULT 0, wst_id SMALLINT NOT NULL DEFAULT 0, KEY "
            "nota_estacion (nve_id, "
            "wst_id)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci"));
    }

    // A text with characters beyond the Basic Multilingual Plane, typed on the
    // workstation, goes to the central database with the send and comes back with the
    // refresh exactly as typed, whatever the locale the refresh runs in.
    void textoFueraDelPlanoBasicoIdaYVuelta_data() {
        QTest::addColumn<QString>("idioma");
        QTest::newRow("UTF-8") << QStringLiteral("C.UTF-8");
        QTest::newRow("sin UTF-8") << QStringLiteral("C");
    }
    void textoFueraDelPlanoBasicoIdaYVuelta() {
        QFETCH(QString, idioma);
        const QString texto = QStringLiteral("ÑANDÚ \U0001F600 \U0002000B PINGÜINO");
        const QString hex = QString::fromLatin1(texto.toUtf8().toHex().toUpper());
        DatosCliente nuevo;
        nuevo.id = QStringLiteral("10");
        nuevo.nombre = texto;
        nuevo.direccion = texto;
        GrabarCliente(nuevo, QDate(2026, 12, 1));
        NotaVenta nota;
        nota.cliente = QStringLiteral("10");
        nota.observacion = texto;
        nota.dia = QStringLiteral("LUNES");
        nota.total = QStringLiteral("100");
        nota.lineas = {{QStringLiteral("1001"), texto, QStringLiteral("10"), QStringLiteral("100"),
                        QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("100")}};
        const qint32 numero = GrabarNotaVenta(nota);
        QCOMPARE(ConexionLocal
                     .consultar(QStringLiteral(
                                    "SELECT nve_observacion FROM nve_nota_venta WHERE nve_id=%1")
                                    .arg(numero))[0]
                     .texto(),
                 texto);

        NVEEnvioDatos envio;
        QVERIFY(envio.conectado());
        prueba::Control<Lista>(&envio, QStringLiteral("LvNotasVentas"))->marcarTodas(true);
        envio.enviar();
        QCOMPARE(guion.mensajes.last().texto,
                 QStringLiteral("TRAMISION DE DATOS SATISFACTORIA !!!"));
        const RecordSet cliente = ConexionServidor.consultar(
            QStringLiteral("SELECT cli_id,HEX(cli_nombre),HEX(cli_direccion) FROM mae_clientes "
                           "WHERE wst_origen=3 AND cli_id_origen=10"));
        QCOMPARE(cliente.cantidad(), 1);
        QCOMPARE(cliente[1].texto(), hex);
        QCOMPARE(cliente[2].texto(), hex);
        const qint64 idCentral = cliente[0].entero();
        const RecordSet enviada = ConexionServidor.consultar(
            QStringLiteral("SELECT HEX(n.nve_observacion),HEX(m.pro_descripcion) "
                           "FROM nve_nota_venta n JOIN nve_nota_venta_mov m ON "
                           "m.nve_id=n.nve_id AND m.wst_id=n.wst_id WHERE n.nve_id=%1")
                .arg(numero));
        QCOMPARE(enviada.cantidad(), 1);
        QCOMPARE(enviada[0].texto(), hex);
        QCOMPARE(enviada[1].texto(), hex);
        QCOMPARE(ConexionServidor
                     .consultar(QStringLiteral("SELECT count(*) FROM nve_nota_venta WHERE "
                                               "nve_observacion LIKE '%\U0001F600%'"))[0]
                     .entero(),
                 1);
        ConexionServidor.ejecutar(QStringLiteral("UPDATE mae_productos SET pro_nombre_producto='") +
                                  texto + QStringLiteral("' WHERE pro_codigo_plu=1002"));

        QProcess proceso;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("LC_ALL"), idioma);
        proceso.setProcessEnvironment(entorno);
        proceso.start(QStringLiteral("/bin/sh"),
                      {CarpetaPrograma() + QStringLiteral("/Extras/BackUP/Actualiza.bat")});
        QVERIFY(proceso.waitForFinished(60000));
        QCOMPARE(proceso.exitCode(), 0);
        const RecordSet recibido = ConexionLocal.consultar(
            QStringLiteral("SELECT HEX(cli_nombre),HEX(cli_direccion),cli_nombre FROM "
                           "mae_clientes WHERE cli_id=%1")
                .arg(idCentral));
        QCOMPARE(recibido.cantidad(), 1);
        QCOMPARE(recibido[0].texto(), hex);
        QCOMPARE(recibido[1].texto(), hex);
        QCOMPARE(recibido[2].texto(), texto);
        QCOMPARE(ConexionLocal
                     .consultar(QStringLiteral("SELECT HEX(pro_nombre_producto) FROM mae_productos "
                                               "WHERE pro_codigo_plu=1002"))[0]
                     .texto(),
                 hex);
        QCOMPARE(ConexionLocal
                     .consultar(QStringLiteral("SELECT count(*) FROM mae_clientes WHERE "
                                               "cli_nombre LIKE '%\U0002000B PINGÜ%'"))[0]
                     .entero(),
                 1);
    }

    void servidorCentralInalcanzableTermina() {
        IpServidorCentral = QStringLiteral("127.0.0.9");
        NVEEnvioDatos envio;
        QVERIFY(!envio.conectado());
        QVERIFY(guion.mensajes.last().texto.startsWith(
            QStringLiteral("NO SE PUDO CONECTAR AL SISTEMA !!!REINICIE Y VUELVA A INTENTAR\r")));
        QCOMPARE(guion.terminaciones.size(), 1);
    }
};

QTEST_MAIN(TstRecepcion)
#include "tst_recepcion.moc"
