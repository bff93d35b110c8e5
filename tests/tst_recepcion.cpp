// The send and receive screens, and the refresh batch file against the real servers.
#include "actualizacion.h"
#include "basedatos.h"
#include "customers/clientes.h"
#include "customers/frmnuevocliente.h"
#include "data/acceso.h"
#include "data/origenes.h"
#include "data/parametros.h"
#include "data/sesion.h"
#include "entornoguion.h"
#include "exchange/frmactualizacion.h"
#include "exchange/frmrecepciondatos.h"
#include "exchange/nodos.h"
#include "exchange/nveenviodatos.h"
#include "lists/lista.h"
#include "pantallas.h"
#include "parametric/metadatos.h"
#include "sales/notaventa.h"
#include "sales/nvenotaventa.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <grp.h>
#include <thread>
#include <unistd.h>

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

// A statement of another session that begins with `inicio` is running (or waiting
// for a lock) on the database of that connection.
bool esperando(Conexion& conexion, const char* inicio) {
    return conexion
               .consultar(QStringLiteral("SELECT count(*) FROM information_schema.PROCESSLIST "
                                         "WHERE ID<>CONNECTION_ID() AND INFO LIKE '%1%'")
                              .arg(QString::fromLatin1(inicio)))[0]
               .entero() > 0;
}

// Another session holds product 1001 from now until a statement starting with
// `esperado` waits on another connection (then it lets go): a refresh's load, having
// taken the customers table, waits for it at the products meanwhile.  join() it.
class ProductoRetenido {
public:
    explicit ProductoRetenido(const char* esperado)
        : hilo_([this, esperado] {
              try {
                  Conexion sesion;
                  sesion.abrir(CadenaConexionLocal());
                  sesion.comenzarTransaccion();
                  (void)sesion.consultar(QStringLiteral(
                      "SELECT * FROM mae_productos WHERE pro_codigo_plu=1001 FOR UPDATE"));
                  tomado = true;
                  for (int i = 0; i < 600 && !esperando(sesion, esperado); ++i)
                      std::this_thread::sleep_for(std::chrono::milliseconds(50));
                  sesion.deshacer();
              } catch (const Fallo& fallo) {
                  qWarning("%s", fallo.what());
                  tomado = true;
              }
          }) {}
    void join() { hilo_.join(); }
    std::atomic<bool> tomado = false;

private:
    std::thread hilo_;
};

QString nombreCliente1() {
    return ConexionLocal
        .consultar(QStringLiteral("SELECT cli_nombre FROM mae_clientes WHERE cli_id=1"))[0]
        .texto();
}

// Whose account a run uses, and what stands in its way.
enum class Caso {
    SinCliente,          // the mariadb client is not installed
    SinRed,              // the workstation database cannot be reached
    InstaladoSinRed,     // another user, the script where users cannot write, no network
    RegistroAjeno,       // another user, the log beside the script left by root
    SinLugarParaRegistro // another user who can write neither beside it nor at home
};
enum class Registro { Junto, DelUsuario, Ninguno };

constexpr uid_t kOtroUsuario = 65534; // nobody
// The words that run a command as that user, in the group corvella (which reads the
// workstation's keys) as a user who runs Corvella is.
QStringList comoOtroUsuario() {
    const group* corvella = ::getgrnam("corvella");
    return {QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(kOtroUsuario),
            QStringLiteral("--regid=%1").arg(kOtroUsuario),
            corvella ? QStringLiteral("--groups=%1").arg(corvella->gr_gid)
                     : QStringLiteral("--clear-groups")};
}

} // namespace
Q_DECLARE_METATYPE(Caso)
Q_DECLARE_METATYPE(Registro)

class TstRecepcion : public QObject {
    Q_OBJECT
    EntornoGuion guion;

    static prueba::Corrida actualizar() { return prueba::Actualizar(); }

    // Types a value into a field of a screen and presses Enter, as a salesperson does.
    static void escribir(QWidget* pantalla, const char* nombre, const QString& texto) {
        auto* c = prueba::Control<QLineEdit>(pantalla, QString::fromLatin1(nombre));
        c->setFocus();
        c->selectAll();
        QTest::keyClicks(c, texto);
        QTest::keyClick(c, Qt::Key_Return);
    }
    template <typename T> static T* abrir() {
        auto* pantalla = new T;
        pantalla->setAttribute(Qt::WA_DeleteOnClose);
        pantalla->show();
        QApplication::setActiveWindow(pantalla);
        if (!QTest::qWaitForWindowActive(pantalla))
            qWarning("the screen did not become active");
        return pantalla;
    }
    // A new customer through the customer editor ("Nuevo", the fields, "Grabar"): its id.
    static QString clienteNuevo(const QString& nombre) {
        auto* editor = abrir<frmNuevoCliente>();
        QTest::mouseClick(prueba::Control<QPushButton>(editor, QStringLiteral("cmdNuevo")),
                          Qt::LeftButton);
        const QString id = prueba::Control<QLineEdit>(editor, QStringLiteral("txtId"))->text();
        escribir(editor, "txtRut", QStringLiteral("30686957-4"));
        escribir(editor, "txtNombre", nombre);
        escribir(editor, "txtDireccion", QStringLiteral("pasaje 3"));
        escribir(editor, "txtCiudad", QStringLiteral("talca"));
        QTest::mouseClick(prueba::Control<QPushButton>(editor, QStringLiteral("cmdGrabar")),
                          Qt::LeftButton);
        editor->close();
        return id;
    }

    // A note for that customer through the sales-note editor (customer, a line of product
    // 1001, "Grabar"): its number.
    static QString notaPara(const QString& cliente) {
        IdVendedor = 1;
        ModoNuevo = true;
        IdNotaVentaFicha = QStringLiteral("0");
        auto* nota = abrir<NVENotaVenta>();
        escribir(nota, "txtID", cliente);
        escribir(nota, "txtPLU", QStringLiteral("1001"));
        escribir(nota, "txtCantidad", QStringLiteral("2"));
        escribir(nota, "txtDescuento", QStringLiteral("0"));
        prueba::Control<QPushButton>(nota, QStringLiteral("cmdOK"))->click();
        prueba::Control<QPushButton>(nota, QStringLiteral("cmdGrabar"))->click();
        if (nota->isVisible())
            qWarning("the note was not saved");
        return IdNotaVentaFicha;
    }
    // Whether the last run's output says it copied that table.
    static bool copio(const prueba::Corrida& corrida, const QString& tabla) {
        for (const QString& linea : corrida.salida)
            if (linea.startsWith(QStringLiteral("TABLAS QUE CAMBIARON: ")) && linea.contains(tabla))
                return true;
        return false;
    }
    static QString nombreProducto(Conexion& conexion, int codigo) {
        return conexion
            .consultar(QStringLiteral(
                           "SELECT pro_nombre_producto FROM mae_productos WHERE pro_codigo_plu=%1")
                           .arg(codigo))[0]
            .texto();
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
        // The batch file refuses too, says so in its log, and changes nothing.
        const prueba::Corrida corrida = actualizar();
        QCOMPARE(corrida.estado, 1);
        QCOMPARE(corrida.anotado, QStringList{QStringLiteral(
                                      "ERROR: HAY CLIENTES NUEVOS SIN ENVIAR; NO SE ACTUALIZA")});
        QCOMPARE(entero(ConexionLocal, "SELECT count(*) FROM mae_clientes"), 2);
    }

    // The salesperson goes on working while the refresh runs: a customer created and a
    // note written for it while the refresh reads the central data are there after it,
    // as they were saved, and the refresh refuses, saying why.
    void clienteCreadoDuranteLaActualizacionNoSePierde() {
        ConexionLocal.ejecutar(
            QStringLiteral("UPDATE mae_productos SET pro_precio_fiscal=100,pro_entradas_bodega=50 "
                           "WHERE pro_codigo_plu=1001"));
        IdVendedor = 1;
        prueba::VolcadoLento volcado;
        prueba::CorridaEnCurso corrida;
        QTRY_VERIFY_WITH_TIMEOUT(volcado.esperando(), 20000);

        const QString id = clienteNuevo(QStringLiteral("nacido durante la recepcion"));
        QCOMPARE(id, QStringLiteral("3"));
        const QString numero = notaPara(id);
        QVERIFY(numero != QStringLiteral("0")); // saved: the editor closed with its number
        QVERIFY(guion.mensajes.isEmpty());

        volcado.seguir();
        const prueba::Corrida fin = corrida.terminar();
        QCOMPARE(fin.estado, 1);
        QCOMPARE(fin.anotado, QStringList{QStringLiteral(
                                  "ERROR: HAY CLIENTES NUEVOS SIN ENVIAR; NO SE ACTUALIZA")});
        const RecordSet cliente = ConexionLocal.consultar(
            QStringLiteral("SELECT cli_nombre,clv_codigo_barra FROM mae_clientes WHERE cli_id=3"));
        QCOMPARE(cliente.cantidad(), 1);
        QCOMPARE(cliente[0].texto(), QStringLiteral("NACIDO DURANTE LA RECEPCION"));
        QCOMPARE(cliente[1].texto(), QStringLiteral("NUEVO"));
        const RecordSet escrita = ConexionLocal.consultar(
            QStringLiteral("SELECT cli_id,nve_total FROM nve_nota_venta WHERE nve_id=%1")
                .arg(numero));
        QCOMPARE(escrita.cantidad(), 1);
        QCOMPARE(escrita[0].entero(), 3);
        QCOMPARE(escrita[1].entero(), 200);
        QCOMPARE(nombreCliente1(), QStringLiteral("LOCAL UNO")); // nothing else changed
    }

    // A customer created, written a note for and sent while the refresh holds what it
    // read from the warehouse (read before the send reached it): the load finds the
    // customers changed and is refused, keeping the customer under its central id with
    // its note; the next refresh brings it from the warehouse, and "Nuevo" goes on past
    // it, so no other customer takes its id, its note or its origin at the warehouse.
    void clienteEnviadoDuranteLaActualizacionNoSePierde() {
        ConexionLocal.ejecutar(
            QStringLiteral("UPDATE mae_productos SET pro_precio_fiscal=100,pro_entradas_bodega=50 "
                           "WHERE pro_codigo_plu=1001"));
        prueba::VolcadoLento volcado(prueba::VolcadoLento::Espera::DespuesDeLeer);
        prueba::CorridaEnCurso corrida;
        QTRY_VERIFY_WITH_TIMEOUT(volcado.esperando(), 20000);

        QCOMPARE(clienteNuevo(QStringLiteral("nacido durante la recepcion")), QStringLiteral("3"));
        const QString numero = notaPara(QStringLiteral("3"));
        {
            NVEEnvioDatos envio;
            QVERIFY(envio.conectado());
            prueba::Control<Lista>(&envio, QStringLiteral("LvNotasVentas"))->marcarTodas(true);
            envio.enviar();
            QCOMPARE(guion.mensajes.last().texto,
                     QStringLiteral("TRAMISION DE DATOS SATISFACTORIA !!!"));
        }
        const QString deLaNota =
            QStringLiteral("SELECT c.cli_id,c.cli_nombre FROM nve_nota_venta n JOIN mae_clientes "
                           "c ON c.cli_id=n.cli_id WHERE n.nve_id=") +
            numero;
        const auto cliente = [&] {
            const RecordSet rs = ConexionLocal.consultar(deLaNota);
            return rs.cantidad() == 1 ? rs[0].texto() + u' ' + rs[1].texto() : QString();
        };
        const QString enviado = QStringLiteral("4 NACIDO DURANTE LA RECEPCION");
        QCOMPARE(cliente(), enviado); // the warehouse's id: it had customers up to 3

        volcado.seguir();
        const prueba::Corrida fin = corrida.terminar();
        QCOMPARE(fin.estado, 1);
        QCOMPARE(fin.anotado,
                 QStringList{QStringLiteral("ERROR: LOS CLIENTES DE ESTA ESTACION CAMBIARON "
                                            "DURANTE LA ACTUALIZACION; NO SE ACTUALIZA: VUELVA A "
                                            "INTENTAR")});
        QCOMPARE(cliente(), enviado);
        QCOMPARE(nombreCliente1(), QStringLiteral("LOCAL UNO")); // nothing else changed

        QCOMPARE(actualizar().estado, 0);
        QCOMPARE(cliente(), enviado);
        QCOMPARE(nombreCliente1(), QStringLiteral("CENTRAL UNO"));
        QCOMPARE(clienteNuevo(QStringLiteral("el siguiente")), QStringLiteral("5"));
    }

    // What the refresh records of a table it copied is what it loaded: a save of the
    // customer editor that waited for the load and wrote its older values over the
    // refreshed row once the load ended (a customer blocked at the warehouse, sellable
    // here again), and a change at the warehouse made while the refresh read it and
    // undone after, are both copied over by the next refresh.
    void loAnotadoEsLoCargado_data() {
        QTest::addColumn<bool>("grabacion"); // else the change undone at the warehouse
        QTest::newRow("grabacion que espero la carga") << true;
        QTest::newRow("cambio en bodega durante la lectura, deshecho despues") << false;
    }
    void loAnotadoEsLoCargado() {
        QFETCH(bool, grabacion);
        prueba::ConectarServidor();
        ConexionServidor.ejecutar(QStringLiteral(
            "UPDATE mae_clientes SET cli_activo='2',cli_motivo_bloqueo='MOROSO' WHERE cli_id=1"));
        if (grabacion) {
            // Another session holds a product: the load, having taken the customers
            // table, waits for it at the products; the editor's save waits for the load,
            // and then the product is let go.
            ProductoRetenido otra("UPDATE mae_clientes");
            QTRY_VERIFY(otra.tomado);
            prueba::CorridaEnCurso corrida;
            QTRY_VERIFY_WITH_TIMEOUT(esperando(ConexionLocal, "DELETE FROM mae_productos"), 20000);
            DatosCliente viejo; // as the editor showed it before the refresh
            viejo.id = QStringLiteral("1");
            viejo.nombre = QStringLiteral("LOCAL UNO");
            QVERIFY(GrabarCliente(viejo, IdCliente::Cargado, QDate(2026, 12, 1)).grabado);
            otra.join();
            QCOMPARE(corrida.terminar().estado, 0);
            QCOMPARE(nombreCliente1(), QStringLiteral("LOCAL UNO"));
        } else {
            prueba::VolcadoLento volcado;
            prueba::CorridaEnCurso corrida;
            QTRY_VERIFY_WITH_TIMEOUT(volcado.esperando(), 20000);
            ConexionServidor.ejecutar(
                QStringLiteral("UPDATE mae_productos SET pro_nombre_producto='PASAJERO' WHERE "
                               "pro_codigo_plu=1002"));
            volcado.seguir();
            QCOMPARE(corrida.terminar().estado, 0);
            QCOMPARE(nombreProducto(ConexionLocal, 1002), QStringLiteral("PASAJERO"));
            ConexionServidor.ejecutar(QStringLiteral(
                "UPDATE mae_productos SET pro_nombre_producto='OTRO' WHERE pro_codigo_plu=1002"));
        }

        const prueba::Corrida otra = actualizar();
        QCOMPARE(otra.estado, 0);
        QCOMPARE(copio(otra, QStringLiteral("mae_clientes")), grabacion);
        QCOMPARE(copio(otra, QStringLiteral("mae_productos")), !grabacion);
        QCOMPARE(nombreCliente1(), QStringLiteral("CENTRAL UNO"));
        QCOMPARE(ConexionLocal
                     .consultar(QStringLiteral("SELECT cli_activo,cli_motivo_bloqueo FROM "
                                               "mae_clientes WHERE cli_id=1"))[0]
                     .texto(),
                 QStringLiteral("2"));
        QCOMPARE(nombreProducto(ConexionLocal, 1002), QStringLiteral("OTRO"));
        // And a third finds nothing to copy.
        const prueba::Corrida tercera = actualizar();
        QCOMPARE(tercera.estado, 0);
        QVERIFY2(tercera.salida.contains(QStringLiteral(
                     "SIN CAMBIOS EN BODEGA NI AQUI DESDE LA ULTIMA ACTUALIZACION: NO SE COPIO "
                     "NINGUNA TABLA")),
                 qPrintable(tercera.salida.join(u'\n')));
    }

    // One refresh at a time on the workstation's database, whoever starts it and
    // wherever its log is: a copy of the script logging beside itself, or another user
    // logging in a state folder of its own, is refused while one runs.
    void unaActualizacionPorBase_data() {
        QTest::addColumn<bool>("otroUsuario");
        QTest::newRow("otra copia del archivo") << false;
        QTest::newRow("otro usuario") << true;
    }
    void unaActualizacionPorBase() {
        QFETCH(bool, otroUsuario);
        if (otroUsuario && ::geteuid() != 0)
            QSKIP("another user needs root");
        QTemporaryDir raiz;
        QVERIFY(raiz.isValid());
        QString script = CarpetaPrograma() + QStringLiteral("/Extras/BackUP/Actualiza.bat");
        QString registro = raiz.filePath(QStringLiteral("actualiza.log"));
        QStringList antes;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        if (otroUsuario) {
            QVERIFY(::chown(QFile::encodeName(raiz.path()).constData(), kOtroUsuario,
                            kOtroUsuario) == 0);
            entorno.remove(QStringLiteral("XDG_STATE_HOME"));
            entorno.insert(QStringLiteral("HOME"), raiz.path());
            registro = raiz.filePath(QStringLiteral(".local/state/corvella/actualiza.log"));
            antes = comoOtroUsuario();
        } else {
            const QString copia = raiz.filePath(QStringLiteral("Actualiza.bat"));
            QVERIFY(QFile::copy(script, copia));
            script = copia;
        }
        prueba::VolcadoLento volcado;
        prueba::CorridaEnCurso primera;
        QTRY_VERIFY_WITH_TIMEOUT(volcado.esperando(), 20000);
        const prueba::Corrida segunda = prueba::Correr(script, registro, antes, entorno);
        volcado.seguir();
        QCOMPARE(segunda.estado, 1);
        QCOMPARE(segunda.anotado,
                 QStringList{QStringLiteral("ERROR: YA HAY UNA ACTUALIZACION EN CURSO")});
        QCOMPARE(primera.terminar().estado, 0);
        // Once it ended, another may run.
        QCOMPARE(prueba::Correr(script, registro, antes, entorno).estado, 0);
    }

    // "Nuevo" gives the next local id; a refresh that brings a central customer with
    // that id before "Grabar" -- ended before it, or still loading when the save's insert
    // waits for it -- keeps that customer as it came: the new one is saved, marked
    // "NUEVO", under the next free id, and the salesperson is told which.
    void clienteNuevoCuyoIdTraeLaActualizacion_data() {
        QTest::addColumn<bool>("durante"); // saved while the refresh loads
        QTest::newRow("actualizada antes de grabar") << false;
        QTest::newRow("grabado mientras se carga") << true;
    }
    void clienteNuevoCuyoIdTraeLaActualizacion() {
        QFETCH(bool, durante);
        auto* editor = abrir<frmNuevoCliente>();
        QTest::mouseClick(prueba::Control<QPushButton>(editor, QStringLiteral("cmdNuevo")),
                          Qt::LeftButton);
        // Customers 1 and 2 here; the central database has a 3.
        QCOMPARE(prueba::Control<QLineEdit>(editor, QStringLiteral("txtId"))->text(),
                 QStringLiteral("3"));
        escribir(editor, "txtRut", QStringLiteral("30686957-4"));
        escribir(editor, "txtNombre", QStringLiteral("cliente del dia"));
        escribir(editor, "txtDireccion", QStringLiteral("pasaje 3"));
        escribir(editor, "txtCiudad", QStringLiteral("talca"));
        auto* grabar = prueba::Control<QPushButton>(editor, QStringLiteral("cmdGrabar"));
        if (!durante) {
            QCOMPARE(actualizar().estado, 0);
            QTest::mouseClick(grabar, Qt::LeftButton);
        } else {
            // Another session holds a product: the load, having taken the customers
            // table, waits for it at the products; the save's insert waits for the load,
            // and then the product is let go.
            ProductoRetenido otra("INSERT INTO mae_clientes");
            QTRY_VERIFY(otra.tomado);
            prueba::CorridaEnCurso corrida;
            QTRY_VERIFY_WITH_TIMEOUT(esperando(ConexionLocal, "DELETE FROM mae_productos"), 20000);
            QTest::mouseClick(grabar, Qt::LeftButton);
            otra.join();
            QCOMPARE(corrida.terminar().estado, 0);
        }
        const RecordSet clientes = ConexionLocal.consultar(
            QStringLiteral("SELECT cli_id,cli_nombre,cli_direccion,clv_codigo_barra FROM "
                           "mae_clientes WHERE cli_id>=3 ORDER BY cli_id"));
        QCOMPARE(clientes.cantidad(), 2);
        const QStringList esperado[] = {{QStringLiteral("3"), QStringLiteral("CENTRAL TRES"),
                                         QStringLiteral("CALLE 3"), QString()},
                                        {QStringLiteral("4"), QStringLiteral("CLIENTE DEL DIA"),
                                         QStringLiteral("PASAJE 3"), QStringLiteral("NUEVO")}};
        for (qsizetype f = 0; f < clientes.cantidad(); ++f)
            for (int c = 0; c < 4; ++c)
                QCOMPARE(clientes.campo(f, c).texto(), esperado[f][c]);
        QCOMPARE(guion.mensajes.size(), 1);
        QCOMPARE(guion.mensajes[0].texto,
                 QStringLiteral("EL ID 3 YA ESTABA EN USO: EL CLIENTE SE GRABO CON EL ID 4 !!!"));
        QCOMPARE(guion.mensajes[0].icono, Icono::Informacion);
        QCOMPARE(prueba::Control<QLineEdit>(editor, QStringLiteral("txtId"))->text(), QString());
    }

    // "Recepciona Datos" runs the refresh in a window of its own, beside the receive
    // screen, which stays usable: the window shows the step the script is in and its
    // lines as they come, and at the end says how it went.
    void ventanaDeLaActualizacion_data() {
        QTest::addColumn<QString>("central");    // parameter 200
        QTest::addColumn<QStringList>("lineas"); // shown, each up to its reason
        QTest::addColumn<QString>("resultado");  // the outcome, up to its reason
        QTest::addColumn<QString>("nombre");     // customer 1 after it
        const QString uno = QStringLiteral("PASO 1 DE 3: REVISANDO LA BASE LOCAL");
        const QString dos = QStringLiteral("PASO 2 DE 3: LEYENDO LOS DATOS DEL SERVIDOR CENTRAL ");
        QTest::newRow("actualizada")
            << QStringLiteral("127.0.0.2")
            // (the second run of the test: nothing changed since the first)
            << QStringList{uno, dos + QStringLiteral("127.0.0.2"),
                           QStringLiteral("PASO 3 DE 3: CARGANDO LOS DATOS EN LA BASE LOCAL"),
                           QStringLiteral("SIN CAMBIOS EN BODEGA NI AQUI DESDE LA ULTIMA "
                                          "ACTUALIZACION: NO SE COPIO NINGUNA TABLA"),
                           QStringLiteral(
                               "DATOS ACTUALIZADOS DESDE 127.0.0.2: 3 CLIENTES, 2 PRODUCTOS")}
            << QStringLiteral("DATOS ACTUALIZADOS: SE RECIBIERON 3 CLIENTES Y 2 PRODUCTOS "
                              "DESDE EL SERVIDOR 127.0.0.2")
            << QStringLiteral("CENTRAL UNO");
        QTest::newRow("servidor central inalcanzable")
            << QStringLiteral("127.0.0.9")
            << QStringList{uno, dos + QStringLiteral("127.0.0.9"),
                           QStringLiteral(
                               "ERROR: NO SE PUDO LEER EL SERVIDOR CENTRAL 127.0.0.9: ERROR 2002")}
            << QStringLiteral("NO SE ACTUALIZARON LOS DATOS: NO SE PUDO LEER EL SERVIDOR CENTRAL "
                              "127.0.0.9: ERROR 2002 (HY000): Can't connect to server on "
                              "'127.0.0.9'")
            << QStringLiteral("LOCAL UNO");
    }
    void ventanaDeLaActualizacion() {
        QFETCH(QString, central);
        QFETCH(QStringList, lineas);
        QFETCH(QString, resultado);
        QFETCH(QString, nombre);
        ConexionLocal.ejecutar(
            QStringLiteral("UPDATE sys_parametros SET par_valor='%1' WHERE par_id=200")
                .arg(central));
        // Modal, as the main menu opens it.
        auto* recepcion = new FrmRecepcionDatos;
        recepcion->setAttribute(Qt::WA_DeleteOnClose);
        recepcion->setWindowModality(Qt::ApplicationModal);
        recepcion->show();
        QVERIFY(QTest::qWaitForWindowExposed(recepcion));
        auto* boton = prueba::Control<QPushButton>(recepcion, QStringLiteral("cmdRecepciona"));
        QTest::mouseClick(boton, Qt::LeftButton);
        auto* ventana = prueba::Pantalla<FrmActualizacion>(QStringLiteral("frmActualizacion"));
        QVERIFY(ventana != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!ventana->enCurso(), 30000);
        QVERIFY(recepcion->isVisible() && boton->isEnabled());
        QVERIFY(guion.mensajes.isEmpty());
        // Both usable: the window closes while the receive screen is open, and stays
        // when the receive screen goes ("Salir").
        QTest::mouseClick(prueba::Control<QPushButton>(ventana, QStringLiteral("cmdCerrar")),
                          Qt::LeftButton);
        QVERIFY(!ventana->isVisible());
        QTest::mouseClick(boton, Qt::LeftButton);
        QVERIFY(ventana->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!ventana->enCurso(), 30000);
        QTest::mouseClick(prueba::Control<QPushButton>(recepcion, QStringLiteral("cmdSalir")),
                          Qt::LeftButton);
        QTRY_VERIFY(prueba::Pantalla(QStringLiteral("FrmRecepcionDatos")) == nullptr);
        QCOMPARE(prueba::Pantalla<FrmActualizacion>(QStringLiteral("frmActualizacion")), ventana);
        const QStringList vistas =
            prueba::Control<QPlainTextEdit>(ventana, QStringLiteral("txtLineas"))
                ->toPlainText()
                .split(u'\n');
        QCOMPARE(vistas.size(), lineas.size());
        for (qsizetype i = 0; i < lineas.size(); ++i)
            QVERIFY2(vistas[i].startsWith(lineas[i]), qPrintable(vistas[i]));
        const QString dicho =
            prueba::Control<QLabel>(ventana, QStringLiteral("lblResultado"))->text();
        QVERIFY2(dicho.startsWith(resultado), qPrintable(dicho));
        auto* avance = prueba::Control<QProgressBar>(ventana, QStringLiteral("pbAvance"));
        QCOMPARE(avance->value() == avance->maximum(), nombre == u"CENTRAL UNO");
        QCOMPARE(nombreCliente1(), nombre);
    }

    // While a refresh runs, "Recepciona Datos" shows its window again and starts
    // nothing; a refresh started by hand (or by the program of another user) meanwhile
    // refuses, saying why.  The window shows the step under way as it goes.
    void unaSolaActualizacionALaVez() {
        const qint64 desde = prueba::FinDelRegistro();
        prueba::VolcadoLento volcado;
        auto* recepcion = abrir<FrmRecepcionDatos>();
        auto* boton = prueba::Control<QPushButton>(recepcion, QStringLiteral("cmdRecepciona"));
        QTest::mouseClick(boton, Qt::LeftButton);
        auto* ventana = prueba::Pantalla<FrmActualizacion>(QStringLiteral("frmActualizacion"));
        QVERIFY(ventana != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(volcado.esperando(), 20000);
        auto* paso = prueba::Control<QLabel>(ventana, QStringLiteral("lblPaso"));
        QTRY_COMPARE(
            paso->text(),
            QStringLiteral("Paso 2 de 3: LEYENDO LOS DATOS DEL SERVIDOR CENTRAL 127.0.0.2"));
        auto* avance = prueba::Control<QProgressBar>(ventana, QStringLiteral("pbAvance"));
        QCOMPARE(avance->value(), 1);
        QCOMPARE(avance->maximum(), 3);
        auto* lineas = prueba::Control<QPlainTextEdit>(ventana, QStringLiteral("txtLineas"));
        const QString vistas = lineas->toPlainText();

        ventana->close();
        QTest::mouseClick(boton, Qt::LeftButton);
        QVERIFY(ventana->isVisible());
        QTest::qWait(500);
        QCOMPARE(lineas->toPlainText(), vistas);
        const prueba::Corrida aMano = actualizar();
        QCOMPARE(aMano.estado, 1);
        QCOMPARE(aMano.anotado,
                 QStringList{QStringLiteral("ERROR: YA HAY UNA ACTUALIZACION EN CURSO")});

        volcado.seguir();
        QTRY_VERIFY_WITH_TIMEOUT(!ventana->enCurso(), 30000);
        QCOMPARE(prueba::AnotadoDesde(desde),
                 (QStringList{QStringLiteral("ERROR: YA HAY UNA ACTUALIZACION EN CURSO"),
                              QStringLiteral(
                                  "DATOS ACTUALIZADOS DESDE 127.0.0.2: 3 CLIENTES, 2 PRODUCTOS")}));
        QCOMPARE(paso->text(), QStringLiteral("Actualizacion terminada"));
    }

    // Without its batch file the receive screen says so.
    void recepcionSinElArchivo() {
        QTemporaryDir otra;
        EstablecerCarpetaPrograma(otra.path());
        FrmRecepcionDatos recepcion;
        prueba::Control<QPushButton>(&recepcion, QStringLiteral("cmdRecepciona"))->click();
        EstablecerCarpetaPrograma(QString());
        QCOMPARE(guion.mensajes.size(), 1);
        QCOMPARE(guion.mensajes[0].texto, QStringLiteral("NO SE PUDO INICIAR LA RECEPCION DE "
                                                         "DATOS !!!\r") +
                                              otra.path() +
                                              QStringLiteral("/Extras/BackUP/Actualiza.bat"));
        QVERIFY(prueba::Pantalla(QStringLiteral("frmActualizacion")) == nullptr);
    }

    void archivoDeActualizacionReemplazaLosMaestros() {
        const prueba::Corrida corrida = actualizar();
        QCOMPARE(corrida.estado, 0);
        QCOMPARE(corrida.anotado,
                 QStringList{QStringLiteral(
                     "DATOS ACTUALIZADOS DESDE 127.0.0.2: 3 CLIENTES, 2 PRODUCTOS")});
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

    // A table that changed neither at the warehouse nor here since the last refresh is
    // not copied again; one that changed on either side is, alone.
    void soloSeCopiaLoQueCambio() {
        const auto copiadas = [](const prueba::Corrida& c) {
            if (c.estado != 0)
                return QStringLiteral("ESTADO %1: ").arg(c.estado) + c.error;
            const QStringList dichas = c.salida.filter(QStringLiteral("TABLAS QUE CAMBIARON: "));
            return dichas.isEmpty() ? QString() : dichas.first().section(u':', 1).trimmed();
        };
        QCOMPARE(copiadas(actualizar()),
                 QStringLiteral("mae_clientes, mae_productos, mae_lista_precios, "
                                "mae_lista_precios_mov, sys_formas_pago, sys_formas_pago_detalle"));
        const prueba::Corrida nada = actualizar();
        QCOMPARE(copiadas(nada), QString());
        QVERIFY(nada.salida.contains(QStringLiteral(
            "SIN CAMBIOS EN BODEGA NI AQUI DESDE LA ULTIMA ACTUALIZACION: NO SE COPIO NINGUNA "
            "TABLA")));
        QCOMPARE(nada.anotado, QStringList{QStringLiteral(
                                   "DATOS ACTUALIZADOS DESDE 127.0.0.2: 3 CLIENTES, 2 PRODUCTOS")});
        // A price changed at the warehouse: that list alone.
        prueba::ConectarServidor();
        const auto cerrar = qScopeGuard([] { ConexionServidor.cerrar(); });
        ConexionServidor.ejecutar(QStringLiteral(
            "UPDATE mae_lista_precios_mov SET lpm_precio=lpm_precio+1 WHERE pro_codigo_plu=1001"));
        QCOMPARE(copiadas(actualizar()), QStringLiteral("mae_lista_precios_mov"));
        QCOMPARE(entero(ConexionLocal,
                        "SELECT lpm_precio FROM mae_lista_precios_mov WHERE pro_codigo_plu=1001"),
                 1401);
        // A customer changed here: the warehouse's customers are copied back.
        ConexionLocal.ejecutar(
            QStringLiteral("UPDATE mae_clientes SET cli_direccion='OTRA' WHERE cli_id=1"));
        QCOMPARE(copiadas(actualizar()), QStringLiteral("mae_clientes"));
        QCOMPARE(ConexionLocal
                     .consultar(
                         QStringLiteral("SELECT cli_direccion FROM mae_clientes WHERE cli_id=1"))[0]
                     .texto(),
                 QStringLiteral("O'HIGGINS 1"));
        QCOMPARE(copiadas(actualizar()), QString());
    }

    void archivoSinServidorCentralNoTocaNada() {
        ConexionLocal.ejecutar(
            QStringLiteral("UPDATE sys_parametros SET par_valor='127.0.0.9' WHERE par_id=200"));
        const prueba::Corrida corrida = actualizar();
        QCOMPARE(corrida.estado, 1);
        QCOMPARE(corrida.anotado.size(), 1);
        QVERIFY2(corrida.anotado[0].startsWith(
                     QStringLiteral("ERROR: NO SE PUDO LEER EL SERVIDOR CENTRAL 127.0.0.9: ")),
                 qPrintable(corrida.anotado[0]));
        QVERIFY2(
            corrida.anotado[0].contains(QStringLiteral("Can't connect to server on '127.0.0.9'")),
            qPrintable(corrida.anotado[0]));
        QCOMPARE(nombreCliente1(), QStringLiteral("LOCAL UNO"));
    }

    // A workstation without a key of its own at the warehouse (parameter 204 empty) is
    // told so, and what to do, by the refresh and by the send, which try no shared
    // account: nothing is read, the local data stays as it is.
    void sinClavePropiaParaBodega() {
        ConexionLocal.ejecutar(QStringLiteral("DELETE FROM sys_parametros WHERE par_id=204"));
        const prueba::Corrida corrida = actualizar();
        QCOMPARE(corrida.estado, 1);
        QCOMPARE(corrida.anotado, QStringList{QStringLiteral("ERROR: ") + MensajeSinClaveBodega});
        QCOMPARE(nombreCliente1(), QStringLiteral("LOCAL UNO"));
        ArchivoCuentaBodega.clear();
        NVEEnvioDatos envio;
        QVERIFY(!envio.conectado());
        QVERIFY2(guion.mensajes.last().texto.contains(MensajeSinClaveBodega),
                 qPrintable(guion.mensajes.last().texto));
    }

    // Parameter 200 with the nodes of a cluster: the script begins at the position given
    // by the workstation number (modulo the number of addresses, counted from 0), goes
    // round the list, logs every node it passes over with its reason and reads from the
    // first that answers; with none answering it fails and the local data stays.  Only
    // 127.0.0.2 answers here.
    void archivoConVariasDirecciones_data() {
        QTest::addColumn<QString>("direcciones");
        QTest::addColumn<QString>("estacion"); // parameter 300; empty: not there
        QTest::addColumn<int>("estado");
        QTest::addColumn<QStringList>("anotado"); // the lines the run adds, up to their reason
        const QString aviso = QStringLiteral("AVISO: NO SE PUDO LEER EL SERVIDOR CENTRAL %1: ");
        const QString leido =
            QStringLiteral("DATOS ACTUALIZADOS DESDE 127.0.0.2: 3 CLIENTES, 2 PRODUCTOS");
        QTest::newRow("la primera no responde")
            << QStringLiteral("127.0.0.9,127.0.0.2") << QStringLiteral("4") << 0
            << QStringList{aviso.arg(QStringLiteral("127.0.0.9")), leido};
        QTest::newRow("la estacion comienza en su posicion")
            << QStringLiteral("127.0.0.9,127.0.0.2") << QStringLiteral("3") << 0
            << QStringList{leido};
        QTest::newRow("da la vuelta a la lista")
            << QStringLiteral("127.0.0.2,127.0.0.9,127.0.0.3") << QStringLiteral("7") << 0
            << QStringList{aviso.arg(QStringLiteral("127.0.0.9")),
                           aviso.arg(QStringLiteral("127.0.0.3")), leido};
        QTest::newRow("sin numero de estacion, con espacios")
            << QStringLiteral(" 127.0.0.9 , 127.0.0.2 ,") << QString() << 0
            << QStringList{aviso.arg(QStringLiteral("127.0.0.9")), leido};
        QTest::newRow("ninguna responde")
            << QStringLiteral("127.0.0.9,127.0.0.3") << QStringLiteral("3") << 1
            << QStringList{aviso.arg(QStringLiteral("127.0.0.3")),
                           aviso.arg(QStringLiteral("127.0.0.9")),
                           QStringLiteral("ERROR: NO SE PUDO LEER NINGUNO DE LOS SERVIDORES "
                                          "CENTRALES (127.0.0.3,127.0.0.9)")};
    }
    void archivoConVariasDirecciones() {
        QFETCH(QString, direcciones);
        QFETCH(QString, estacion);
        QFETCH(int, estado);
        QFETCH(QStringList, anotado);
        ConexionLocal.ejecutar(QStringLiteral("UPDATE sys_parametros SET par_valor='%1' WHERE "
                                              "par_id=200")
                                   .arg(direcciones));
        if (!estacion.isEmpty())
            ConexionLocal.ejecutar(
                QStringLiteral("INSERT INTO sys_parametros (par_id,par_valor) VALUES (300,'%1')")
                    .arg(estacion));
        const prueba::Corrida corrida = actualizar();
        QCOMPARE(corrida.estado, estado);
        QCOMPARE(corrida.anotado.size(), anotado.size());
        for (qsizetype i = 0; i < anotado.size(); ++i) {
            const QString& linea = corrida.anotado[i];
            QVERIFY2(linea.startsWith(anotado[i]), qPrintable(linea));
            if (linea.startsWith(QStringLiteral("AVISO: ")))
                QVERIFY2(linea.contains(QStringLiteral("Can't connect to server on '")),
                         qPrintable(linea));
        }
        QCOMPARE(nombreCliente1(),
                 estado == 0 ? QStringLiteral("CENTRAL UNO") : QStringLiteral("LOCAL UNO"));
        QCOMPARE(entero(ConexionLocal, "SELECT count(*) FROM mae_clientes"), estado == 0 ? 3 : 2);
    }

    // The order in which a workstation tries the central addresses is one rule, the
    // program's and the refresh script's: every case runs against both, from the same
    // parameters 200 and 300.  No address here answers, so the script tries, and logs,
    // each one in its order.
    void ordenDeLosNodosIgualEnProgramaYArchivo_data() {
        QTest::addColumn<QString>("parametro");
        QTest::addColumn<QString>("estacion"); // parameter 300 as stored; empty: not there
        QTest::addColumn<QStringList>("nodos");
        const QString tres = QStringLiteral("127.0.0.7,127.0.0.8,127.0.0.9");
        const QString a = QStringLiteral("127.0.0.7"), b = QStringLiteral("127.0.0.8"),
                      c = QStringLiteral("127.0.0.9");
        QTest::newRow("una direccion") << a << QStringLiteral("7") << QStringList{a};
        QTest::newRow("sin estacion") << tres << QString() << QStringList{a, b, c};
        QTest::newRow("estacion 0") << tres << QStringLiteral("0") << QStringList{a, b, c};
        QTest::newRow("estacion 1") << tres << QStringLiteral("1") << QStringList{b, c, a};
        QTest::newRow("estacion 2") << tres << QStringLiteral("2") << QStringList{c, a, b};
        QTest::newRow("estacion 3") << tres << QStringLiteral("3") << QStringList{a, b, c};
        QTest::newRow("estacion 14") << tres << QStringLiteral("14") << QStringList{c, a, b};
        QTest::newRow("estacion 04") << tres << QStringLiteral("04") << QStringList{b, c, a};
        QTest::newRow("numero negativo") << tres << QStringLiteral("-1") << QStringList{c, a, b};
        QTest::newRow("negativo de una vuelta")
            << tres << QStringLiteral("-4") << QStringList{c, a, b};
        QTest::newRow("blancos y vacias") << QStringLiteral(" 127.0.0.7 , ,127.0.0.8,")
                                          << QStringLiteral("1") << QStringList{b, a};
        QTest::newRow("blancos sin comas")
            << QStringLiteral("127.0.0.7 127.0.0.8") << QStringLiteral("1")
            << QStringList{QStringLiteral("127.0.0.7 127.0.0.8")};
        QTest::newRow("sin direccion")
            << QString() << QStringLiteral("1") << QStringList{QString()};
        QTest::newRow("solo comas")
            << QStringLiteral(" , ,") << QStringLiteral("1") << QStringList{QString()};
    }
    void ordenDeLosNodosIgualEnProgramaYArchivo() {
        QFETCH(QString, parametro);
        QFETCH(QString, estacion);
        QFETCH(QStringList, nodos);
        ConexionLocal.ejecutar(QStringLiteral("UPDATE sys_parametros SET par_valor='%1' WHERE "
                                              "par_id=200")
                                   .arg(parametro));
        NumeroWorkstation = 0;
        if (!estacion.isEmpty())
            ConexionLocal.ejecutar(
                QStringLiteral("INSERT INTO sys_parametros (par_id,par_valor) VALUES (300,'%1')")
                    .arg(estacion));
        CargarParametros();
        QCOMPARE(NodosCentrales(IpServidorCentral, NumeroWorkstation), nodos);

        const prueba::Corrida corrida = actualizar();
        QCOMPARE(corrida.estado, 1);
        if (nodos == QStringList{QString()}) {
            QCOMPARE(corrida.anotado,
                     QStringList{QStringLiteral("ERROR: NO ESTA DEFINIDA LA DIRECCION DEL SERVIDOR "
                                                "CENTRAL (PARAMETRO 200)")});
            return;
        }
        static const QRegularExpression intento(
            QStringLiteral("^(?:AVISO|ERROR): NO SE PUDO LEER EL SERVIDOR CENTRAL (.*?): "));
        QStringList probados;
        for (const QString& linea : corrida.anotado)
            if (const auto m = intento.match(linea); m.hasMatch())
                probados << m.captured(1);
        QCOMPARE(probados, nodos);
        if (nodos.size() > 1)
            QCOMPARE(
                corrida.anotado.last(),
                QStringLiteral("ERROR: NO SE PUDO LEER NINGUNO DE LOS SERVIDORES CENTRALES (") +
                    nodos.join(u',') + u')');
    }

    // Every run leaves its outcome in the log, each failure with its reason, the
    // earliest ones included, and only a refresh ends with status 0.  The log goes
    // beside the script, or to the user's state folder when it cannot be written
    // there.
    void archivoDeActualizacionSiempreAnota_data() {
        QTest::addColumn<Caso>("caso");
        QTest::addColumn<int>("estado");
        QTest::addColumn<Registro>("registro");
        QTest::addColumn<QString>("anotado"); // the line the run adds, up to its reason
        QTest::addColumn<QString>("motivo");  // the reason it gives
        const QString sinBase = QStringLiteral("ERROR: NO SE PUDO LEER LA BASE LOCAL "
                                               "db_nota_venta_kelt: ");
        const QString sinConexion = QStringLiteral("Can't connect to server on '127.0.0.1'");
        QTest::newRow("sin el cliente mariadb")
            << Caso::SinCliente << 1 << Registro::Junto
            << QStringLiteral("ERROR: NO SE ENCONTRO EL PROGRAMA mariadb (CLIENTE DE MARIADB) EN "
                              "ESTE EQUIPO")
            << QString();
        QTest::newRow("base local inalcanzable")
            << Caso::SinRed << 1 << Registro::Junto << sinBase << sinConexion;
        QTest::newRow("instalado donde el usuario no escribe, base local inalcanzable")
            << Caso::InstaladoSinRed << 1 << Registro::DelUsuario << sinBase << sinConexion;
        QTest::newRow("registro de otro usuario junto al archivo")
            << Caso::RegistroAjeno << 0 << Registro::DelUsuario
            << QStringLiteral("DATOS ACTUALIZADOS DESDE 127.0.0.2: 3 CLIENTES, 2 PRODUCTOS")
            << QString();
        QTest::newRow("ningun lugar para el registro")
            << Caso::SinLugarParaRegistro << 1 << Registro::Ninguno
            << QStringLiteral("ERROR: NO SE PUEDE ESCRIBIR EL REGISTRO EN ") << QString();
    }
    void archivoDeActualizacionSiempreAnota() {
        QFETCH(Caso, caso);
        QFETCH(int, estado);
        QFETCH(Registro, registro);
        QFETCH(QString, anotado);
        QFETCH(QString, motivo);
        if (::geteuid() != 0)
            QSKIP("another user and another network need root");

        // The script installed under a folder of its own; the user's home beside it.
        QTemporaryDir raiz;
        QVERIFY(raiz.isValid());
        QVERIFY(QFile::setPermissions(
            raiz.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                             QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        const QString carpeta = raiz.filePath(QStringLiteral("Extras/BackUP"));
        const QString casa = raiz.filePath(QStringLiteral("casa"));
        QVERIFY(QDir().mkpath(carpeta) && QDir().mkpath(casa));
        const QString script = carpeta + QStringLiteral("/Actualiza.bat");
        QVERIFY(QFile::copy(CarpetaPrograma() + QStringLiteral("/Extras/BackUP/Actualiza.bat"),
                            script));
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.remove(QStringLiteral("XDG_STATE_HOME"));
        entorno.insert(QStringLiteral("HOME"), casa);
        const QStringList sinRed{QStringLiteral("unshare"), QStringLiteral("--net")};
        const QStringList otroUsuario = comoOtroUsuario();
        const auto deOtroUsuario = [](const QString& ruta) {
            return ::chown(QFile::encodeName(ruta).constData(), kOtroUsuario, kOtroUsuario) == 0;
        };
        QStringList antes;
        switch (caso) {
        case Caso::SinCliente: {
            // The machine's programs, all but the MariaDB clients.
            const QString programas = raiz.filePath(QStringLiteral("bin"));
            QVERIFY(QDir().mkpath(programas));
            for (const QString& ruta : entorno.value(QStringLiteral("PATH")).split(u':')) {
                for (const QFileInfo& programa : QDir(ruta).entryInfoList(QDir::Files)) {
                    const QString nombre = programa.fileName();
                    if (!nombre.startsWith(QStringLiteral("mariadb")) &&
                        !nombre.startsWith(QStringLiteral("mysql")))
                        QFile::link(programa.absoluteFilePath(), programas + u'/' + nombre);
                }
            }
            entorno.insert(QStringLiteral("PATH"), programas);
            break;
        }
        case Caso::SinRed:
            antes = sinRed;
            break;
        case Caso::InstaladoSinRed:
            QVERIFY(deOtroUsuario(casa));
            antes = sinRed + otroUsuario;
            break;
        case Caso::RegistroAjeno: {
            QFile ajeno(carpeta + QStringLiteral("/actualiza.log"));
            QVERIFY(ajeno.open(QIODevice::WriteOnly));
            ajeno.write("2026-12-01 09:00:00 DATOS ACTUALIZADOS DESDE 127.0.0.2\n");
            ajeno.close();
            QVERIFY(deOtroUsuario(carpeta) && deOtroUsuario(casa));
            antes = otroUsuario;
            break;
        }
        case Caso::SinLugarParaRegistro:
            antes = otroUsuario;
            break;
        }

        const QString junto = carpeta + QStringLiteral("/actualiza.log");
        const QString delUsuario = casa + QStringLiteral("/.local/state/corvella/actualiza.log");
        const QString archivoRegistro = registro == Registro::Junto ? junto : delUsuario;
        const qint64 juntoAntes = QFileInfo(junto).size();
        const prueba::Corrida corrida = prueba::Correr(script, archivoRegistro, antes, entorno);

        QCOMPARE(corrida.estado, estado);
        if (registro == Registro::Ninguno) {
            QVERIFY2(corrida.error.startsWith(anotado), qPrintable(corrida.error));
        } else if (motivo.isEmpty()) {
            QCOMPARE(corrida.anotado, QStringList{anotado});
        } else {
            QCOMPARE(corrida.anotado.size(), 1);
            QVERIFY2(corrida.anotado[0].startsWith(anotado) && corrida.anotado[0].contains(motivo),
                     qPrintable(corrida.anotado[0]));
        }
        if (registro != Registro::Junto)
            QCOMPARE(QFileInfo(junto).size(), juntoAntes); // nothing written beside the script
        QCOMPARE(nombreCliente1(),
                 estado == 0 ? QStringLiteral("CENTRAL UNO") : QStringLiteral("LOCAL UNO"));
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

    // A send that fails says so in Spanish; the error log keeps the statement.
    void envioQueFallaLoDiceYAnotaLaSentencia() {
        NVEEnvioDatos envio;
        ConexionServidor.ejecutar(QStringLiteral("DROP TABLE nve_nota_venta_mov"));
        // The central table back for the tests that follow, however this one ends.
        const auto reponer = qScopeGuard([] {
            ConexionServidor.cerrar();
            prueba::ConectarServidor();
            ConexionServidor.ejecutar(QStringLiteral(
                "CREATE TABLE nve_nota_venta_mov (nve_id INT NOT NULL, pro_codigo_plu INT NOT NULL, "
                "pro_descripcion "
                "VARCHAR(100) NOT NULL DEFAULT '', pro_stock DECIMAL(14,2) NOT NULL DEFAULT 0, "
                "nvm_plista DECIMAL(14,2) NOT "
                "NULL DEFAULT 0, nvm_cantidad DECIMAL(14,2) NOT NULL DEFAULT 0, nvm_descuento "
                "DECIMAL(6,2) NOT NULL DEFAULT 0,"
                " nvm_total DECIMAL(14,0) NOT NULL DEFAULT 0, wst_id SMALLINT NOT NULL DEFAULT 0, "
                "nvm_id BIGINT NOT NULL AUTO_INCREMENT, PRIMARY KEY (nvm_id), KEY "
                "nota_estacion (nve_id, "
                "wst_id)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci"));
        });
        Lista* pendientes = prueba::Control<Lista>(&envio, QStringLiteral("LvNotasVentas"));
        pendientes->marcarTodas(true);
        envio.enviar();
        QCOMPARE(guion.mensajes.last().texto,
                 QStringLiteral("ERROR DE GRABACION !!!\rLA BASE DE DATOS RECHAZO LA OPERACION "
                                "(ERROR 1146); AVISE AL ADMINISTRADOR\rSE GENERO REGISTRO DE "
                                "ERROR AUTOMATICAMENTE"));
        QVERIFY(ConexionLocal
                    .consultar(QStringLiteral("SELECT err_descripcion FROM sys_error"))[0]
                    .texto()
                    .endsWith(QStringLiteral(
                        " | SQL: INSERT INTO nve_nota_venta_mov (nve_id,pro_codigo_plu,"
                        "pro_descripcion,pro_stock,nvm_plista,nvm_cantidad,nvm_descuento,nvm_total,"
                        "wst_id) VALUES (5,1001,VIEJO,10,100,1,0,100,3)")));
        QCOMPARE(pendientes->filas(), 2); // not refilled
        QCOMPARE(entero(ConexionLocal, "SELECT count(*) FROM nve_nota_venta WHERE nve_estado='ED'"),
                 2);
        QCOMPARE(entero(ConexionServidor, "SELECT count(*) FROM nve_nota_venta"), 0);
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
        QVERIFY(GrabarCliente(nuevo, IdCliente::Nuevo, QDate(2026, 12, 1)).grabado);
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
