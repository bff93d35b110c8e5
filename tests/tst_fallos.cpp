// A query refused while a screen opens is said once, by that screen, and the program
// goes on; what a screen still lets out of an event handler, the event loop's last
// guard says and the program goes on too.
#include "basedatos.h"
#include "data/acceso.h"
#include "data/parametros.h"
#include "data/sesion.h"
#include "entornoguion.h"
#include "exchange/nveenviodatos.h"
#include "lists/lista.h"
#include "notas.h"
#include "pantallas.h"
#include "parametric/metadatos.h"
#include "parametric/sysnuevo.h"
#include "parametric/sysvisor.h"
#include "sales/notasenvisor.h"
#include "sales/notaventa.h"
#include "ui/aplicacion.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {
const QStringList fixture =
    QStringList{
        u"INSERT INTO mae_clientes (cli_id,cli_rut,cli_nombre,cli_activo) VALUES "
        u"(1,'76345120-8','COMERCIAL LOS ANDES','1')"_s,
        u"INSERT INTO mae_productos (pro_codigo_plu,pro_nombre_producto,pro_precio_fiscal,"
        u"pro_activo,pro_entradas_bodega) VALUES (1002,'ARROZ GRADO 1',1390,1,10)"_s,
        u"INSERT INTO nve_nota_venta (nve_id,wst_id,nve_fecha,nve_hora,ven_id,cli_id,nve_estado,"
        u"nve_total,nve_enviado,nve_observacion,nve_dia) VALUES "
        u"(7,3,'2026-01-05','09:00:00',1,1,'ED',4170,'NO','','JUEVES')"_s,
        u"INSERT INTO nve_nota_venta_mov VALUES (7,1002,'ARROZ GRADO 1',5,1390,3,0,4170,3)"_s} +
    prueba::VisorDeNotas();

// How the screen is reached.
enum class Camino {
    OpcionesDesdeLaNota,  // F8 in the sales-note editor
    OpcionesDesdeLaLista, // F8 in the list of notes
    VerFicha,             // "Ver Ficha" on a ticked note of the list
    AyudaDeClientes,      // F2 in the editor's customer id
    FichaDelCliente,      // a customer picked from that lookup
    Busqueda,             // "Buscar" in the list of notes
    ListaDeNotas,         // the list of notes itself
    FichaDeRegistro,      // the generic record editor
    Envio,                // the send screen
};

// A screen that lets a failure out of its key handler.
class PantallaQueFalla : public QWidget {
public:
    bool comun = false; // a std::exception instead of a Fallo

protected:
    void keyPressEvent(QKeyEvent*) override {
        if (comun)
            throw std::runtime_error("fallo de prueba");
        throw Fallo(1234, u"FALLO DE PRUEBA"_s);
    }
};
} // namespace

Q_DECLARE_METATYPE(Camino)

class TstFallos : public QObject {
    Q_OBJECT
    EntornoGuion guion;

    QStringList textos() const { return guion.textos(); }

private Q_SLOTS:
    void initTestCase() {
        EstablecerEntorno(&guion);
        prueba::ConectarLocal();
        RegistrarNotasEnVisor();
    }
    void init() {
        prueba::ConectarLocal();
        prueba::Restablecer(ConexionLocal, fixture);
        guion.reiniciar();
        TituloSistema = u"CORVELLA PRUEBA"_s;
        UsuarioActual = u"jperez"_s;
        NumeroWorkstation = 3;
        IdVendedor = 1;
        IpServidorCentral = u"127.0.0.2"_s;
        AyudaProductosAbierta = false;
        BusquedaActiva = false;
    }
    void cleanup() {
        EstablecerInterceptor({});
        prueba::CerrarPantallas();
    }

    void consultaRechazadaAlAbrirSeDiceUnaVez_data() {
        QTest::addColumn<Camino>("camino");
        QTest::addColumn<QString>("rechazada"); // the start of the refused statement
        QTest::addColumn<QString>("mensaje");   // the start of the one message
        QTest::addColumn<QString>("abierta");   // a screen that opens all the same
        const QString consulta = u"NO SE PUEDE REALIZAR ESTA CONSULTA AL SERVIDOR"_s;
        const QString registro = u"SE PRODUJO EL SIGUIENTE ERROR !!!"_s;
        const QString opciones = u"SELECT par_id,par_valor FROM sys_parametros"_s;
        QTest::newRow("opciones de impresion, F8 en la nota")
            << Camino::OpcionesDesdeLaNota << opciones << consulta << QString();
        QTest::newRow("opciones de impresion, F8 en la lista")
            << Camino::OpcionesDesdeLaLista << opciones << consulta << QString();
        QTest::newRow("nota de venta, Ver Ficha")
            << Camino::VerFicha << u"SELECT a.cli_id"_s << consulta << QString();
        QTest::newRow("ayuda de clientes, F2")
            << Camino::AyudaDeClientes << u"SELECT cli_id,cli_rut,cli_nombre,cli_direccion"_s
            << consulta << QString();
        QTest::newRow("ficha del cliente")
            << Camino::FichaDelCliente << u"select* from mae_clientes"_s << consulta
            << u"frmFichaCliente"_s;
        QTest::newRow("busqueda") << Camino::Busqueda << u"SELECT tpa_tabla_origen"_s << consulta
                                  << u"SysBuscar"_s;
        QTest::newRow("lista de notas")
            << Camino::ListaDeNotas << u"SELECT tpa_titulo"_s << registro << QString();
        QTest::newRow("ficha de un registro")
            << Camino::FichaDeRegistro << u"SELECT tpm_nombre_campo"_s << registro << QString();
        // The pending notes and the annulments both start so: a lost connection.
        QTest::newRow("envio") << Camino::Envio << u"SELECT nve_id,"_s << consulta << QString();
    }
    void consultaRechazadaAlAbrirSeDiceUnaVez() {
        QFETCH(Camino, camino);
        QFETCH(QString, rechazada);
        QFETCH(QString, mensaje);
        QFETCH(QString, abierta);

        // Whatever opens modally is looked at and closed, so that nothing waits: the
        // customer lookup gets its first row picked.
        QStringList cerradas;
        QTimer vigia;
        connect(&vigia, &QTimer::timeout, this, [&] {
            if (auto* ayuda = prueba::Pantalla(u"frmAyuda"_s)) {
                auto* grilla = prueba::Control<Lista>(ayuda, u"DGAyuda"_s);
                grilla->setFocus();
                QTest::keyClick(grilla, Qt::Key_Return);
                return;
            }
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                modal && modal->isVisible()) {
                cerradas << modal->objectName();
                modal->reject();
            }
        });

        // The screen the salesperson acts on, opened before anything is refused.
        std::unique_ptr<SysVisor> visor;
        QWidget* desde = nullptr;
        if (camino == Camino::OpcionesDesdeLaNota || camino == Camino::AyudaDeClientes ||
            camino == Camino::FichaDelCliente) {
            desde = prueba::AbrirNota(7);
        } else if (camino == Camino::OpcionesDesdeLaLista || camino == Camino::VerFicha ||
                   camino == Camino::Busqueda) {
            IdTablaParametrica = 10;
            visor = std::make_unique<SysVisor>();
            visor->show();
            QApplication::setActiveWindow(visor.get());
            QVERIFY(QTest::qWaitForWindowActive(visor.get()));
            prueba::Control<Lista>(visor.get(), u"LvGrilla"_s)->setMarcada(0, true);
            desde = visor.get();
        }
        QVERIFY(guion.mensajes.isEmpty());

        EstablecerInterceptor([&](const Conexion&, const QString& sentencia) {
            if (sentencia.startsWith(rechazada))
                throw Fallo(2013, u"Lost connection to server during query"_s, u"HY000"_s);
        });
        vigia.start(20);
        std::unique_ptr<QWidget> abiertaAqui;
        switch (camino) {
        case Camino::OpcionesDesdeLaNota:
        case Camino::OpcionesDesdeLaLista:
            QTest::keyClick(desde, Qt::Key_F8);
            break;
        case Camino::VerFicha:
            prueba::Control<QPushButton>(desde, u"cmdFicha"_s)->click();
            break;
        case Camino::AyudaDeClientes:
        case Camino::FichaDelCliente:
            prueba::Control<QLineEdit>(desde, u"txtID"_s)->setFocus();
            QTest::keyClick(prueba::Control<QLineEdit>(desde, u"txtID"_s), Qt::Key_F2);
            break;
        case Camino::Busqueda:
            prueba::Control<QPushButton>(desde, u"cmdBuscar"_s)->click();
            break;
        case Camino::ListaDeNotas:
            IdTablaParametrica = 10;
            abiertaAqui = std::make_unique<SysVisor>();
            break;
        case Camino::FichaDeRegistro:
            IdTablaParametrica = 10;
            ModoNuevo = false;
            abiertaAqui =
                std::make_unique<SysNuevo>(u"nve_nota_venta"_s, u"nve_id=7"_s, u"Notas de Venta"_s);
            abiertaAqui->show();
            QTest::qWait(300); // the record is loaded by a timer once shown
            break;
        case Camino::Envio:
            abiertaAqui = std::make_unique<NVEEnvioDatos>();
            break;
        }
        // Whatever was queued by the screens runs.
        QTest::qWait(100);
        vigia.stop();
        EstablecerInterceptor({});

        QCOMPARE(textos().size(), 1);
        QVERIFY2(textos()[0].startsWith(mensaje), qPrintable(textos()[0]));
        QCOMPARE(cerradas, abierta.isEmpty() ? QStringList{} : QStringList{abierta});
        // The program goes on: the screen acted on is there, and works.
        if (desde) {
            QVERIFY(desde->isVisible());
            guion.reiniciar();
            if (auto* nota = qobject_cast<NVENotaVenta*>(desde)) {
                QTest::keyClick(nota, Qt::Key_F4);
                QVERIFY(textos().isEmpty());
                QVERIFY(!nota->isVisible()); // saved and closed
            } else {
                prueba::Control<QPushButton>(desde, u"cmdActualizar"_s)->click();
                QVERIFY(textos().isEmpty());
                QCOMPARE(prueba::Control<Lista>(desde, u"LvGrilla"_s)->filas(), 1);
            }
        }
    }

    // What a handler still lets out is caught where the event was delivered: said once,
    // in Spanish, written to the error log, and the program goes on.
    void ultimaGuardiaDelBucleDeEventos_data() {
        QTest::addColumn<bool>("comun");
        QTest::addColumn<QString>("descripcion");
        QTest::addColumn<qint64>("numero");
        QTest::newRow("fallo de la base") << false << u"FALLO DE PRUEBA"_s << qint64(1234);
        QTest::newRow("otra excepcion") << true << u"fallo de prueba"_s << qint64(0);
    }
    void ultimaGuardiaDelBucleDeEventos() {
        QFETCH(bool, comun);
        QFETCH(QString, descripcion);
        QFETCH(qint64, numero);
        PantallaQueFalla pantalla;
        pantalla.setObjectName(u"PantallaQueFalla"_s);
        pantalla.comun = comun;
        pantalla.show();
        QApplication::setActiveWindow(&pantalla);
        QVERIFY(QTest::qWaitForWindowActive(&pantalla));
        const QString visto = u"SE PRODUJO UN ERROR NO CONTROLADO !!!\rPANTALLA: PantallaQueFalla\r"
                              u"DESCRIPCION: "_s +
                              descripcion + u"\rNUMERO: "_s + QString::number(numero) +
                              u"\rSE GENERO REGISTRO DE ERROR AUTOMATICAMENTE"_s;
        QTest::keyClick(&pantalla, Qt::Key_A);
        QCOMPARE(textos(), QStringList{visto});
        QTest::keyClick(&pantalla, Qt::Key_B);
        QCOMPARE(textos(), (QStringList{visto, visto}));
        QVERIFY(pantalla.isVisible());
        const RecordSet error = ConexionLocal.consultar(
            u"SELECT DISTINCT err_formulario,err_numero,err_descripcion FROM sys_error"_s);
        QCOMPARE(error.cantidad(), 1);
        QCOMPARE(error[0].texto(), u"PantallaQueFalla"_s);
        QCOMPARE(error[1].entero(), numero);
        QCOMPARE(error[2].texto(), descripcion);
    }
};

// The program's own application object, with its guard.
int main(int argc, char** argv) {
    Aplicacion aplicacion(argc, argv);
    TstFallos prueba;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&prueba, argc, argv);
}
#include "tst_fallos.moc"
