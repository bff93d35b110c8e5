// The start-up sequence against the real local server.
#include "app/inicio.h"
#include "basedatos.h"
#include "data/acceso.h"
#include "data/origenes.h"
#include "data/parametros.h"
#include "entornoguion.h"
#include "pantallas.h"
#include "platform/entornoqt.h"
#include "platform/instancia.h"
#include "platform/version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <unistd.h>

// Test class for the start-up sequence: initTestCase installs guion as the environment, so
// Inicio's messages, answers and terminations land in guion.mensajes, guion.respuestas and
// guion.terminaciones, where the tests read them back or prime them. Most tests reset the local
// database, close ConexionLocal and then call Inicio, so that the connection state afterwards
// shows what Inicio itself did.
class TstInicio : public QObject {
    Q_OBJECT
    EntornoGuion guion;
    // Shared temporary folder for lock files; every InstanciaUnica made for Inicio uses its
    // corvella.lock, which lets segundaInstanciaNoAbreNada hold that same path beforehand.
    QTemporaryDir carpeta;

    // Loads the parameters of a test (null: parameter absent) and starts the program.
    bool iniciar(const QStringList& parametros) {
        // Reconnects first because an earlier Inicio may have left ConexionLocal closed, and
        // Restablecer needs an open connection to reload the rows.
        prueba::ConectarLocal();
        prueba::Restablecer(ConexionLocal, parametros);
        // Closed so that ConexionLocal.abierta() afterwards reports only what Inicio opened.
        ConexionLocal.cerrar();
        // The globals that Inicio fills are cleared so that each assertion sees values from this
        // run alone; NumeroWorkstation at 0 lets the test for a non-numeric parameter 300 see that
        // it was never set.
        guion.reiniciar();
        TituloSistema.clear();
        VersionBase.clear();
        IpServidorCentral.clear();
        NumeroWorkstation = 0;
        InstanciaUnica instancia(carpeta.filePath(QStringLiteral("corvella.lock")));
        prueba::SaltarSplash saltar;
        const bool abierto = Inicio(instancia);
        // Copied while saltar is still alive; vistasSplash is how callers learn how many times the
        // splash was shown.
        vistasSplash = saltar.vistas;
        return abierto;
    }
    static QString parametros(const QString& version,
                              const QString& estacion = QStringLiteral("3")) {
        return QStringLiteral("INSERT INTO sys_parametros (par_id,par_valor) VALUES "
                              "(1,'KELT'),(10,'CORVELLA PRUEBA'),%1(200,'127.0.0.2'),(300,'%2')")
            .arg(version.isNull() ? QString() : QStringLiteral("(100,'%1'),").arg(version),
                 estacion);
    }
    // Reconnects because Inicio may have closed the connection. It returns a null QString when row
    // 100 is missing, which the tests compare against QString().
    QString versionGuardada() {
        prueba::ConectarLocal();
        const RecordSet rs = ConexionLocal.consultar(
            QStringLiteral("SELECT par_valor FROM sys_parametros WHERE par_id=100"));
        return rs.cantidad() ? rs[0].texto() : QString();
    }
    // Set only by iniciar; tests that call Inicio directly leave it unchanged.
    int vistasSplash = 0;

private Q_SLOTS:
    // guion must be in place before any Inicio call, or the messages would not be captured.
    void initTestCase() {
        EstablecerEntorno(&guion);
        QVERIFY(carpeta.isValid());
    }
    // Runs after every test. Closing the screens stops a FrmPassWORd left open by one test from
    // satisfying the next test's check, and the program folder changed by
    // sinCarpetaExtrasSeDetieneAntesDelSplash is reset.
    void cleanup() {
        prueba::CerrarPantallas();
        EstablecerCarpetaPrograma(QString());
    }

    // otra holds the same lock path that iniciar uses, so Inicio cannot take it. Expected result:
    // a single critical message with no title, no splash, no database connection and no login
    // screen.
    void segundaInstanciaNoAbreNada() {
        InstanciaUnica otra(carpeta.filePath(QStringLiteral("corvella.lock")));
        QVERIFY(otra.tomar());
        QVERIFY(!iniciar({parametros(QStringLiteral("001000009"))}));
        QCOMPARE(guion.mensajes.size(), 1);
        QCOMPARE(
            guion.mensajes[0].texto,
            QStringLiteral("IMPOSIBLE CONTINUAR CARGANDO !!!\rLA APLICACION ESTA EN EJECUCION"));
        QCOMPARE(guion.mensajes[0].icono, Icono::Critico);
        QCOMPARE(guion.mensajes[0].titulo, QString());
        QCOMPARE(vistasSplash, 0);
        QVERIFY(!ConexionLocal.abierta());
        QVERIFY(!prueba::Pantalla(QStringLiteral("FrmPassWORd")));
    }

    // The lock lives in a folder of the user's own, never in the machine's shared
    // temp folder, where a lock of another user's program would stop this one.
    void instanciaEnUnaCarpetaPropiaDelUsuario_data() {
        QTest::addColumn<bool>("sesionConCarpeta");
        QTest::newRow("XDG_RUNTIME_DIR de la sesion") << true;
        QTest::newRow("sesion sin XDG_RUNTIME_DIR") << false;
    }
    // The scope guard restores XDG_RUNTIME_DIR even when a QCOMPARE returns early, so later tests
    // see the environment unchanged.
    void instanciaEnUnaCarpetaPropiaDelUsuario() {
        QFETCH(bool, sesionConCarpeta);
        QTemporaryDir runtime; // private to the user, as the session's would be
        QVERIFY(runtime.isValid());
        const QByteArray antes = qgetenv("XDG_RUNTIME_DIR");
        const auto restaurar = qScopeGuard([&] {
            // isNull tells "unset" apart from "set to empty", so an empty original value is
            // restored as empty instead of being removed.
            if (antes.isNull())
                qunsetenv("XDG_RUNTIME_DIR");
            else
                qputenv("XDG_RUNTIME_DIR", antes);
        });
        if (sesionConCarpeta)
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        else
            qunsetenv("XDG_RUNTIME_DIR");

        // ArchivoInstancia is read after the variable changes. Without the variable only the
        // folder's properties are checked, not where it lives.
        const QFileInfo archivo(ArchivoInstancia());
        if (sesionConCarpeta)
            QCOMPARE(archivo.absolutePath(), runtime.path());
        const QFileInfo carpetaLock(archivo.absolutePath());
        QVERIFY(carpetaLock.isDir());
        // Canonical paths are compared so that a temp folder reached through a symlink still
        // counts as the shared one.
        QVERIFY(carpetaLock.canonicalFilePath() != QFileInfo(QDir::tempPath()).canonicalFilePath());
        QCOMPARE(carpetaLock.ownerId(), uint(::geteuid()));
        // Every group and other permission bit must be clear: only the owner may enter the lock
        // folder.
        QCOMPARE(carpetaLock.permissions() &
                     (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                      QFile::WriteOther | QFile::ExeOther),
                 QFile::Permissions());
    }

    // A program started from Corvella (the refresh script, say) does not hold the
    // lock once Corvella has ended.
    void programaIniciadoNoRetieneElLock() {
        const QString archivo = carpeta.filePath(QStringLiteral("iniciado.lock"));
        const QString proceso = carpeta.filePath(QStringLiteral("iniciado.pid"));
        const QString script = carpeta.filePath(QStringLiteral("espera.bat"));
        QFile texto(script);
        QVERIFY(texto.open(QIODevice::WriteOnly));
        // The script writes its own pid and then execs sleep, which keeps that pid, so the
        // recorded pid is the process still running.
        texto.write("echo $$ >\"" + QFile::encodeName(proceso) + "\"\nexec sleep 30\n");
        texto.close();
        {
            InstanciaUnica corvella(archivo);
            QVERIFY(corvella.tomar());
            EntornoQt real;
            QVERIFY(real.iniciarPrograma(script));
            // Waits until the child has written its pid, so the child is surely alive while
            // corvella still holds the lock.
            QTRY_VERIFY(QFileInfo(proceso).size() > 0);
        }
        // corvella was destroyed at the closing brace; if the child had inherited the lock, it
        // would still hold it here.
        InstanciaUnica siguiente(archivo);
        // The result is saved before the kill, and the kill comes before the QVERIFY, so the sleep
        // never outlives the test even when the check fails.
        const bool tomada = siguiente.tomar();
        QFile pid(proceso);
        QVERIFY(pid.open(QIODevice::ReadOnly));
        ::kill(pid.readAll().trimmed().toInt(), SIGKILL);
        QVERIFY(tomada);
    }

    // An empty program folder has no Extras folder; Inicio must stop before the splash and before
    // connecting.
    void sinCarpetaExtrasSeDetieneAntesDelSplash() {
        QTemporaryDir sinExtras;
        EstablecerCarpetaPrograma(sinExtras.path());
        QVERIFY(!iniciar({parametros(QStringLiteral("001000009"))}));
        QCOMPARE(guion.mensajes.size(), 1);
        QCOMPARE(
            guion.mensajes[0].texto,
            QStringLiteral("IMPOSIBLE CONTINUAR CARGANDO !!!\rFALTAN COMPONENTES (CARPETA EXTRA)"));
        QCOMPARE(guion.mensajes[0].titulo, QString());
        QCOMPARE(vistasSplash, 0);
        QVERIFY(!ConexionLocal.abierta());
    }

    // A stored version older than the program's is overwritten with 001000018; SentenciaSQL shows
    // that the UPDATE was the last statement run.
    void versionAnteriorSeActualizaYAbreElLogin() {
        QVERIFY(iniciar({parametros(QStringLiteral("001000009"))}));
        QVERIFY(guion.mensajes.isEmpty());
        QCOMPARE(vistasSplash, 1);
        QVERIFY(Conectado);
        QCOMPARE(TituloSistema, QStringLiteral("CORVELLA PRUEBA"));
        QCOMPARE(IpServidorCentral, QStringLiteral("127.0.0.2"));
        QCOMPARE(NumeroWorkstation, qint16(3));
        QCOMPARE(versionGuardada(), QStringLiteral("001000018"));
        QCOMPARE(
            SentenciaSQL,
            QStringLiteral("UPDATE sys_parametros SET par_valor='001000018' WHERE par_id=100"));
        QVERIFY(prueba::Pantalla(QStringLiteral("FrmPassWORd")));
    }

    // Without row 100, VersionBase stays null, no row is added and the login still opens.
    void sinFila100LaActualizacionNoCambiaNada() {
        QVERIFY(iniciar({parametros(QString())}));
        QVERIFY(guion.mensajes.isEmpty());
        QCOMPARE(VersionBase, QString());
        QCOMPARE(versionGuardada(), QString());
        QVERIFY(prueba::Pantalla(QStringLiteral("FrmPassWORd")));
    }

    void versionMasNuevaPregunta_data() {
        QTest::addColumn<bool>("continuar");
        QTest::newRow("Sí") << true;
        QTest::newRow("No") << false;
    }
    // Repeats iniciar's steps inline because the answer must be primed after guion.reiniciar(),
    // which iniciar would call after any priming. With the stored version 001000020, Sí goes on to
    // the login and No ends through one termination; in both cases the stored version is left as
    // it was.
    void versionMasNuevaPregunta() {
        QFETCH(bool, continuar);
        prueba::ConectarLocal();
        prueba::Restablecer(ConexionLocal, {parametros(QStringLiteral("001000020"))});
        ConexionLocal.cerrar();
        VersionBase.clear();
        guion.reiniciar();
        guion.respuestas = {continuar ? Respuesta::Si : Respuesta::No};
        InstanciaUnica instancia(carpeta.filePath(QStringLiteral("corvella.lock")));
        prueba::SaltarSplash saltar;
        const bool abierto = Inicio(instancia);

        QCOMPARE(guion.mensajes.size(), 1);
        QCOMPARE(guion.mensajes[0].texto,
                 QStringLiteral(
                     "UD. ESTA UTILIZANDO UNA VERSION ANTIGUA !!!\rES NECESARIO QUE ACTUALICE "
                     "SU SISTEMA\r\rDESEA CONTINUAR DE TODAS FORMAS"));
        QCOMPARE(guion.mensajes[0].icono, Icono::Pregunta);
        QCOMPARE(guion.mensajes[0].botones, Botones::SiNo);
        QCOMPARE(guion.mensajes[0].titulo, QStringLiteral("CORVELLA PRUEBA"));
        QCOMPARE(abierto, continuar);
        QCOMPARE(ConexionLocal.abierta(), continuar);
        QCOMPARE(guion.terminaciones.size(), continuar ? 0 : 1);
        QCOMPARE(bool(prueba::Pantalla(QStringLiteral("FrmPassWORd"))), continuar);
        QCOMPARE(versionGuardada(), QStringLiteral("001000020"));
    }

    // A schema older or newer than the program's is refused before the login, with the
    // command that mends it; nothing is written.
    void esquemaDesconocidoSeRechaza_data() {
        // Each row puts the schema out of line with EsquemaLocal in a different way: rows above 1
        // deleted, the table dropped (read as version 1), or a row for EsquemaLocal+1 added.
        QTest::addColumn<QString>("cambio");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("anterior") << QStringLiteral("DELETE FROM sys_esquema WHERE esq_version>1")
                                  << QStringLiteral(
                                         "LA BASE DE DATOS DE ESTA ESTACION TIENE LA VERSION 1 DEL "
                                         "ESQUEMA Y ESTE PROGRAMA NECESITA LA %1.\rPIDA AL "
                                         "ADMINISTRADOR QUE EJECUTE: corvella-admin actualizar")
                                         .arg(EsquemaLocal);
        QTest::newRow("primera version, sin registro")
            << QStringLiteral("DROP TABLE sys_esquema")
            << QStringLiteral("LA BASE DE DATOS DE ESTA ESTACION TIENE LA VERSION 1 DEL ESQUEMA Y "
                              "ESTE PROGRAMA NECESITA LA %1.\rPIDA AL ADMINISTRADOR QUE EJECUTE: "
                              "corvella-admin actualizar")
                   .arg(EsquemaLocal);
        QTest::newRow("mas nueva")
            << QStringLiteral("INSERT INTO sys_esquema VALUES (%1,'de otra version',NOW())")
                   .arg(EsquemaLocal + 1)
            << QStringLiteral("LA BASE DE DATOS DE ESTA ESTACION TIENE LA VERSION %1 DEL ESQUEMA, "
                              "MAS NUEVA QUE LA %2 QUE CONOCE ESTE PROGRAMA.\rPIDA AL "
                              "ADMINISTRADOR QUE INSTALE LA VERSION DEL PROGRAMA QUE LA "
                              "ACTUALIZO: apt-get install corvella")
                   .arg(EsquemaLocal + 1)
                   .arg(EsquemaLocal);
    }
    void esquemaDesconocidoSeRechaza() {
        QFETCH(QString, cambio);
        QFETCH(QString, mensaje);
        prueba::ConectarLocal();
        prueba::Restablecer(ConexionLocal, {parametros(QStringLiteral("001000009")), cambio});
        ConexionLocal.cerrar();
        guion.reiniciar();
        InstanciaUnica instancia(carpeta.filePath(QStringLiteral("corvella.lock")));
        prueba::SaltarSplash saltar;
        // Inicio runs first and the schema is repaired before any assertion, so a failing check
        // cannot leave a broken schema for the tests that follow.
        const bool abierto = Inicio(instancia);
        // The schema is put back for the tests that follow.
        prueba::ConectarLocal();
        // Read before Restablecer reloads the rows; otherwise the check would see the reset value
        // instead of what Inicio left.
        const QString version = versionGuardada();
        // The DROP row removed the table, so it is recreated before Restablecer is called.
        if (cambio.startsWith(u"DROP"))
            ConexionLocal.ejecutar(QStringLiteral(
                "CREATE TABLE sys_esquema (esq_version INT NOT NULL PRIMARY KEY, esq_descripcion "
                "VARCHAR(100) NOT NULL DEFAULT '', esq_fecha DATETIME NOT NULL) "
                "DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_spanish_ci"));
        prueba::Restablecer(ConexionLocal);
        QVERIFY(!abierto);
        QCOMPARE(guion.textos(), QStringList(mensaje));
        QCOMPARE(guion.terminaciones.size(), 1);
        QVERIFY(!prueba::Pantalla(QStringLiteral("FrmPassWORd")));
        QCOMPARE(version, QStringLiteral("001000009")); // parameter 100 untouched
    }

    // "TRES" cannot be read as a workstation number. The load stops with one informational "Error
    // :" message, Conectado stays false and NumeroWorkstation keeps iniciar's 0.
    void parametro300NoNumericoAbandonaLaCargaYSigue() {
        QVERIFY(iniciar({parametros(QStringLiteral("001000009"), QStringLiteral("TRES"))}));
        QCOMPARE(guion.mensajes.size(), 1);
        QVERIFY(guion.mensajes[0].texto.startsWith(QStringLiteral("Error :")));
        QCOMPARE(guion.mensajes[0].icono, Icono::Informacion);
        QVERIFY(!Conectado);
        QCOMPARE(NumeroWorkstation, qint16(0));
        QCOMPARE(TituloSistema, QStringLiteral("CORVELLA PRUEBA")); // read before the failure
        // The sequence goes on: the version is recorded and the login opens.
        QCOMPARE(versionGuardada(), QStringLiteral("001000018"));
        QVERIFY(prueba::Pantalla(QStringLiteral("FrmPassWORd")));
    }

    void conexionRechazadaTerminaElPrograma() {
        prueba::ConectarLocal();
        prueba::Restablecer(ConexionLocal, {parametros(QStringLiteral("001000009"))});
        // Another password for the program's user for the length of this test.
        Conexion administrador;
        // A separate connection changes the program account's password, so ConexionLocal can be
        // closed and Inicio gets refused.
        administrador.abrir(CadenaConexionLocal());
        const CuentaBase cuenta = CuentaLocal();
        administrador.ejecutar(
            QStringLiteral("ALTER USER '%1'@'%' IDENTIFIED BY 'otra'").arg(cuenta.usuario));
        // Declared after administrador and cuenta, so its destructor runs before either is
        // destroyed and puts the password back even when a check returns early.
        struct Restaurar {
            Conexion& c;
            const CuentaBase& cuenta;
            ~Restaurar() {
                c.ejecutar(QStringLiteral("ALTER USER '%1'@'%' IDENTIFIED BY '%2'")
                               .arg(cuenta.usuario, cuenta.clave));
            }
        } restaurar{administrador, cuenta};
        ConexionLocal.cerrar();
        guion.reiniciar();
        TituloSistema.clear();
        InstanciaUnica instancia(carpeta.filePath(QStringLiteral("corvella.lock")));
        prueba::SaltarSplash saltar;
        QVERIFY(!Inicio(instancia));

        // Two messages are expected: the connection error, then a critical message that carries
        // the server's "Access denied" text.
        QCOMPARE(guion.mensajes.size(), 2);
        QVERIFY(guion.mensajes[0].texto.startsWith(QStringLiteral("Error :")));
        QVERIFY(guion.mensajes[1].texto.startsWith(
            QStringLiteral("NO SE PUDO CONECTAR AL SISTEMA !!!REINICIE Y VUELVA A INTENTAR\r")));
        QVERIFY(guion.mensajes[1].texto.contains(QStringLiteral("Access denied")));
        QCOMPARE(guion.mensajes[1].icono, Icono::Critico);
        QCOMPARE(guion.mensajes[1].titulo, QString());
        QCOMPARE(guion.terminaciones.size(), 1);
        QVERIFY(!prueba::Pantalla(QStringLiteral("FrmPassWORd")));
    }

    // A workstation whose database key cannot be read (not installed with a key of its
    // own yet): the program says what to do, in Spanish, and ends without trying the
    // database.
    void sinClaveLocalTerminaElPrograma() {
        prueba::ConectarLocal();
        prueba::Restablecer(ConexionLocal, {parametros(QStringLiteral("001000009"))});
        // VariableClaveLocal is pointed at a file that does not exist in carpeta; Restaurar writes
        // the earlier value back at scope end.
        const QByteArray antes = qgetenv(VariableClaveLocal);
        qputenv(VariableClaveLocal,
                carpeta.filePath(QStringLiteral("no-esta.clave")).toLocal8Bit());
        struct Restaurar {
            QByteArray valor;
            ~Restaurar() { qputenv(VariableClaveLocal, valor); }
        } restaurar{antes};
        ConexionLocal.cerrar();
        guion.reiniciar();
        InstanciaUnica instancia(carpeta.filePath(QStringLiteral("corvella.lock")));
        prueba::SaltarSplash saltar;
        QVERIFY(!Inicio(instancia));

        QVERIFY(!guion.mensajes.empty());
        // Only the last message is checked, because others may come before it.
        const QString dicho = guion.mensajes.back().texto;
        QVERIFY2(
            dicho.contains(
                QStringLiteral(
                    "NO SE PUDO LEER LA CLAVE DE LA BASE DE DATOS DE ESTA ESTACION: NO SE PUEDE "
                    "LEER EL ARCHIVO ") +
                carpeta.filePath(QStringLiteral("no-esta.clave")) +
                QStringLiteral(" (NO EXISTE): PIDA AL ADMINISTRADOR QUE EJECUTE: corvella-admin "
                               "actualizar")),
            qPrintable(dicho));
        // The absence of "Access denied" shows that no login to the database was attempted.
        QVERIFY(!dicho.contains(QStringLiteral("Access denied")));
        QCOMPARE(guion.terminaciones.size(), 1);
        QVERIFY(!prueba::Pantalla(QStringLiteral("FrmPassWORd")));
    }

    // The scripts that reach the program's databases, or name its driver entry, hold
    // the program's own names: each value set in a script is the program's.
    void scriptsConLosNombresDelPrograma_data() {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("valor");
        // Each row holds a file relative to CORVELLA_FUENTES, a variable name and the value it
        // must have; the row is named after the file and the variable.
        const auto fila = [](const char* archivo, const char* variable, const QString& valor) {
            QTest::addRow("%s %s", archivo, variable)
                << QString::fromLatin1(archivo) << QString::fromLatin1(variable) << valor;
        };
        // Expects the shell default-expansion form: the key variable if it is set, otherwise the
        // key file under the configuration folder.
        fila("Extras/BackUP/Actualiza.bat", "CLAVE_LOCAL",
             QStringLiteral("${%1:-%2/%3}")
                 .arg(QString::fromLatin1(VariableClaveLocal), CarpetaConfiguracion, ClaveLocal));
        fila("Extras/BackUP/Actualiza.bat", "BASE_LOCAL", BaseLocal);
        fila("Extras/BackUP/Actualiza.bat", "BASE_CENTRAL", BaseCentral);
        fila("scripts/servers.sh", "local_user", UsuarioLocal);
        fila("scripts/servers.sh", "local_db", BaseLocal);
        fila("scripts/servers.sh", "central_db", BaseCentral);
        fila("tests/datos_demo.sh", "demo_base_local", BaseLocal);
        fila("tests/datos_demo.sh", "demo_base_central", BaseCentral);
        fila("scripts/register-driver.sh", "name", DriverOdbc);
        fila("packaging/postinst.in", "nombre", DriverOdbc);
        fila("packaging/postrm.in", "nombre", DriverOdbc);
        fila("tests/paquete_deb.sh", "nombre", DriverOdbc);
    }
    void scriptsConLosNombresDelPrograma() {
        QFETCH(QString, archivo);
        QFETCH(QString, variable);
        QFETCH(QString, valor);
        QFile f(QStringLiteral(CORVELLA_FUENTES "/") + archivo);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        // Matches whole lines of the form VAR=value or VAR="value"; the \1 back-reference requires
        // the quotes to be paired. For example, `  BASE_LOCAL="x"` yields captured(2) = x.
        const QRegularExpression asignacion(QStringLiteral("^\\s*") + variable +
                                                QStringLiteral("=(\"?)([^\"\\n]*)\\1\\s*$"),
                                            QRegularExpression::MultilineOption);
        const QString texto = QString::fromUtf8(f.readAll());
        auto asignaciones = asignacion.globalMatch(texto);
        // At least one assignment must exist, and every assignment found must hold the expected
        // value.
        QVERIFY2(asignaciones.hasNext(), qPrintable(variable + QStringLiteral(" is not set")));
        while (asignaciones.hasNext())
            QCOMPARE(asignaciones.next().captured(2), valor);
    }

    // The central grants script gives its rights to roles and to no account; the shared
    // account's script gives its rights to that account alone, and makes no account with
    // a password.
    void permisosCentralesParaLaCuentaDelPrograma() {
        // qFatal aborts the whole run when a script is missing, because this lambda cannot report
        // a test failure.
        const auto leer = [](const char* nombre) {
            QFile f(QStringLiteral(CORVELLA_FUENTES "/db/") + QString::fromLatin1(nombre));
            if (!f.open(QIODevice::ReadOnly))
                qFatal("cannot read db/%s", nombre);
            return QString::fromUtf8(f.readAll());
        };
        // Matches an account written as 'user'@'%'; captured(1) is the user. central-grants.sql
        // must contain none.
        static const QRegularExpression cuenta(QStringLiteral("'([^']*)'@'%'"));
        QVERIFY(!cuenta.match(leer("central-grants.sql")).hasMatch());
        const QString comun = leer("central-cuenta-comun.sql");
        // No IDENTIFIED clause means the shared-account script sets no password.
        QVERIFY(!comun.contains(QStringLiteral("IDENTIFIED"), Qt::CaseInsensitive));
        auto cuentas = cuenta.globalMatch(comun);
        int vistas = 0;
        for (; cuentas.hasNext(); ++vistas)
            QCOMPARE(cuentas.next().captured(1), UsuarioComun);
        // Every account named must be UsuarioComun, and at least three such mentions are required.
        QVERIFY(vistas >= 3);
    }
};

// QTEST_MAIN supplies main and runs the private slots in order, with cleanup after each one; the
// moc include is needed because Q_OBJECT is declared in this .cpp.
QTEST_MAIN(TstInicio)
#include "tst_inicio.moc"
