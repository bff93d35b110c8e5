// The send and the refresh against a central database that takes encrypted connections
// only.  The test envio_tls starts such servers of its own and runs each function in
// the situation it needs (CORVELLA_TLS_RUN is their folder, with the test authority in
// tls/ and another, unrelated one in otra/); without it every function is skipped.
#include "actualizacion.h"
#include "basedatos.h"
#include "data/acceso.h"
#include "data/parametros.h"
#include "data/sql.h"
#include "entornoguion.h"
#include "exchange/envio.h"
#include "exchange/nodos.h"
#include "exchange/nveenviodatos.h"
#include "formatos/formatos.h"
#include "lists/lista.h"
#include "pantallas.h"

#include <QPushButton>
#include <QTest>

namespace {
const QStringList local = {
    QStringLiteral("INSERT INTO mae_clientes (cli_id,cli_rut,cli_nombre,clv_codigo_barra) VALUES "
                   "(1,'76345120-8','LOS ANDES',''),(11,'30686957-4','O''HIGGINS ÑUÑOA','NUEVO')"),
    QStringLiteral("INSERT INTO nve_nota_venta (nve_id,wst_id,nve_fecha,nve_hora,ven_id,cli_id,"
                   "nve_estado,nve_total,nve_enviado,nve_observacion,nve_dia) VALUES "
                   "(101,3,'2026-12-01','10:00:00',1,11,'ED',2000,'NO','CIFRADA ✓','LUNES'),"
                   "(102,3,'2026-12-02','11:00:00',1,1,'ED',1000,'NO','','MARTES')"),
    QStringLiteral("INSERT INTO nve_nota_venta_mov (nve_id,pro_codigo_plu,pro_descripcion,"
                   "pro_stock,nvm_plista,nvm_cantidad,nvm_descuento,nvm_total,wst_id) VALUES "
                   "(101,1001,'ACEITE',10,1000,2,0,2000,3),(102,1002,'ARROZ',10,1000,1,0,1000,3)")};
const QStringList central = {
    QStringLiteral("INSERT INTO mae_clientes (cli_id,cli_nombre) SELECT seq, CONCAT('CENTRAL ',"
                   "seq) FROM seq_1_to_10"),
    QStringLiteral("INSERT INTO mae_productos (pro_codigo_plu,pro_nombre_producto,"
                   "pro_reservado_sv) VALUES (1001,'ACEITE',0),(1002,'ARROZ',5)"),
    QStringLiteral("INSERT INTO sys_bloqueos (bloqueo) VALUES ('mae_clientes')")};

QString carpeta() {
    return qEnvironmentVariable("CORVELLA_TLS_RUN");
}
QString autoridad() {
    return carpeta() + QStringLiteral("/tls/ca.pem");
}

// The TLS parameters, on the workstation database (for the refresh) and in the program.
void parametrosTls(const QString& ca, const QString& certificado = {}, const QString& clave = {}) {
    ConexionLocal.ejecutar(QStringLiteral("DELETE FROM sys_parametros WHERE par_id IN (201,202,203)"));
    ConexionLocal.ejecutar(
        QStringLiteral("INSERT INTO sys_parametros (par_id,par_valor) VALUES (201,'%1'),(202,'%2'),"
                       "(203,'%3')")
            .arg(TextoSql(ca), TextoSql(certificado), TextoSql(clave)));
    CargarParametros();
}

qint64 entero(Conexion& c, const QString& sql) {
    return c.consultar(sql)[0].entero();
}

// A refresh on a workstation that has no unsent customers, which it would wait for.
prueba::Corrida actualizar() {
    ConexionLocal.ejecutar(QStringLiteral("UPDATE mae_clientes SET clv_codigo_barra=''"));
    return prueba::Actualizar();
}
} // namespace

class TstTls : public QObject {
    Q_OBJECT
    EntornoGuion guion;

    // The test's own connection to the central database, as a workstation with every
    // certificate.
    static void conectarCentral() {
        CertificadoAutoridad = autoridad();
        CertificadoCliente = carpeta() + QStringLiteral("/tls/client.pem");
        ClaveCliente = carpeta() + QStringLiteral("/tls/client.key");
        ConexionServidor.cerrar();
        prueba::ConectarServidor();
    }
    // Nothing of the workstation reached the warehouse, and nothing changed here.
    static void nadaEnviado() {
        conectarCentral();
        QCOMPARE(entero(ConexionServidor, QStringLiteral("SELECT count(*) FROM nve_nota_venta")), 0);
        QCOMPARE(entero(ConexionServidor, QStringLiteral("SELECT count(*) FROM mae_clientes")), 10);
        QCOMPARE(entero(ConexionLocal, QStringLiteral(
                                           "SELECT count(*) FROM nve_nota_venta WHERE nve_estado='ED'")),
                 2);
    }
    // The send screen opened as the salesperson opens it: what it said when it could not
    // connect, or "" when it did.
    QString abrirEnvio() {
        guion.reiniciar();
        NVEEnvioDatos envio;
        if (envio.conectado())
            return {};
        [&] { QVERIFY(!guion.mensajes.isEmpty()); }();
        return guion.mensajes.last().texto;
    }

private Q_SLOTS:
    void initTestCase() {
        if (carpeta().isEmpty())
            QSKIP("needs central servers that require TLS: the test envio_tls runs it");
        EstablecerEntorno(&guion);
        EstablecerRegional({});
        NumeroWorkstation = 3;
        TituloSistema = QStringLiteral("CORVELLA");
        IpServidorCentral = QStringLiteral("127.0.0.2");
    }
    void init() {
        EstablecerInterceptor({});
        prueba::ConectarLocal();
        prueba::Restablecer(ConexionLocal,
                            local + QStringList{QStringLiteral(
                                        "INSERT INTO sys_parametros (par_id,par_valor) VALUES "
                                        "(200,'127.0.0.2'),(300,'3')")});
        // A server whose certificate names another address cannot be reached by the test
        // either: envio_tls empties it before.
        if (qEnvironmentVariable("CORVELLA_TLS_CASO") != u"otra-direccion") {
            conectarCentral();
            prueba::Restablecer(ConexionServidor, central);
        }
        ConexionServidor.cerrar();
        guion.reiniciar();
    }
    void cleanup() { prueba::CerrarPantallas(); }

    // Parameter 201 set: the send screen connects over TLS, sends the notes, the new
    // customer and an annulment; the refresh reads the warehouse over TLS too.
    void envioYRecepcionCifrados() {
        parametrosTls(autoridad());
        {
            NVEEnvioDatos envio;
            QVERIFY(envio.conectado());
            const RecordSet cifrado =
                ConexionServidor.consultar(QStringLiteral("SHOW STATUS LIKE 'Ssl_version'"));
            QVERIFY2(cifrado[1].texto().startsWith(u"TLS"), qPrintable(cifrado[1].texto()));
            prueba::Control<Lista>(&envio, QStringLiteral("LvNotasVentas"))->marcarTodas(true);
            prueba::Control<QPushButton>(&envio, QStringLiteral("cmdEnvio"))->click();
            QCOMPARE(guion.mensajes.last().texto,
                     QStringLiteral("TRAMISION DE DATOS SATISFACTORIA !!!"));
        }
        ConexionLocal.ejecutar(
            QStringLiteral("UPDATE nve_nota_venta SET nve_estado='AP' WHERE nve_id=102"));
        EnlaceCentral enlace{{QStringLiteral("127.0.0.2")}, 0};
        (void)EnviarDatos({}, enlace);
        conectarCentral();
        QCOMPARE(ConexionServidor
                     .consultar(QStringLiteral("SELECT nve_observacion FROM nve_nota_venta "
                                               "WHERE nve_id=101"))[0]
                     .texto(),
                 QStringLiteral("CIFRADA ✓"));
        QCOMPARE(ConexionServidor
                     .consultar(QStringLiteral("SELECT cli_nombre FROM mae_clientes WHERE "
                                               "wst_origen=3 AND cli_id_origen=11 AND cli_id=11"))[0]
                     .texto(),
                 QStringLiteral("O'HIGGINS ÑUÑOA"));
        QCOMPARE(ConexionServidor
                     .consultar(QStringLiteral("SELECT nve_estado FROM nve_nota_venta "
                                               "WHERE nve_id=102"))[0]
                     .texto(),
                 QStringLiteral("NU"));
        const prueba::Corrida corrida = prueba::Actualizar();
        QCOMPARE(corrida.estado, 0);
        QCOMPARE(corrida.anotado,
                 QStringList{QStringLiteral(
                     "DATOS ACTUALIZADOS DESDE 127.0.0.2: 11 CLIENTES, 2 PRODUCTOS")});
    }

    // Without parameter 201 the program does not encrypt, and a server that requires TLS
    // refuses it: said plainly, by node; nothing is sent.  (The refresh's mariadb client
    // encrypts by itself when the server offers it, verifying nothing, as it always has.)
    void sinParametroElServidorRechaza() {
        parametrosTls({});
        const QString dicho = abrirEnvio();
        QVERIFY2(dicho.startsWith(u"NO SE PUDO CONECTAR AL SISTEMA !!!") &&
                     dicho.contains(u"EL SERVIDOR 127.0.0.2 RECHAZO SU CUENTA (SI BODEGA EXIGE "
                                    u"CONEXIONES CIFRADAS, FALTA EL PARAMETRO 201)"),
                 qPrintable(dicho));
        QCOMPARE(actualizar().estado, 0);
        nadaEnviado();
    }

    // A server whose certificate no authority of the workstation signed, or that names
    // another address, is refused like a node that does not answer: each node tried is
    // named with its reason, and nothing is sent; the refresh refuses it the same way.
    // envio_tls runs this once with another authority in parameter 201, and once
    // against a server whose certificate names 127.0.0.99.
    void certificadoNoValido() {
        const QString otra = qEnvironmentVariable("CORVELLA_TLS_AUTORIDAD");
        parametrosTls(otra.isEmpty() ? autoridad() : otra);
        ConexionLocal.ejecutar(
            QStringLiteral("UPDATE sys_parametros SET par_valor='127.0.0.9,127.0.0.2' WHERE par_id=200"));
        IpServidorCentral = QStringLiteral("127.0.0.9,127.0.0.2");
        const QString dicho = abrirEnvio();
        IpServidorCentral = QStringLiteral("127.0.0.2");
        // The salesperson reads each node's reason in Spanish; the driver's words are in
        // the error log.
        QVERIFY2(dicho.contains(u"\rEL SERVIDOR 127.0.0.9 NO RESPONDE\r") &&
                     dicho.contains(u"\rEL CERTIFICADO DEL SERVIDOR 127.0.0.2 NO ES VALIDO\r") &&
                     !dicho.contains(u"TLS/SSL error"),
                 qPrintable(dicho));
        QVERIFY(ConexionLocal
                    .consultar(QStringLiteral("SELECT err_descripcion FROM sys_error"))[0]
                    .texto()
                    .contains(u"EL CERTIFICADO DEL SERVIDOR 127.0.0.2 NO ES VALIDO (TLS/SSL error: "));
        // The send itself, had it been reached: the same, and nothing goes.
        EnlaceCentral enlace{{QStringLiteral("127.0.0.2")}, 0};
        ConexionServidor.cerrar();
        try {
            (void)EnviarDatos({101, 102}, enlace);
            QFAIL("the send went to a server whose certificate is not valid");
        } catch (const Fallo& fallo) {
            QVERIFY2(fallo.descripcion().startsWith(
                         u"EL CERTIFICADO DEL SERVIDOR 127.0.0.2 NO ES VALIDO (TLS/SSL error: "),
                     fallo.what());
        }
        const prueba::Corrida corrida = actualizar();
        QCOMPARE(corrida.estado, 1);
        QCOMPARE(corrida.anotado.size(), 3);
        QVERIFY2(corrida.anotado[0].startsWith(
                     u"AVISO: NO SE PUDO LEER EL SERVIDOR CENTRAL 127.0.0.2: EL CERTIFICADO DEL "
                     u"SERVIDOR 127.0.0.2 NO ES VALIDO ("),
                 qPrintable(corrida.anotado.join(u'\n')));
        QCOMPARE(entero(ConexionLocal, QStringLiteral("SELECT count(*) FROM mae_clientes")), 2);
        if (otra.isEmpty())
            return; // the server's certificate is the wrong one: envio_tls looks at it itself
        nadaEnviado();
    }

    // A server that asks for the client's certificate (REQUIRE X509, set by envio_tls):
    // refused without parameters 202 and 203, served with them.
    void certificadoDelCliente() {
        parametrosTls(autoridad());
        QVERIFY2(abrirEnvio().contains(u"ESTA ESTACION NO ESTA AUTORIZADA EN BODEGA: EL SERVIDOR "
                                       u"127.0.0.2 RECHAZO SU CUENTA"),
                 qPrintable(guion.mensajes.value(0).texto));
        QCOMPARE(actualizar().estado, 1);
        parametrosTls(autoridad(), carpeta() + QStringLiteral("/tls/client.pem"),
                      carpeta() + QStringLiteral("/tls/client.key"));
        {
            NVEEnvioDatos envio;
            QVERIFY(envio.conectado());
            prueba::Control<Lista>(&envio, QStringLiteral("LvNotasVentas"))->marcarTodas(true);
            prueba::Control<QPushButton>(&envio, QStringLiteral("cmdEnvio"))->click();
            QCOMPARE(guion.mensajes.last().texto,
                     QStringLiteral("TRAMISION DE DATOS SATISFACTORIA !!!"));
        }
        QCOMPARE(actualizar().estado, 0);
    }

    // A file named by a TLS parameter that is not there: said before any node is tried.
    void archivoQueNoEsta() {
        parametrosTls(QStringLiteral("/no/esta/ca.pem"));
        QVERIFY2(abrirEnvio().contains(
                     u"NO SE ENCUENTRA EL ARCHIVO DEL PARAMETRO 201: /no/esta/ca.pem"),
                 qPrintable(guion.mensajes.value(0).texto));
        const prueba::Corrida corrida = actualizar();
        QCOMPARE(corrida.estado, 1);
        QCOMPARE(corrida.anotado,
                 QStringList{QStringLiteral(
                     "ERROR: NO SE ENCUENTRA EL ARCHIVO DEL PARAMETRO 201: /no/esta/ca.pem")});
    }
};

QTEST_MAIN(TstTls)
#include "tst_tls.moc"
