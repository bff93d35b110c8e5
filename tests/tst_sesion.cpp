// Login, main menu and error log against the real local server.
#include "admin/claves.h"
#include "admin/perfiles.h"
#include "admin/usuarios.h"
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

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// Five seeded users. All have profile 1 except the second, which has profile 2 and the super-user
// flag 'SI'. The fourth is inactive (usu_activo 0), and the fifth has a quote in its name and a
// backslash in its password. The server reads each doubled quote and the doubled backslash in this
// SQL text as one, so a later test's typed name and password match the fifth row once lower-cased.
const QString usuarios = QStringLiteral(
    "INSERT INTO mae_usuarios (usu_nusuario,usu_password,usu_nombre,ven_id,usu_su,usu_activo,"
    "per_id) VALUES "
    "('jperez','pera123','JUAN PÉREZ',1,'NO',1,1),('cdiaz','admin2026','CAROLINA DÍAZ',2,'SI',1,2),"
    "('bodega','bodega1','BODEGA',0,'NO',1,1),('mrojas','rojas99','MARÍA ROJAS',3,'NO',0,1),"
    "('o''hara','x\\\\y','SEAN O''HARA',4,'NO',1,1)");
// One text serves a wrong password, an inactive user and an unknown user alike, so the refusal
// does not tell which of them happened.
const QString claveInvalida = QStringLiteral("La contaseña ingresada no es valida");
} // namespace

// Each private slot is one test. init reseeds the database and resets the session globals before
// every one, and cleanup closes the screens it left open, so no test depends on the order of
// another.
class TstSesion : public QObject {
    Q_OBJECT
    EntornoGuion guion;
    // Set by abrirLogin. The form deletes itself on close, so the pointer is only good until the
    // login ends or cleanup closes the screens.
    FrmPassWORd* login = nullptr;

    // Opens a fresh login and waits until it is the active window, because the key events sent by
    // ingresar go to its focused field.
    void abrirLogin() {
        login = new FrmPassWORd;
        login->setAttribute(Qt::WA_DeleteOnClose);
        login->show();
        QApplication::setActiveWindow(login);
        QVERIFY(QTest::qWaitForWindowActive(login));
    }
    // Types a user and a password the way a salesperson does: Enter after each.
    void ingresar(const QString& usuario, const QString& clave) {
        // Looked up by object name on each call, because every abrirLogin builds a new form.
        auto* txtuser = prueba::Control<QLineEdit>(login, QStringLiteral("txtuser"));
        auto* TxtPas = prueba::Control<QLineEdit>(login, QStringLiteral("TxtPas"));
        txtuser->setFocus();
        // Selecting first makes the typed name replace any name left from an earlier attempt in
        // the same window, as in the repeated attempts of the failure tests.
        txtuser->selectAll();
        QTest::keyClicks(txtuser, usuario);
        QTest::keyClick(txtuser, Qt::Key_Return);
        // Enter in the user field must hand focus to the password field; the second Enter submits.
        QVERIFY(TxtPas->hasFocus());
        QTest::keyClicks(TxtPas, clave);
        QTest::keyClick(TxtPas, Qt::Key_Return);
    }
    // Returns the general menu if one is open, or null; this is how tests see whether a login went
    // through.
    frmMenuGeneral* menu() {
        return prueba::Pantalla<frmMenuGeneral>(QStringLiteral("frmMenuGeneral"));
    }

private Q_SLOTS:
    // The environment is installed before any form exists, so every message and termination of the
    // run lands in guion.
    void initTestCase() {
        EstablecerEntorno(&guion);
        prueba::ConectarLocal();
    }
    // Reconnects each time because several tests close the local connection. It then reseeds so
    // that rows written by one test, such as hashed passwords or audit records, are gone in the
    // next.
    void init() {
        prueba::ConectarLocal();
        prueba::Restablecer(ConexionLocal, {usuarios});
        guion.reiniciar();
        // Every message title is compared against this text; the workstation is nonzero unless a
        // test sets it to zero itself.
        TituloSistema = QStringLiteral("CORVELLA PRUEBA");
        NumeroWorkstation = 3;
        // Clears who is logged in, so each test starts with no session and only the login can fill
        // it.
        UsuarioActual.clear();
        NombreUsuario.clear();
        CerrarSesion();
        // Emptied so the first test can see the login set it from guion.host.
        NombrePC.clear();
    }
    // Closes every screen the test left, including a login or menu still open after a failed
    // check.
    void cleanup() { prueba::CerrarPantallas(); }

    // The typed name and password differ in case from the stored row and still log in, so both are
    // compared without regard to case.
    void mayusculasCoincidenYLlenanLaSesion() {
        abrirLogin();
        // The machine name is taken when the login opens, before anything is typed.
        QCOMPARE(NombrePC, guion.host);
        QCOMPARE(login->windowTitle(), QStringLiteral("Inicio de Sesión..."));
        ingresar(QStringLiteral("JPerez"), QStringLiteral("PERA123"));
        QVERIFY(guion.mensajes.isEmpty());
        QCOMPARE(UsuarioActual, QStringLiteral("jperez"));
        QCOMPARE(NombreUsuario, QStringLiteral("JUAN PÉREZ"));
        // The row's ven_id becomes the salesperson id; without the super-user flag the unlimited
        // discount is denied.
        QCOMPARE(IdVendedor, qint16(1));
        QVERIFY(!Permite(Opcion::DescuentoSinLimite));
        QVERIFY(menu());
        // A successful login closes itself and leaves only the menu open.
        QVERIFY(!prueba::Pantalla(QStringLiteral("FrmPassWORd")));
        QCOMPARE(prueba::Control<QLabel>(menu(), QStringLiteral("lblUser"))->text(),
                 QStringLiteral("USUARIO: JUAN PÉREZ"));
        QCOMPARE(prueba::Control<QLabel>(menu(), QStringLiteral("lblVersion"))->text(),
                 QStringLiteral("VERSION: 1.0.18"));
        // Option captions are labels named with their index in brackets; caption 1 is the sending
        // option.
        QCOMPARE(prueba::Control<QLabel>(menu(), QStringLiteral("lblTitulo(1)"))->text(),
                 QStringLiteral("Envío datos"));
        QCOMPARE(prueba::Control<QLabel>(menu(), QStringLiteral("lblTitulo(1)"))->font().family(),
                 QStringLiteral("Verdana"));
    }

    // The 'SI' flag of the second row grants the unlimited discount, and its ven_id 2 becomes the
    // salesperson id.
    void superUsuario() {
        abrirLogin();
        ingresar(QStringLiteral("cdiaz"), QStringLiteral("admin2026"));
        QVERIFY(Permite(Opcion::DescuentoSinLimite));
        QCOMPARE(IdVendedor, qint16(2));
    }

    // Three wrong passwords each bring one critical message, empty the password field and send
    // focus back to the user field; a fourth ends the program.
    void tresFallosAvisanYElCuartoTermina() {
        abrirLogin();
        auto* TxtPas = prueba::Control<QLineEdit>(login, QStringLiteral("TxtPas"));
        auto* txtuser = prueba::Control<QLineEdit>(login, QStringLiteral("txtuser"));
        for (int intento = 1; intento <= 3; ++intento) {
            ingresar(QStringLiteral("jperez"), QStringLiteral("mala"));
            // mensajes starts empty, so after attempt n there are exactly n messages.
            QCOMPARE(guion.mensajes.size(), intento);
            QCOMPARE(guion.mensajes.last().texto, claveInvalida);
            QCOMPARE(guion.mensajes.last().icono, Icono::Critico);
            // The wrong-password message is titled with TituloPrograma(), while the empty-password
            // one below uses the plain title set in init.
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
        // The empty password was not counted, so the count is still three and nothing has ended
        // yet.
        QVERIFY(guion.terminaciones.isEmpty());

        // Counting here shows that the fourth refusal adds no message before it ends the program.
        const int vistos = guion.mensajes.size();
        ingresar(QStringLiteral("jperez"), QStringLiteral("otra"));
        QCOMPARE(guion.mensajes.size(), vistos); // ends without a word
        QCOMPARE(guion.terminaciones.size(), 1);
        // The menu never opened and no user was set.
        QVERIFY(!menu());
        QCOMPARE(UsuarioActual, QString());
    }

    // Clicking Accept with both fields empty asks for the user first and leaves focus in the user
    // field.
    void usuarioVacio() {
        abrirLogin();
        QTest::mouseClick(prueba::Control<QPushButton>(login, QStringLiteral("cmdAceptar")),
                          Qt::LeftButton);
        QCOMPARE(guion.mensajes.size(), 1);
        QCOMPARE(guion.mensajes[0].texto, QStringLiteral("INGRESE USUARIO !!!"));
        QVERIFY(prueba::Control<QLineEdit>(login, QStringLiteral("txtuser"))->hasFocus());
    }

    // The rows are an inactive user with its real password, a quoted condition typed as both name
    // and password, a name ending in a backslash with a commented condition as password, and an
    // unknown name. Each must be refused like a wrong password.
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
        // Every row expects exactly the shared refusal text, no menu, and one audit row.
        QCOMPARE(guion.mensajes.size(), 1);
        QCOMPARE(guion.mensajes[0].texto, claveInvalida);
        QVERIFY(!menu());
        // Each refusal is recorded under the name typed, and never with the password.
        const RecordSet registro = ConexionLocal.consultar(QStringLiteral(
            "SELECT usu_nusuario,aud_accion,aud_objeto,aud_antes,aud_despues FROM sys_auditoria"));
        // init emptied the audit table, so this single row is the refusal just made.
        QCOMPARE(registro.cantidad(), 1);
        // The name is stored lower-cased and cut to 30 characters. For "x' OR '1'='1" that gives
        // "x' or '1'='1", with all 12 characters kept.
        QCOMPARE(registro.campo(0, 0).texto(), usuario.toLower().left(30));
        QCOMPARE(registro.campo(0, 1).texto(), QStringLiteral("INICIO DE SESION RECHAZADO"));
        // Columns 2 to 4 must not hold the password. The one row whose password equals its name is
        // let through, because the name itself is recorded.
        for (int c = 2; c < 5; ++c)
            QVERIFY(!registro.campo(0, c).texto().contains(clave, Qt::CaseInsensitive) ||
                    clave == usuario);
    }

    // A row kept as text logs in as always, is stored as its hash in that login, and
    // logs in again through the hash; the same password of two users gives two hashes.
    void claveDeTextoPasaAHashAlEntrar() {
        // The third user gets the same text password as the first, so the stored forms of two
        // users with one password can be compared.
        ConexionLocal.ejecutar(QStringLiteral("UPDATE mae_usuarios SET usu_password='pera123' "
                                              "WHERE usu_nusuario='bodega'"));
        // Reads one user's stored password, passing the name as a bound parameter.
        const auto guardada = [](const char* usuario) {
            return ConexionLocal
                .consultar(QStringLiteral("SELECT usu_password FROM mae_usuarios WHERE "
                                          "usu_nusuario=?"),
                           {QString::fromLatin1(usuario)})
                .campo(0, 0)
                .texto();
        };
        for (const char* usuario : {"jperez", "bodega"}) {
            abrirLogin();
            // Mixed-case typing still matches the lower-case text row, and the success rewrites
            // the row as an argon2id string.
            ingresar(QString::fromLatin1(usuario), QStringLiteral("Pera123"));
            QVERIFY(guion.mensajes.isEmpty());
            QVERIFY(menu());
            QVERIFY(guardada(usuario).startsWith(QStringLiteral("$argon2id$")));
            // Closes the menu so the next pass opens a fresh login and menu() sees only the screen
            // of that pass.
            prueba::CerrarPantallas();
        }
        // Same password, different users: the stored strings must differ.
        QVERIFY(guardada("jperez") != guardada("bodega"));
        const QString hash = guardada("jperez");
        abrirLogin();
        // Typed in capitals, the password still opens the hashed row, so case does not count after
        // the change either.
        ingresar(QStringLiteral("jperez"), QStringLiteral("PERA123"));
        QVERIFY(guion.mensajes.isEmpty());
        QVERIFY(menu());
        QCOMPARE(guardada("jperez"), hash); // a hash is not hashed again
        prueba::CerrarPantallas();
        abrirLogin();
        // One changed character must fail against the hash.
        ingresar(QStringLiteral("jperez"), QStringLiteral("pera124"));
        QCOMPARE(guion.mensajes.last().texto, claveInvalida);
    }

    // A row the first version kept as text logs in exactly as that version compared it
    // (the typed text lower-cased, equal under the column's collation: capitals and
    // trailing blanks in the row do not count, accents do not, an ñ does), and is then
    // kept as its hash, which the same password opens again.
    void claveDeTextoComoLaPrimeraVersion_data() {
        // guardada is written into the row as text, escrita is what is typed, and entra says
        // whether the menu should open.
        QTest::addColumn<QString>("guardada");
        QTest::addColumn<QString>("escrita");
        QTest::addColumn<bool>("entra");
        QTest::newRow("mayusculas guardadas") << u"Pera123"_s << u"pera123"_s << true;
        QTest::newRow("todo en mayusculas") << u"PERA123"_s << u"Pera123"_s << true;
        QTest::newRow("blancos al final") << u"pera123   "_s << u"pera123"_s << true;
        QTest::newRow("blancos al escribirla") << u"Pera123"_s << u"pera123  "_s << true;
        QTest::newRow("tilde") << u"PÉRA123"_s << u"pera123"_s << true;
        QTest::newRow("otra clave") << u"Pera123"_s << u"pera124"_s << false;
        QTest::newRow("la ñ no es n") << u"PIÑA12"_s << u"pina12"_s << false;
        // Typing nothing stops at the request for a password, which leaves a message, so both
        // checks below hold with entra false and the row stays empty.
        QTest::newRow("vacia") << u""_s << u""_s << false;
    }
    void claveDeTextoComoLaPrimeraVersion() {
        QFETCH(QString, guardada);
        QFETCH(QString, escrita);
        QFETCH(bool, entra);
        // The row is set for each case with a bound parameter, so quotes or accents in guardada
        // reach the column as written.
        ConexionLocal.ejecutar(
            u"UPDATE mae_usuarios SET usu_password=? WHERE usu_nusuario='jperez'"_s, {guardada});
        abrirLogin();
        ingresar(u"jperez"_s, escrita);
        // Both the opened menu and the absence of messages must follow entra.
        QCOMPARE(menu() != nullptr, entra);
        QCOMPARE(guion.mensajes.isEmpty(), entra);
        const QString ahora = ConexionLocal
                                  .consultar(u"SELECT usu_password FROM mae_usuarios WHERE "
                                             "usu_nusuario='jperez'"_s)[0]
                                  .texto();
        // A refused login leaves the text row exactly as it was, with no hash written.
        if (!entra) {
            QCOMPARE(ahora, guardada);
            return;
        }
        QVERIFY(ahora.startsWith(u"$argon2id$"_s));
        // Its hash opens it as typed, its trailing blanks left out as the first version did.
        QVERIFY(ComprobarUsuario(u"jperez"_s, escrita.trimmed()).has_value());
    }

    // A wrong user name costs what a wrong password costs: the name is not given away
    // by the time the refusal takes.
    void usuarioDesconocidoTardaLoMismo() {
        // The first user gets a real hash first, so a known name runs a full hash check for the
        // unknown name to be measured against.
        ConexionLocal.ejecutar(QStringLiteral("UPDATE mae_usuarios SET usu_password=? WHERE "
                                              "usu_nusuario='jperez'"),
                               {HashClave(QStringLiteral("pera123"))});
        const auto medir = [](const QString& usuario) {
            QElapsedTimer reloj;
            reloj.start();
            // Three calls per name smooth out noise; the result is discarded because only the time
            // counts.
            for (int i = 0; i < 3; ++i)
                (void)ComprobarUsuario(usuario, QStringLiteral("mala"));
            return reloj.nsecsElapsed();
        };
        const qint64 conocido = medir(QStringLiteral("jperez"));
        const qint64 desconocido = medir(QStringLiteral("nadie"));
        // The unknown name must take between half and double the known name's time. With 300 ms
        // for the known name, anything from 150 to 600 ms passes.
        QVERIFY2(desconocido > conocido / 2 && desconocido < conocido * 2,
                 qPrintable(QStringLiteral("%1 / %2 ns").arg(desconocido).arg(conocido)));
    }

    // After a supervisor's reset the user must choose a new password before the menu.
    void claveRestablecidaSeCambiaAlEntrar() {
        // Acts as the super user with profile 2's accesses, because the reset is done and audited
        // in the name of the current user.
        AccesosActuales = LeerAccesos(ConexionLocal, 2);
        UsuarioActual = QStringLiteral("cdiaz");
        // An empty string is the success result; the temporary password is given twice.
        QCOMPARE(RestablecerClave(QStringLiteral("jperez"), QStringLiteral("temporal1"),
                                  QStringLiteral("temporal1")),
                 QString());
        // Ends that session so the following login starts from nobody.
        CerrarSesion();
        // The change screen, whenever it is open: `accion` with how many times it acted.
        std::function<void(QWidget*, int)> accion;
        // The change screen is driven from this timer. It polls every 10 ms and so also runs while
        // ingresar has not yet returned.
        QTimer espia;
        connect(&espia, &QTimer::timeout, [&] {
            QWidget* w = prueba::Pantalla(QStringLiteral("FrmCambioClave"));
            // Typing lets the timer in again: one action at a time.
            if (w == nullptr || !accion || w->property("actuando").toBool())
                return;
            // vez lives on the window itself, so each new change screen counts from 0.
            const int vez = w->property("vez").toInt();
            w->setProperty("vez", vez + 1);
            w->setProperty("actuando", true);
            // The action may close and delete the window, so the flag is cleared only if the
            // window still exists.
            QPointer<QWidget> vigilado(w);
            accion(w, vez);
            if (vigilado)
                vigilado->setProperty("actuando", false);
        });
        espia.start(10);
        // Cancelled, the login stays and nobody is logged in.
        accion = [](QWidget* w, int) {
            prueba::Control<QPushButton>(w, QStringLiteral("cmdCancelar"))->click();
        };
        abrirLogin();
        ingresar(QStringLiteral("jperez"), QStringLiteral("temporal1"));
        // Cancelling the forced change leaves no one logged in and no menu.
        QVERIFY(!menu());
        QVERIFY(UsuarioActual.isEmpty());
        // The same password again is refused; a new one typed twice is kept.
        accion = [](QWidget* w, int vez) {
            auto* nueva = prueba::Control<QLineEdit>(w, QStringLiteral("txtNueva"));
            auto* repetir = prueba::Control<QLineEdit>(w, QStringLiteral("txtRepetir"));
            // The first try repeats the temporary password and is refused. The window stays, so
            // the next tick comes with vez 1 and types a new password in both fields.
            const QString clave =
                vez == 0 ? QStringLiteral("temporal1") : QStringLiteral("Nueva#2026");
            QTest::keyClicks(nueva, clave);
            QTest::keyClicks(repetir, clave);
            prueba::Control<QPushButton>(w, QStringLiteral("cmdAceptar"))->click();
        };
        // Closes the login left open by the cancel.
        prueba::CerrarPantallas();
        abrirLogin();
        ingresar(QStringLiteral("jperez"), QStringLiteral("temporal1"));
        QVERIFY(menu());
        // The collected message texts are printed to make a failure readable.
        QVERIFY2(guion.textos().contains(
                     QStringLiteral("LA NUEVA CLAVE DEBE SER DISTINTA DE LA ACTUAL !!!")),
                 qPrintable(guion.textos().join(u'|')));
        QVERIFY(guion.textos().contains(QStringLiteral("SU CLAVE FUE CAMBIADA !!!")));
        // Nothing is answered from here on: the next login must not ask for a change.
        accion = nullptr;
        prueba::CerrarPantallas();
        abrirLogin();
        // Typed in lower case, the new password still opens, and no change screen appears.
        ingresar(QStringLiteral("jperez"), QStringLiteral("nueva#2026"));
        QVERIFY(menu());
        QCOMPARE(prueba::Pantalla(QStringLiteral("FrmCambioClave")), nullptr);
        const RecordSet registro = ConexionLocal.consultar(QStringLiteral(
            "SELECT usu_nusuario,aud_accion,aud_objeto FROM sys_auditoria ORDER BY aud_id"));
        QStringList visto;
        for (qsizetype f = 0; f < registro.cantidad(); ++f)
            visto << registro.campo(f, 0).texto() + u' ' + registro.campo(f, 1).texto() + u' ' +
                         registro.campo(f, 2).texto();
        // Only the reset and the change are audited, in that order; the cancelled attempt and the
        // logins add no rows.
        QCOMPARE(visto, QStringList({QStringLiteral("cdiaz CLAVE RESTABLECIDA usuario jperez"),
                                     QStringLiteral("jperez CLAVE CAMBIADA usuario jperez")}));
    }

    // The menu shows what the profile allows; an option reached another way is refused.
    void menuSegunElPerfil() {
        // Profile 1 hides the administration option but shows the sending one.
        abrirLogin();
        ingresar(QStringLiteral("jperez"), QStringLiteral("pera123"));
        frmMenuGeneral* m = menu();
        QVERIFY(m);
        QVERIFY(!prueba::Control<QLabel>(m, QStringLiteral("lblTitulo(4)"))->isVisible());
        QVERIFY(prueba::Control<QLabel>(m, QStringLiteral("lblTitulo(1)"))->isVisible());
        // Calling option 4 directly, bypassing the hidden caption, must still be refused by the
        // profile check.
        m->ejecutarOpcion(4);
        QCOMPARE(
            guion.mensajes.last().texto,
            QStringLiteral("SU PERFIL NO PERMITE ADMINISTRAR USUARIOS, PERFILES Y PARÁMETROS"));
        QCOMPARE(prueba::Pantalla(QStringLiteral("FrmAdministracion")), nullptr);
        prueba::CerrarPantallas();
        // Clears the refusal before the second login.
        guion.reiniciar();
        abrirLogin();
        ingresar(QStringLiteral("cdiaz"), QStringLiteral("admin2026"));
        // Profile 2 shows the administration caption.
        QVERIFY(prueba::Control<QLabel>(menu(), QStringLiteral("lblTitulo(4)"))->isVisible());
    }

    void comillaYBarraSonTextoComoCualquierOtro() {
        abrirLogin();
        // Mixed-case forms of the fifth row's name and password; the logged user is stored in
        // lower case with its apostrophe.
        ingresar(QStringLiteral("O'Hara"), QStringLiteral("X\\Y"));
        QVERIFY(guion.mensajes.isEmpty());
        QCOMPARE(UsuarioActual, QStringLiteral("o'hara"));
        QVERIFY(menu());
    }

    void consultaFallidaDejaLaPantallaUsable() {
        abrirLogin();
        // With the connection closed every user lookup fails, while the login stays on screen.
        ConexionLocal.cerrar();
        for (int i = 0; i < 5; ++i)
            ingresar(QStringLiteral("jperez"), QStringLiteral("pera123"));
        // Five failures, more than the four wrong passwords that end the program, and yet nothing
        // ends.
        QCOMPARE(guion.mensajes.size(), 5);
        QVERIFY(guion.mensajes[0].texto.startsWith(
            QStringLiteral("NO SE PUDO VERIFICAR EL USUARIO EN LA BASE DE DATOS !!!\r")));
        QVERIFY(guion.terminaciones.isEmpty()); // failures of the database are not attempts
        prueba::ConectarLocal();
        // The same window logs in once the connection is back.
        ingresar(QStringLiteral("jperez"), QStringLiteral("pera123"));
        QVERIFY(menu());
    }

    // Escape in the password field moves back to the user field and keeps the login open; Cancel
    // then ends the program.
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
        // The menu is built without a login, with no salesperson and workstation 0, so that both
        // checks are hit.
        AccesosActuales = LeerAccesos(ConexionLocal, 1); // a salesperson
        IdVendedor = 0;
        NumeroWorkstation = 0;
        frmMenuGeneral m;
        m.show();
        const QString sinVendedor = QStringLiteral("NO ESTA DEFINIDO EL VENDEDOR !!!");
        const QString sinEstacion = QStringLiteral("NO ESTA DEFINIDO EL NUMERO DE WORKSTATION !!!");
        // A click on the picture and a click on its caption do the same.
        QTest::mouseClick(prueba::Control<QLabel>(&m, QStringLiteral("ImgBoton(0)")),
                          Qt::LeftButton);
        // Picture 0 and caption 0 each give the missing-salesperson message, so the first two
        // messages are the same.
        QTest::mouseClick(prueba::Control<QLabel>(&m, QStringLiteral("lblTitulo(0)")),
                          Qt::LeftButton);
        // Option 1 checks the workstation and gives the third message.
        QTest::mouseClick(prueba::Control<QLabel>(&m, QStringLiteral("lblTitulo(1)")),
                          Qt::LeftButton);
        // Receiving has no check: its screen opens.
        bool recepcionAbierta = false;
        QTimer espia;
        // Receiving opens as a dialog; this timer accepts it so that the click below returns.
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
        // Option 2 added no message: only the three from options 0 and 1 are here.
        QCOMPARE(guion.mensajes.size(), 3);
        QCOMPARE(guion.mensajes[0].texto, sinVendedor);
        QCOMPARE(guion.mensajes[1].texto, sinVendedor);
        QCOMPARE(guion.mensajes[2].texto, sinEstacion);
        for (const auto& mensaje : guion.mensajes) {
            QCOMPARE(mensaje.icono, Icono::Critico);
            QCOMPARE(mensaje.titulo, QStringLiteral("CORVELLA PRUEBA"));
        }
        // None of the refusals closes the menu or ends the program.
        QVERIFY(m.isVisible());
        QVERIFY(guion.terminaciones.isEmpty());
    }

    // Pressing a caption or a picture switches that option's picture to its inactive file;
    // releasing outside restores the active one without acting.
    void presionarYSoltarCambianLaImagen() {
        AccesosActuales = LeerAccesos(ConexionLocal, 1);
        frmMenuGeneral m;
        m.show();
        auto imagen = [&](int i) {
            return prueba::Control<QLabel>(&m, QStringLiteral("ImgBoton(%1)").arg(i))
                ->pixmap()
                .toImage();
        };
        // Loads the expected picture from the Extras folder beside the program, in one fixed
        // format.
        auto archivo = [](const char* nombre) {
            return QImage(CarpetaPrograma() + QStringLiteral("/Extras/") +
                          QString::fromLatin1(nombre))
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        };
        auto* titulo3 = prueba::Control<QLabel>(&m, QStringLiteral("lblTitulo(3)"));
        auto* boton1 = prueba::Control<QLabel>(&m, QStringLiteral("ImgBoton(1)"));
        // Both sides are brought to one format, so the comparison is by pixels and not by how each
        // image was loaded.
        QCOMPARE(imagen(3).convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 archivo("SecActivo.gif"));
        // Pressing the caption changes the picture of the same option.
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
        // Option 3 exits, as the next test shows; a press on its caption alone ended nothing.
        QVERIFY(guion.terminaciones.isEmpty());
    }

    void salirCierraElMenuYTerminaElPrograma() {
        AccesosActuales = LeerAccesos(ConexionLocal, 1);
        // The menu deletes itself on close, so menu() finds it gone afterwards.
        auto* m = new frmMenuGeneral;
        m->setAttribute(Qt::WA_DeleteOnClose);
        m->show();
        // Picture 3 is the exit option: it closes the menu and asks for one termination.
        QTest::mouseClick(prueba::Control<QLabel>(m, QStringLiteral("ImgBoton(3)")),
                          Qt::LeftButton);
        QVERIFY(!menu());
        QCOMPARE(guion.terminaciones.size(), 1);
    }

    void registroDeErrorQuitaLasComillasGuardadas() {
        // The user and machine recorded with the error come from these globals.
        UsuarioActual = QStringLiteral("jperez");
        NombrePC = QStringLiteral("CAJA-02");
        const QString descripcion = QStringLiteral("Table 'db.nve' doesn't exist en C:\\");
        // Logged twice with the same form, time and number, to show that these columns do not
        // merge the rows.
        Registra_Error(QStringLiteral("SysVisor"), QDate(2026, 12, 12), QStringLiteral("10:30:15"),
                       1146, descripcion);
        Registra_Error(QStringLiteral("SysVisor"), QDate(2026, 12, 12), QStringLiteral("10:30:15"),
                       1146, descripcion);
        // SentenciaSQL holds the last statement built. Single quotes are dropped from the
        // description, the backslash is doubled for the SQL text, and the date is written with
        // dots.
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
        // Read back, the stored description keeps one backslash and no quotes.
        QCOMPARE(filas[QStringLiteral("err_descripcion")].texto(),
                 QStringLiteral("Table db.nve doesnt exist en C:\\"));
        QCOMPARE(filas[QStringLiteral("err_fecha")].texto(), QStringLiteral("2026.12.12"));
        QCOMPARE(filas[QStringLiteral("err_pc")].texto(), QStringLiteral("CAJA-02"));
        QCOMPARE(filas[QStringLiteral("err_numero")].entero(), 1146);
        // One message per call, each showing the description as given, quotes included, with its
        // parts split by carriage returns.
        QCOMPARE(guion.mensajes.size(), 2);
        QCOMPARE(guion.mensajes[0].texto,
                 QStringLiteral("SE PRODUJO EL SIGUIENTE ERROR !!!\rDESCRIPCION: ") + descripcion +
                     QStringLiteral("\rNUMERO: 1146\rSE GENERO REGISTRO DE ERROR AUTOMATICAMENTE"));
        QCOMPARE(guion.mensajes[0].icono, Icono::Critico);
        QCOMPARE(guion.mensajes[0].titulo, QStringLiteral("CORVELLA PRUEBA"));
    }

    void registroDeErrorSinBaseDeDatosLoDice() {
        // With the connection closed, the error is still shown, with a note that its record could
        // not be saved.
        ConexionLocal.cerrar();
        ReportarFallo(QStringLiteral("SysNuevo"), Fallo(1064, QStringLiteral("syntax error")));
        QCOMPARE(guion.mensajes.size(), 1);
        QVERIFY(guion.mensajes[0].texto.startsWith(QStringLiteral(
            "SE PRODUJO EL SIGUIENTE ERROR !!!\rDESCRIPCION: syntax error\rNUMERO: 1064\r"
            "NO SE PUDO GUARDAR EL REGISTRO DE ERROR: ")));
        // No date or time is passed here, yet the statement must hold the values written out in
        // the test above, so the clock behind ReportarFallo must give them in this environment.
        QVERIFY(SentenciaSQL.contains(QStringLiteral("'SysNuevo','2026.12.12','10:30:15'")));
    }
};

// Builds the application and runs each private slot as a test, with init and cleanup around each
// one.
QTEST_MAIN(TstSesion)
#include "tst_sesion.moc"
