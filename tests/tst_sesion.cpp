// Login, main menu and error log against the real local server.
#include "app/frmmenugeneral.h"
#include "app/frmpassword.h"
#include "basedatos.h"
#include "data/acceso.h"
#include "data/parametros.h"
#include "data/sesion.h"
#include "entornoguion.h"
#include "pantallas.h"
#include "platform/entorno.h"
#include "ui/fallos.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {
const QString usuarios = QStringLiteral(
    "INSERT INTO mae_usuarios (usu_nusuario,usu_password,usu_nombre,ven_id,usu_su,usu_activo) "
    "VALUES "
    "('jperez','pera123','JUAN PÉREZ',1,'NO',1),('cdiaz','admin2026','CAROLINA DÍAZ',2,'SI',1),"
    "('bodega','bodega1','BODEGA',0,'NO',1),('mrojas','rojas99','MARÍA ROJAS',3,'NO',0),"
    "('o''hara','x\\\\y','SEAN O''HARA',4,'NO',1)");
const QString claveInvalida = QStringLiteral("La contaseña ingresada no es valida");
} // namespace

class TstSesion : public QObject {
    Q_OBJECT
    EntornoGuion guion;
    FrmPassWORd* login = nullptr;

    void abrirLogin() {
        login = new FrmPassWORd;
        login->setAttribute(Qt::WA_DeleteOnClose);
        login->show();
        QApplication::setActiveWindow(login);
        QVERIFY(QTest::qWaitForWindowActive(login));
    }
    // Types a user and a password the way a salesperson does: Enter after each.
    void ingresar(const QString& usuario, const QString& clave) {
        auto* txtuser = prueba::Control<QLineEdit>(login, QStringLiteral("txtuser"));
        auto* TxtPas = prueba::Control<QLineEdit>(login, QStringLiteral("TxtPas"));
        txtuser->setFocus();
        txtuser->selectAll();
        QTest::keyClicks(txtuser, usuario);
        QTest::keyClick(txtuser, Qt::Key_Return);
        QVERIFY(TxtPas->hasFocus());
        QTest::keyClicks(TxtPas, clave);
        QTest::keyClick(TxtPas, Qt::Key_Return);
    }
    frmMenuGeneral* menu() {
        return prueba::Pantalla<frmMenuGeneral>(QStringLiteral("frmMenuGeneral"));
    }

private Q_SLOTS:
    void initTestCase() {
        EstablecerEntorno(&guion);
        prueba::ConectarLocal();
    }
    void init() {
        prueba::ConectarLocal();
        prueba::Restablecer(ConexionLocal, {usuarios});
        guion.reiniciar();
        TituloSistema = QStringLiteral("CORVELLA PRUEBA");
        NumeroWorkstation = 3;
        UsuarioActual.clear();
        NombreUsuario.clear();
        IdVendedor = 0;
        EsSuperUsuario = false;
        NombrePC.clear();
    }
    void cleanup() { prueba::CerrarPantallas(); }

    void mayusculasCoincidenYLlenanLaSesion() {
        abrirLogin();
        QCOMPARE(NombrePC, guion.host);
        QCOMPARE(login->windowTitle(), QStringLiteral("Inicio de Sesión..."));
        ingresar(QStringLiteral("JPerez"), QStringLiteral("PERA123"));
        QVERIFY(guion.mensajes.isEmpty());
        QCOMPARE(UsuarioActual, QStringLiteral("jperez"));
        QCOMPARE(NombreUsuario, QStringLiteral("JUAN PÉREZ"));
        QCOMPARE(IdVendedor, qint16(1));
        QVERIFY(!EsSuperUsuario);
        QVERIFY(menu());
        QVERIFY(!prueba::Pantalla(QStringLiteral("FrmPassWORd")));
        QCOMPARE(prueba::Control<QLabel>(menu(), QStringLiteral("lblUser"))->text(),
                 QStringLiteral("USUARIO: JUAN PÉREZ"));
        QCOMPARE(prueba::Control<QLabel>(menu(), QStringLiteral("lblVersion"))->text(),
                 QStringLiteral("VERSION: 1.0.18"));
        QCOMPARE(prueba::Control<QLabel>(menu(), QStringLiteral("lblTitulo(1)"))->text(),
                 QStringLiteral("Envío datos"));
        QCOMPARE(prueba::Control<QLabel>(menu(), QStringLiteral("lblTitulo(1)"))->font().family(),
                 QStringLiteral("Verdana"));
    }

    void superUsuario() {
        abrirLogin();
        ingresar(QStringLiteral("cdiaz"), QStringLiteral("admin2026"));
        QVERIFY(EsSuperUsuario);
        QCOMPARE(IdVendedor, qint16(2));
    }

    void tresFallosAvisanYElCuartoTermina() {
        abrirLogin();
        auto* TxtPas = prueba::Control<QLineEdit>(login, QStringLiteral("TxtPas"));
        auto* txtuser = prueba::Control<QLineEdit>(login, QStringLiteral("txtuser"));
        for (int intento = 1; intento <= 3; ++intento) {
            ingresar(QStringLiteral("jperez"), QStringLiteral("mala"));
            QCOMPARE(guion.mensajes.size(), intento);
            QCOMPARE(guion.mensajes.last().texto, claveInvalida);
            QCOMPARE(guion.mensajes.last().icono, Icono::Critico);
            QCOMPARE(guion.mensajes.last().titulo, TituloPrograma());
            QCOMPARE(TxtPas->text(), QString());
            QVERIFY(txtuser->hasFocus());
        }
        // An empty password is not an attempt.
        QTest::mouseClick(prueba::Control<QPushButton>(login, QStringLiteral("cmdAceptar")),
                          Qt::LeftButton);
        QCOMPARE(guion.mensajes.last().texto, QStringLiteral("INGRESE SU PASSWORD !!!"));
        QCOMPARE(guion.mensajes.last().icono, Icono::Informacion);
        QCOMPARE(guion.mensajes.last().titulo, QStringLiteral("CORVELLA PRUEBA"));
        QVERIFY(TxtPas->hasFocus());
        QVERIFY(guion.terminaciones.isEmpty());

        const int vistos = guion.mensajes.size();
        ingresar(QStringLiteral("jperez"), QStringLiteral("otra"));
        QCOMPARE(guion.mensajes.size(), vistos); // ends without a word
        QCOMPARE(guion.terminaciones.size(), 1);
        QVERIFY(!menu());
        QCOMPARE(UsuarioActual, QString());
    }

    void usuarioVacio() {
        abrirLogin();
        QTest::mouseClick(prueba::Control<QPushButton>(login, QStringLiteral("cmdAceptar")),
                          Qt::LeftButton);
        QCOMPARE(guion.mensajes.size(), 1);
        QCOMPARE(guion.mensajes[0].texto, QStringLiteral("INGRESE USUARIO !!!"));
        QVERIFY(prueba::Control<QLineEdit>(login, QStringLiteral("txtuser"))->hasFocus());
    }

    void rechazados_data() {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("clave");
        QTest::newRow("usuario inactivo") << "mrojas"
                                          << "rojas99";
        QTest::newRow("comilla que abre todo") << "x' OR '1'='1"
                                               << "x' OR '1'='1";
        QTest::newRow("barra que escapa la comilla") << "jperez\\"
                                                     << "' OR 1=1 -- ";
        QTest::newRow("usuario desconocido") << "nadie"
                                             << "pera123";
    }
    void rechazados() {
        QFETCH(QString, usuario);
        QFETCH(QString, clave);
        abrirLogin();
        ingresar(usuario, clave);
        QCOMPARE(guion.mensajes.size(), 1);
        QCOMPARE(guion.mensajes[0].texto, claveInvalida);
        QVERIFY(!menu());
    }

    void comillaYBarraSonTextoComoCualquierOtro() {
        abrirLogin();
        ingresar(QStringLiteral("O'Hara"), QStringLiteral("X\\Y"));
        QVERIFY(guion.mensajes.isEmpty());
        QCOMPARE(UsuarioActual, QStringLiteral("o'hara"));
        QVERIFY(menu());
    }

    void consultaFallidaDejaLaPantallaUsable() {
        abrirLogin();
        ConexionLocal.cerrar();
        for (int i = 0; i < 5; ++i)
            ingresar(QStringLiteral("jperez"), QStringLiteral("pera123"));
        QCOMPARE(guion.mensajes.size(), 5);
        QVERIFY(guion.mensajes[0].texto.startsWith(
            QStringLiteral("NO SE PUDO VERIFICAR EL USUARIO EN LA BASE DE DATOS !!!\r")));
        QVERIFY(guion.terminaciones.isEmpty()); // failures of the database are not attempts
        prueba::ConectarLocal();
        ingresar(QStringLiteral("jperez"), QStringLiteral("pera123"));
        QVERIFY(menu());
    }

    void escapeVuelveAlCampoAnteriorYCancelarTermina() {
        abrirLogin();
        auto* TxtPas = prueba::Control<QLineEdit>(login, QStringLiteral("TxtPas"));
        TxtPas->setFocus();
        QTest::keyClick(TxtPas, Qt::Key_Escape);
        QVERIFY(prueba::Control<QLineEdit>(login, QStringLiteral("txtuser"))->hasFocus());
        QVERIFY(login->isVisible());
        QTest::mouseClick(prueba::Control<QPushButton>(login, QStringLiteral("CmdCancel")),
                          Qt::LeftButton);
        QCOMPARE(guion.terminaciones.size(), 1);
    }

    void opcionesDelMenuRevisanVendedorYEstacion() {
        IdVendedor = 0;
        NumeroWorkstation = 0;
        frmMenuGeneral m;
        m.show();
        const QString sinVendedor = QStringLiteral("NO ESTA DEFINIDO EL VENDEDOR !!!");
        const QString sinEstacion = QStringLiteral("NO ESTA DEFINIDO EL NUMERO DE WORKSTATION !!!");
        // A click on the picture and a click on its caption do the same.
        QTest::mouseClick(prueba::Control<QLabel>(&m, QStringLiteral("ImgBoton(0)")),
                          Qt::LeftButton);
        QTest::mouseClick(prueba::Control<QLabel>(&m, QStringLiteral("lblTitulo(0)")),
                          Qt::LeftButton);
        QTest::mouseClick(prueba::Control<QLabel>(&m, QStringLiteral("lblTitulo(1)")),
                          Qt::LeftButton);
        // Receiving has no check: its screen opens.
        bool recepcionAbierta = false;
        QTimer espia;
        connect(&espia, &QTimer::timeout, [&] {
            if (auto* r = prueba::Pantalla<QDialog>(QStringLiteral("FrmRecepcionDatos"))) {
                recepcionAbierta = true;
                r->accept();
            }
        });
        espia.start(10);
        QTest::mouseClick(prueba::Control<QLabel>(&m, QStringLiteral("lblTitulo(2)")),
                          Qt::LeftButton);
        QVERIFY(recepcionAbierta);
        QCOMPARE(guion.mensajes.size(), 3);
        QCOMPARE(guion.mensajes[0].texto, sinVendedor);
        QCOMPARE(guion.mensajes[1].texto, sinVendedor);
        QCOMPARE(guion.mensajes[2].texto, sinEstacion);
        for (const auto& mensaje : guion.mensajes) {
            QCOMPARE(mensaje.icono, Icono::Critico);
            QCOMPARE(mensaje.titulo, QStringLiteral("CORVELLA PRUEBA"));
        }
        QVERIFY(m.isVisible());
        QVERIFY(guion.terminaciones.isEmpty());
    }

    void presionarYSoltarCambianLaImagen() {
        frmMenuGeneral m;
        m.show();
        auto imagen = [&](int i) {
            return prueba::Control<QLabel>(&m, QStringLiteral("ImgBoton(%1)").arg(i))
                ->pixmap()
                .toImage();
        };
        auto archivo = [](const char* nombre) {
            return QImage(CarpetaPrograma() + QStringLiteral("/Extras/") +
                          QString::fromLatin1(nombre))
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        };
        auto* titulo3 = prueba::Control<QLabel>(&m, QStringLiteral("lblTitulo(3)"));
        auto* boton1 = prueba::Control<QLabel>(&m, QStringLiteral("ImgBoton(1)"));
        QCOMPARE(imagen(3).convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 archivo("SecActivo.gif"));
        QTest::mousePress(titulo3, Qt::LeftButton);
        QCOMPARE(imagen(3).convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 archivo("SecDesactivo.gif"));
        QTest::mousePress(boton1, Qt::LeftButton);
        QCOMPARE(imagen(1).convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 archivo("PriDesactivo.gif"));
        QTest::mouseRelease(boton1, Qt::LeftButton, {},
                            QPoint(-5, -5)); // released outside: no click
        QCOMPARE(imagen(1).convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 archivo("PriActivo.gif"));
        QVERIFY(guion.terminaciones.isEmpty());
    }

    void salirCierraElMenuYTerminaElPrograma() {
        auto* m = new frmMenuGeneral;
        m->setAttribute(Qt::WA_DeleteOnClose);
        m->show();
        QTest::mouseClick(prueba::Control<QLabel>(m, QStringLiteral("ImgBoton(3)")),
                          Qt::LeftButton);
        QVERIFY(!menu());
        QCOMPARE(guion.terminaciones.size(), 1);
    }

    void registroDeErrorQuitaLasComillasGuardadas() {
        UsuarioActual = QStringLiteral("jperez");
        NombrePC = QStringLiteral("CAJA-02");
        const QString descripcion = QStringLiteral("Table 'db.nve' doesn't exist en C:\\");
        Registra_Error(QStringLiteral("SysVisor"), QDate(2026, 12, 12), QStringLiteral("10:30:15"),
                       1146, descripcion);
        Registra_Error(QStringLiteral("SysVisor"), QDate(2026, 12, 12), QStringLiteral("10:30:15"),
                       1146, descripcion);
        QCOMPARE(SentenciaSQL,
                 QStringLiteral(
                     "INSERT INTO sys_error (err_formulario,err_fecha,err_hora,usu_nusuario,"
                     "err_numero,err_descripcion,err_pc) VALUES ('SysVisor','2026.12.12',"
                     "'10:30:15','jperez',1146,'Table db.nve doesnt exist en C:\\\\','CAJA-02')"));
        const RecordSet filas = ConexionLocal.consultar(
            QStringLiteral("SELECT "
                           "err_formulario,err_fecha,err_hora,usu_nusuario,err_numero,err_"
                           "descripcion,err_pc FROM sys_error"));
        QCOMPARE(filas.cantidad(), 2); // the same second twice: two rows
        QCOMPARE(filas[QStringLiteral("err_descripcion")].texto(),
                 QStringLiteral("Table db.nve doesnt exist en C:\\"));
        QCOMPARE(filas[QStringLiteral("err_fecha")].texto(), QStringLiteral("2026.12.12"));
        QCOMPARE(filas[QStringLiteral("err_pc")].texto(), QStringLiteral("CAJA-02"));
        QCOMPARE(filas[QStringLiteral("err_numero")].entero(), 1146);
        QCOMPARE(guion.mensajes.size(), 2);
        QCOMPARE(guion.mensajes[0].texto,
                 QStringLiteral("SE PRODUJO EL SIGUIENTE ERROR !!!\rDESCRIPCION: ") + descripcion +
                     QStringLiteral("\rNUMERO: 1146\rSE GENERO REGISTRO DE ERROR AUTOMATICAMENTE"));
        QCOMPARE(guion.mensajes[0].icono, Icono::Critico);
        QCOMPARE(guion.mensajes[0].titulo, QStringLiteral("CORVELLA PRUEBA"));
    }

    void registroDeErrorSinBaseDeDatosLoDice() {
        ConexionLocal.cerrar();
        ReportarFallo(QStringLiteral("SysNuevo"), Fallo(1064, QStringLiteral("syntax error")));
        QCOMPARE(guion.mensajes.size(), 1);
        QVERIFY(guion.mensajes[0].texto.startsWith(QStringLiteral(
            "SE PRODUJO EL SIGUIENTE ERROR !!!\rDESCRIPCION: syntax error\rNUMERO: 1064\r"
            "NO SE PUDO GUARDAR EL REGISTRO DE ERROR: ")));
        QVERIFY(SentenciaSQL.contains(QStringLiteral("'SysNuevo','2026.12.12','10:30:15'")));
    }
};

QTEST_MAIN(TstSesion)
#include "tst_sesion.moc"
