/*
 * Runs the administrator's commands against the local MariaDB server: installing and updating the
 * warehouse (central) database, giving and revoking each workstation's account there, and
 * installing a workstation with its own database, account, parameters and first supervisor. Each
 * command checks access with conectar, reads the schema's version with version, and brings it up
 * to date with ponerAlDia, which backs up first and applies the numbered SQL files in order;
 * accounts, grants and records follow. Keys reach the server only as hashDeClave's hash, and files
 * holding keys are written through QSaveFile, so the file in place is replaced only on commit.
 * Every public function returns the process's exit code and says each failure through fallar.
 */
#include "instalacion.h"

#include "admin/claves.h"
#include "admin/parametrossistema.h"
#include "data/odbc.h"
#include "data/origenes.h"
#include "data/sql.h"
#include "platform/entorno.h"
#include "platform/version.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>
#include <cstdio>
#include <map>
#include <grp.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Flushed at once so the progress lines keep their order among the error messages and the lines
// relayed from the refresh.
void decir(const QString& texto) {
    std::fprintf(stdout, "%s\n", qPrintable(texto));
    std::fflush(stdout);
}
// Standard output is flushed first so the error comes after what was said before. It always
// returns 1: callers either return it as the exit code or write fallar(...) == 0 to get false.
int fallar(const QString& texto) {
    std::fflush(stdout);
    std::fprintf(stderr, "corvella-admin: %s\n", qPrintable(texto));
    return 1;
}
// TextoSql's text between single quotes, for use as a string literal in the statements.
QString literal(const QString& texto) {
    return u'\'' + TextoSql(texto) + u'\'';
}

// Where the SQL files are: given, beside the installed program
// (/usr/lib/corvella -> /usr/share/corvella/db), or the sources'.
QString carpetaDb(const OpcionesAdmin& o) {
    // An explicit --db wins over both searches.
    if (!o.db.isEmpty())
        return o.db;
    // Relative to the program's folder, so an installed /usr/lib/corvella finds
    // /usr/share/corvella/db.
    const QString instalada = CarpetaPrograma() + QStringLiteral("/../../share/corvella/db");
    if (QFileInfo::exists(instalada + QStringLiteral("/local-schema.sql")))
        return QDir::cleanPath(instalada);
    // CORVELLA_FUENTES is a string macro given at build time, joined here by literal
    // concatenation.
    return QStringLiteral(CORVELLA_FUENTES "/db");
}

// The schema's changes of one side, by number: 1 is the first schema.
std::map<int, QString> cambios(const OpcionesAdmin& o, const QString& lado) {
    // Keyed by number, so iteration is in ascending order. Example: "local-0007-pagos.sql" in
    // migraciones matches for lado "local", 0* drops the leading zeros, and it is stored as c[7].
    // Files of the other side or without a number are ignored; for two files with the same number,
    // the later one in entryList's order (by name) wins.
    std::map<int, QString> c;
    const QString db = carpetaDb(o);
    c[1] = db + u'/' + lado + QStringLiteral("-schema.sql");
    const QRegularExpression nombre(u'^' + lado + QStringLiteral("-0*([0-9]+)-.*\\.sql$"));
    for (const QString& archivo : QDir(db + QStringLiteral("/migraciones")).entryList(QDir::Files))
        if (const auto m = nombre.match(archivo); m.hasMatch())
            c[m.captured(1).toInt()] = db + QStringLiteral("/migraciones/") + archivo;
    return c;
}

// -1: no such database; 0: no tables; else the highest change recorded (1 for the
// first schema, which records none).
int version(const ServidorMariaDB& s, const QString& base, QString& error) {
    // One query gives three tab-separated counts: the database, its tables, and the sys_esquema
    // table. -2 means the server could not be asked, with the reason in `error`; callers test it
    // with "< -1".
    const Respuesta r = s.sql(
        {}, QStringLiteral(
                "SELECT (SELECT COUNT(*) FROM information_schema.schemata WHERE schema_name=%1),"
                "(SELECT COUNT(*) FROM information_schema.tables WHERE table_schema=%1),"
                "(SELECT COUNT(*) FROM information_schema.tables WHERE table_schema=%1 AND "
                "table_name='sys_esquema')")
                .arg(literal(base)));
    if (!r.ok) {
        error = r.error;
        return -2;
    }
    // value() returns empty for a missing column, which never equals "0", so a short answer falls
    // through to the next test.
    const QStringList c = r.salida.split(u'\t');
    if (c.value(0) == u"0")
        return -1;
    if (c.value(1) == u"0")
        return 0;
    // Tables without sys_esquema are the first schema, which records no change.
    if (c.value(2) == u"0")
        return 1;
    const Respuesta v =
        s.sql(base, QStringLiteral("SELECT COALESCE(MAX(esq_version),1) FROM sys_esquema"));
    if (!v.ok) {
        error = v.error;
        return -2;
    }
    return v.valor().toInt();
}

// SELECT 1 with no database only tests whether the administrator can get in; on failure the reason
// is said before returning false.
bool conectar(const ServidorMariaDB& s) {
    const Respuesta r = s.sql({}, QStringLiteral("SELECT 1"));
    if (!r.ok)
        fallar(QStringLiteral("NO SE PUDO ENTRAR AL SERVIDOR MARIADB COMO SU ADMINISTRADOR POR ") +
               s.socket() + QStringLiteral(" (EJECUTE COMO root, O INDIQUE --socket): ") + r.error);
    return r.ok;
}

// A copy of the database before it is changed, where the README says.
bool respaldar(const ServidorMariaDB& s, const QString& base, int desde, const OpcionesAdmin& o) {
    // mkpath also succeeds on an existing folder; the mode set after makes it its owner's alone
    // even when it already existed.
    if (!QDir().mkpath(o.respaldos)) {
        fallar(QStringLiteral("NO SE PUDO CREAR LA CARPETA DE RESPALDOS ") + o.respaldos);
        return false;
    }
    QFile(o.respaldos).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The first arg fills %1 to %3 at once and the second fills %4; for desde 7 the name reads
    // "<base>-<yyyyMMdd-HHmmss>-esquema7.sql" inside the backups folder.
    const QString destino =
        QStringLiteral("%1/%2-%3-esquema%4.sql")
            .arg(o.respaldos, base,
                 QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")))
            .arg(desde);
    const Respuesta r = s.respaldar(base, destino);
    if (!r.ok) {
        fallar(QStringLiteral("NO SE PUDO RESPALDAR ") + base +
               QStringLiteral(": NO SE CAMBIO NADA (") + r.error + u')');
        return false;
    }
    decir(QStringLiteral("  RESPALDO DE ") + base + QStringLiteral(": ") + destino);
    return true;
}

// Brings database `base` of side `lado` from version `desde` to the program's: the
// first schema when it has no tables, a copy first when it has data, then each change
// in order, each one recorded by itself.  False (said) when a step failed.
bool ponerAlDia(const ServidorMariaDB& s, const QString& base, const QString& lado, int desde,
                int hasta, const OpcionesAdmin& o) {
    // A database newer than the program is left untouched: nothing is backed up or run.
    if (desde > hasta) {
        fallar(QStringLiteral("LA BASE DE DATOS %1 TIENE LA VERSION %2 DEL ESQUEMA, MAS NUEVA QUE "
                              "LA %3 DE ESTE PROGRAMA: INSTALE LA VERSION DEL PROGRAMA QUE LA "
                              "ACTUALIZO (NO SE CAMBIO NADA)")
                   .arg(base)
                   .arg(desde)
                   .arg(hasta));
        return false;
    }
    if (desde == hasta) {
        decir(QStringLiteral("  %1: ESQUEMA VERSION %2, AL DIA").arg(base).arg(desde));
        return true;
    }
    // Only a database with tables (desde >= 1) is backed up; a failed backup stops before any
    // change.
    if (desde >= 1 && !respaldar(s, base, desde, o))
        return false;
    // A first schema is run again: a set-up cut short in it is finished.
    for (const auto& [numero, ruta] : cambios(o, lado)) {
        // The change equal to the current version runs again as well: from version 5 to 7 the
        // files 5, 6 and 7 run, and from 0 the run starts at the first schema. A number with no
        // file is simply skipped.
        if (numero < std::max(desde, 1) || numero > hasta)
            continue;
        const Respuesta r = s.archivo(base, ruta);
        QString error;
        // The version is read again after each file; a file that ran but left the version below
        // its own number is taken as failed, and nothing after it runs.
        const int ahora = r.ok ? version(s, base, error) : -2;
        if (!r.ok || ahora < numero) {
            fallar(QStringLiteral("EL CAMBIO %1 DEL ESQUEMA (%2) NO SE PUDO APLICAR A %3: %4")
                       .arg(numero)
                       .arg(QFileInfo(ruta).fileName(), base,
                            r.ok ? QStringLiteral("NO QUEDO REGISTRADO") + error : r.error));
            return false;
        }
        decir(QStringLiteral("  %1: CAMBIO %2 APLICADO (%3)")
                  .arg(base)
                  .arg(numero)
                  .arg(QFileInfo(ruta).fileName()));
    }
    return true;
}

// SUDO_USER names who ran the command through sudo; without it USER is used, and "root" when that
// is unset. Example: "corvella-admin (admin)".
QString nombreAdministrador() {
    const QString sudo = qEnvironmentVariable("SUDO_USER");
    return QStringLiteral("corvella-admin (%1)")
        .arg(sudo.isEmpty() ? qEnvironmentVariable("USER", QStringLiteral("root")) : sudo);
}

// Workstation N's own account at the warehouse: its first key's.  Each renewed key is an
// account of its own, the one before with one more 0 before the number (so the number
// reads the same), so that whatever follows the key -- its role, its sessions, the
// warehouse's checks -- never takes an old key's session for the new one.
const QString PrefijoCuenta = QStringLiteral("corvella_estacion_");
QString cuentaDeEstacion(int n) {
    return PrefijoCuenta + QString::number(n);
}
// mid keeps what follows the prefix, leading zeros included, and one more 0 is put before it.
QString cuentaSiguiente(const QString& actual, int n) {
    const QString siguiente = PrefijoCuenta + u'0' + actual.mid(PrefijoCuenta.size());
    // (The longest an account's name is kept; the first name's sessions ended long ago.)
    return siguiente.size() > 80 ? cuentaDeEstacion(n) : siguiente;
}
// The account for any host ('%').
QString cuentaSql(const QString& usuario) {
    return literal(usuario) + QStringLiteral("@'%'");
}

// What the server keeps of a password ('*' and the hexadecimal SHA-1 of its SHA-1): the
// statement that gives a key carries this, never the key, so that no log of the server
// (the general log, the binary log, a cluster's cache of what it replicated) holds it.
QString hashDeClave(const QString& clave) {
    // SHA-1 of the key's UTF-8 bytes, then SHA-1 of those 20 raw bytes, in upper-case hexadecimal
    // after '*': always 41 characters.
    const QByteArray una = QCryptographicHash::hash(clave.toUtf8(), QCryptographicHash::Sha1);
    return u'*' + QString::fromLatin1(
                      QCryptographicHash::hash(una, QCryptographicHash::Sha1).toHex().toUpper());
}

// The statements (for the mariadb client, a block of their own between delimiters)
// that end the sessions of an account open on this server at once.  (On a cluster each
// node has its own: a workstation's key taken back, those on the other nodes can do
// nothing more, and each node's watch ends them within a second.)
QString terminarSesiones(const QString& usuario) {
    // The CONTINUE handler ignores the error of a session that ended between being listed and
    // being killed, so the loop goes on to the rest. The block needs its own delimiter because its
    // body holds semicolons; the leading newline puts DELIMITER at the start of a line after
    // whatever statements come before it.
    return QStringLiteral(
               "\nDELIMITER //\n"
               "BEGIN NOT ATOMIC\n"
               "  DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;\n"
               "  FOR s IN (SELECT id FROM information_schema.processlist WHERE user=%1) DO\n"
               "    EXECUTE IMMEDIATE CONCAT('KILL CONNECTION ', s.id);\n"
               "  END FOR;\n"
               "END//\n"
               "DELIMITER ;\n")
        .arg(literal(usuario));
}

// What is recorded at the warehouse of each workstation's key (workstation 0: the
// shared account).
QString registrar(int estacion, const QString& accion) {
    // Ends in ';' so it can be joined to other statements of one batch.
    return QStringLiteral("INSERT INTO sys_estaciones_registro (reg_fecha,wst_id,reg_accion,"
                          "reg_por) VALUES (NOW(),%1,%2,%3);")
        .arg(estacion)
        .arg(literal(accion), literal(nombreAdministrador()));
}

// A workstation's file: "clave=valor" lines, then the authority's certificate in PEM.
struct ArchivoEstacion {
    // The workstation's number, read from "estacion".
    int estacion = 0;
    // autoridad is the PEM text after the "clave=valor" lines, empty when the file has none.
    QString direcciones, usuario, clave, autoridad;
};
// Each of the four keys must be present and non-empty; the number and the addresses must also pass
// ProblemaParametro's rules for parameters 300 and 200, the ids under which EstacionInstalar
// stores them.
std::optional<ArchivoEstacion> leerArchivo(const QString& ruta, QString& error) {
    ArchivoEstacion a;
    const auto leidos = ValoresDeArchivo(ruta, error, &a.autoridad);
    if (!leidos)
        return std::nullopt;
    std::map<QString, QString> valores = *leidos;
    for (const char* clave : {"estacion", "direcciones", "usuario", "clave"})
        if (valores[QString::fromLatin1(clave)].isEmpty()) {
            error = QStringLiteral("EL ARCHIVO ") + ruta +
                    QStringLiteral(" NO ES UN ARCHIVO DE ESTACION: FALTA '") +
                    QString::fromLatin1(clave) + u'\'';
            return std::nullopt;
        }
    if (const QString p = ProblemaParametro(300, valores[QStringLiteral("estacion")]);
        !p.isEmpty()) {
        error = QStringLiteral("EL ARCHIVO ") + ruta + QStringLiteral(": ") + p;
        return std::nullopt;
    }
    if (const QString p = ProblemaParametro(200, valores[QStringLiteral("direcciones")]);
        !p.isEmpty()) {
        error = QStringLiteral("EL ARCHIVO ") + ruta + QStringLiteral(": ") + p;
        return std::nullopt;
    }
    // toInt is safe to trust here, since the value already passed parameter 300's check.
    a.estacion = valores[QStringLiteral("estacion")].toInt();
    a.direcciones = valores[QStringLiteral("direcciones")];
    a.usuario = valores[QStringLiteral("usuario")];
    a.clave = valores[QStringLiteral("clave")];
    return a;
}

// A password the administrator gives (`de`: "DEL SUPERVISOR", whose it is): one line of
// the standard input, or typed twice unseen.
std::optional<QString> pedirClave(bool entrada, const QString& de, QString& error) {
    // From standard input the key is read once, so the same text goes twice to ProblemaClaveNueva
    // and only the rules on the key itself apply. readLine drops the line's end.
    if (entrada) {
        QTextStream leer(stdin);
        const QString clave = leer.readLine();
        if (const QString p = ProblemaClaveNueva(clave, clave); !p.isEmpty()) {
            error = QStringLiteral("LA CLAVE ") + de + QStringLiteral(": ") + p;
            return std::nullopt;
        }
        return clave;
    }
    // Without a terminal the key could not be hidden or typed twice, so --clave-stdin is required.
    if (!isatty(STDIN_FILENO)) {
        error = QStringLiteral("SIN TERMINAL, LA CLAVE ") + de +
                QStringLiteral(" SE LEE CON --clave-stdin");
        return std::nullopt;
    }
    // Echo is turned off only while the line is read, and the previous terminal settings are put
    // back afterwards. The newline printed after stands in for the Enter that was not echoed.
    const auto leerOculta = [](const QString& pregunta) {
        std::fputs(qPrintable(pregunta), stdout);
        std::fflush(stdout);
        termios antes{};
        tcgetattr(STDIN_FILENO, &antes);
        termios oculta = antes;
        oculta.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &oculta);
        QTextStream leer(stdin);
        const QString clave = leer.readLine();
        tcsetattr(STDIN_FILENO, TCSANOW, &antes);
        std::fputs("\n", stdout);
        return clave;
    };
    const QString clave = leerOculta(QStringLiteral("CLAVE ") + de + QStringLiteral(": "));
    const QString repetida = leerOculta(QStringLiteral("REPITA LA CLAVE: "));
    // Two typings must pass ProblemaClaveNueva together; its reason is given as it stands, without
    // the "LA CLAVE" prefix.
    if (const QString p = ProblemaClaveNueva(clave, repetida); !p.isEmpty()) {
        error = p;
        return std::nullopt;
    }
    return clave;
}

// A folder made for files every user reads (corvella-admin's umask would make it its
// owner's alone); one already there is left as it is.
bool crearCarpetaLegible(const QString& ruta) {
    // Only a folder made here gets mode 0755, and only the last one in the path: the parents
    // mkpath makes keep the umask's owner-only mode.
    if (QFileInfo::exists(ruta))
        return true;
    return QDir().mkpath(ruta) &&
           QFile(ruta).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                      QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::ExeOther);
}

// Writes an account and its key to `ruta` (the workstation's key at the warehouse, or
// its own database's): its "usuario" and "clave" lines only, owner root (or whoever runs
// this) and group corvella (made when missing), mode 0640.  "" when done, else why not.
QString instalarCuenta(const QString& ruta, const QString& que, const QString& usuario,
                       const QString& clave) {
    // getgrnam is asked again after groupadd, so the group just made is found.
    if (getgrnam(qPrintable(GrupoCorvella)) == nullptr &&
        QProcess::execute(QStringLiteral("groupadd"), {QStringLiteral("--system"), GrupoCorvella}) != 0)
        return QStringLiteral("NO SE PUDO CREAR EL GRUPO DEL SISTEMA ") + GrupoCorvella +
               QStringLiteral(" (groupadd --system ") + GrupoCorvella + u')';
    const group* grupo = getgrnam(qPrintable(GrupoCorvella));
    if (!crearCarpetaLegible(QFileInfo(ruta).absolutePath()))
        return QStringLiteral("NO SE PUDO CREAR ") + QFileInfo(ruta).absolutePath();
    // Made by this program's umask for its owner alone, given the group, then its mode.
    QSaveFile f(ruta);
    // fchown with uid -1 keeps the owner and changes only the group; the mode set after is 0640.
    if (!f.open(QIODevice::WriteOnly) || grupo == nullptr ||
        fchown(f.handle(), static_cast<uid_t>(-1), grupo->gr_gid) != 0 ||
        !f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup))
        return QStringLiteral("NO SE PUEDE ESCRIBIR ") + ruta;
    f.write(QStringLiteral("# %1 (corvella-admin).\n# La leen root y el grupo %2; nadie mas.\n"
                           "usuario=%3\nclave=%4\n")
                .arg(que, GrupoCorvella, usuario, clave)
                .toUtf8());
    if (!f.commit())
        return QStringLiteral("NO SE PUDO ESCRIBIR ") + ruta;
    return {};
}

// The workstation's own database account (UsuarioLocal, from this machine only) with the
// key of its file in the configuration folder: a new random key when the file has none,
// the file written before the server takes it (a run cut between the two ends it).  Once
// the account works, the account every workstation shared before (whose password was in
// the programs of before) is taken away, unless this server also holds the warehouse,
// which may still use it.  The file's path goes to the refresh this command runs.  False
// (said) when a step failed.
bool cuentaLocal(const ServidorMariaDB& s, const OpcionesAdmin& o) {
    // The environment variable is set in this process, so the refresh that EstacionInstalar later
    // starts with QProcess inherits it.
    const QString ruta = o.configuracion + u'/' + ClaveLocal;
    qputenv(VariableClaveLocal, QFile::encodeName(ruta));
    QString clave;
    try {
        // An existing key is reused only when the file names UsuarioLocal; a Fallo while reading
        // leaves clave empty, and a fresh key is made. So a run again keeps the key already in
        // use.
        if (const CuentaBase actual = CuentaLocal(); actual.usuario == UsuarioLocal)
            clave = actual.clave;
    } catch (const Fallo&) {
    }
    const bool nueva = clave.isEmpty();
    if (nueva)
        clave = ClaveAlAzar();
    if (const QString problema =
            instalarCuenta(ruta, QStringLiteral("La cuenta de la base de datos de esta estacion"),
                           UsuarioLocal, clave);
        !problema.isEmpty())
        return fallar(problema) == 0;
    QString sentencias;
    for (const char* desde : {"localhost", "127.0.0.1"})
        sentencias +=
            QStringLiteral("CREATE USER IF NOT EXISTS %1@'%2' IDENTIFIED BY PASSWORD %3;"
                           "ALTER USER %1@'%2' IDENTIFIED BY PASSWORD %3;"
                           "GRANT ALL PRIVILEGES ON %4.* TO %1@'%2';")
                .arg(literal(UsuarioLocal), QString::fromLatin1(desde),
                     literal(hashDeClave(clave)), BaseLocal);
    if (const Respuesta r = s.sql({}, sentencias); !r.ok)
        return fallar(QStringLiteral("NO SE PUDO CREAR LA CUENTA DEL PROGRAMA: ") +
                      r.error) == 0;
    // The new account is tried before anything is removed, so when it cannot get in the shared
    // account is left in place.
    if (const Respuesta r = s.probar(BaseLocal, UsuarioLocal, clave); !r.ok)
        return fallar(QStringLiteral("LA CUENTA DEL PROGRAMA NO ENTRA A ") + BaseLocal +
                      QStringLiteral(" (NO SE RETIRO LA CUENTA ANTERIOR): ") +
                      r.error) == 0;
    decir(
        QStringLiteral("  CUENTA DEL PROGRAMA %1, CON CLAVE PROPIA%2: %3, LEGIBLE POR root Y EL "
                       "GRUPO %4")
            .arg(UsuarioLocal, nueva ? QStringLiteral(" NUEVA") : QString(), ruta, GrupoCorvella));
    // Local hosts of UsuarioComun are always listed; its accounts for other hosts only when this
    // server has no warehouse database. QUOTE and GROUP_CONCAT build a list such as
    // 'u'@'localhost','u'@'%' that DROP USER takes as it stands.
    const Respuesta anterior = s.sql(
        {}, QStringLiteral("SELECT GROUP_CONCAT(CONCAT(QUOTE(user),'@',QUOTE(host))) FROM "
                           "mysql.user WHERE user=%1 AND (host IN ('localhost','127.0.0.1') OR "
                           "NOT EXISTS (SELECT 1 FROM information_schema.schemata WHERE "
                           "schema_name=%2))")
                .arg(literal(UsuarioComun), literal(BaseCentral)));
    if (!anterior.ok)
        return fallar(anterior.error) == 0;
    // With no matching account GROUP_CONCAT gives NULL, so both "NULL" and an empty answer mean
    // there is nothing to drop.
    if (anterior.valor() != u"NULL" && !anterior.valor().isEmpty()) {
        if (const Respuesta r =
                s.sql({}, QStringLiteral("DROP USER IF EXISTS ") + anterior.valor() + u';');
            !r.ok)
            return fallar(QStringLiteral("NO SE PUDO RETIRAR LA CUENTA ANTERIOR ") + UsuarioComun +
                          QStringLiteral(": ") + r.error) == 0;
        decir(QStringLiteral("  CUENTA ANTERIOR %1 RETIRADA: SU CLAVE ESTABA EN LOS PROGRAMAS DE "
                             "ANTES")
                  .arg(UsuarioComun));
    }
    return true;
}

// The driver entry (the package registers it; a machine without it gets it here)
// and the data source "Corvella" for every user of the machine.
bool registrarOdbc() {
    QProcess consulta;
    consulta.start(QStringLiteral("odbcinst"),
                   {QStringLiteral("-q"), QStringLiteral("-d"), QStringLiteral("-n"), DriverOdbc});
    // Waits up to 10 seconds; a query that does not finish or that prints nothing counts as a
    // driver not yet registered.
    consulta.waitForFinished(10000);
    if (consulta.exitCode() != 0 || consulta.readAllStandardOutput().isEmpty()) {
        // The script and the setup library are looked for beside the program first, then in the
        // source tree and in the lib folder next to it.
        const QString programa = CarpetaPrograma();
        QString guion = programa + QStringLiteral("/register-driver.sh");
        if (!QFileInfo::exists(guion))
            guion = QStringLiteral(CORVELLA_FUENTES "/scripts/register-driver.sh");
        QString biblioteca = programa + QStringLiteral("/libcorvellaodbcsetup.so");
        if (!QFileInfo::exists(biblioteca))
            biblioteca = programa + QStringLiteral("/../lib/libcorvellaodbcsetup.so");
        const int estado = QProcess::execute(guion, {QDir::cleanPath(biblioteca)});
        if (estado != 0)
            return fallar(QStringLiteral("NO SE PUDO REGISTRAR EL CONTROLADOR ODBC \"") +
                          DriverOdbc + QStringLiteral("\" (") + guion + u')') == 0;
        decir(QStringLiteral("  CONTROLADOR ODBC \"") + DriverOdbc +
              QStringLiteral("\" REGISTRADO"));
    }
    if (!RegistrarOrigenLocal(true))
        return fallar(QStringLiteral("NO SE PUDO REGISTRAR EL ORIGEN DE DATOS ") + OrigenLocal) ==
               0;
    decir(QStringLiteral("  ORIGEN DE DATOS ") + OrigenLocal +
          QStringLiteral(" REGISTRADO PARA TODOS LOS USUARIOS"));
    return true;
}

// This server's watch of the workstations' sessions (the event corvella_vigilancia of
// the warehouse's change 7) enabled here.  An event runs only on the node that made it
// or enabled it last: on a cluster each node enables its own, outside the replication
// (the others keep theirs).  The event scheduler is switched on when it is off, and
// said: the server's configuration keeps it on after a restart.
bool vigilarEsteNodo(const ServidorMariaDB& s) {
    // @@wsrep_on is 1 on a Galera cluster node; the second column tells the scheduler's state: ON,
    // OFF or DISABLED.
    const Respuesta galera = s.sql({}, QStringLiteral("SELECT @@wsrep_on, @@event_scheduler"));
    if (!galera.ok)
        return fallar(galera.error) == 0;
    const QStringList estado = galera.salida.split(u'\t');
    const bool nodo = estado.value(0) == u"1";
    QString sentencias = QStringLiteral("ALTER EVENT corvella_vigilancia ENABLE;");
    // Turning wsrep_on off for this session keeps ALTER EVENT from being replicated, so each node
    // enables its own event.
    if (nodo)
        sentencias = QStringLiteral("SET SESSION wsrep_on=OFF;") + sentencias;
    if (estado.value(1) == u"OFF")
        sentencias += QStringLiteral("SET GLOBAL event_scheduler=ON;");
    const Respuesta r = s.sql(BaseCentral, sentencias);
    // DISABLED cannot be changed while the server runs, so that state is a failure even when the
    // statements themselves succeeded.
    if (!r.ok || estado.value(1) == u"DISABLED")
        return fallar(QStringLiteral("NO SE PUDO ACTIVAR LA VIGILANCIA DE LAS SESIONES DE LAS "
                                     "ESTACIONES EN ESTE SERVIDOR (PONGA event_scheduler=ON EN "
                                     "SU CONFIGURACION Y REINICIELO): ") +
                      (r.ok ? QStringLiteral("event_scheduler=DISABLED") : r.error)) == 0;
    decir(QStringLiteral("  VIGILANCIA DE LAS SESIONES DE LAS ESTACIONES ACTIVA EN ESTE %1%2")
              .arg(nodo ? QStringLiteral("NODO (EJECUTE ESTE COMANDO EN CADA NODO DEL CLUSTER)")
                        : QStringLiteral("SERVIDOR"),
                   estado.value(1) == u"OFF"
                       ? QStringLiteral("; event_scheduler ESTABA APAGADO: SE ENCENDIO, PONGA "
                                        "event_scheduler=ON EN LA CONFIGURACION DEL SERVIDOR")
                       : QString()));
    return true;
}

// The workstations' roles at the warehouse, exactly what the send and the refresh of
// this version need (again after each change of the schema: a change may bring objects
// they use).
bool darPermisosCentrales(const ServidorMariaDB& s, const OpcionesAdmin& o) {
    // Every central install and every central update also enables the watch on this node, since
    // the watch comes after the grants.
    const Respuesta permisos =
        s.archivo(BaseCentral, carpetaDb(o) + QStringLiteral("/central-grants.sql"));
    if (!permisos.ok)
        return fallar(QStringLiteral("NO SE PUDIERON DAR LOS PERMISOS DE LAS ESTACIONES: ") +
                      permisos.error) == 0;
    decir(QStringLiteral("  PERMISOS DE LAS ESTACIONES: corvella_estacion_propia (CADA UNA CON SU "
                         "CLAVE), corvella_estacion (LA CUENTA COMUN, SI LA HAY)"));
    return vigilarEsteNodo(s);
}

// How many days of notes tell which workstations still use the shared account.
constexpr int DiasCuentaComun = 30;

// Which workstations still reach the warehouse with the shared account: those that sent
// notes with it in the last days, and those registered without a key of their own.  Said
// while the account exists, or `siempre`.  False (said) when the warehouse cannot be read.
bool decirCuentaComun(const ServidorMariaDB& s, bool siempre) {
    // The three columns are: how many accounts UsuarioComun has, the workstations that sent notes
    // with it together with their count and last date, and the workstations with no est_cuenta.
    // COALESCE turns the empty lists into '' so the split finds empty columns.
    const Respuesta r = s.sql(
        BaseCentral,
        QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM mysql.user WHERE user=%1),"
            "COALESCE((SELECT GROUP_CONCAT(CONCAT(wst_id,' (',n,' NOTAS, LA ULTIMA DEL ',u,')') "
            "ORDER BY wst_id SEPARATOR ', ') FROM (SELECT wst_id,COUNT(*) n,MAX(nve_fecha) u FROM "
            "nve_nota_venta WHERE nve_cuenta=%1 AND nve_fecha>=CURDATE()-INTERVAL %2 DAY GROUP BY "
            "wst_id) x),''),"
            "COALESCE((SELECT GROUP_CONCAT(wst_id ORDER BY wst_id SEPARATOR ', ') FROM "
            "sys_estaciones WHERE est_cuenta IS NULL),'')")
            .arg(literal(UsuarioComun))
            .arg(DiasCuentaComun));
    if (!r.ok)
        return fallar(QStringLiteral("NO SE PUDO REVISAR QUE ESTACIONES USAN LA CUENTA COMUN: ") +
                      r.error) == 0;
    const QStringList c = r.salida.split(u'\t');
    // With no shared account and `siempre` false nothing is said at all.
    if (c.value(0) == u"0" && !siempre)
        return true;
    decir(c.value(1).isEmpty()
              ? QStringLiteral("  NINGUNA ESTACION ENVIO NOTAS CON LA CUENTA COMUN %1 EN LOS "
                               "ULTIMOS %2 DIAS")
                    .arg(UsuarioComun)
                    .arg(DiasCuentaComun)
              : QStringLiteral("  ESTACIONES QUE ENVIARON NOTAS CON LA CUENTA COMUN %1 EN LOS "
                               "ULTIMOS %2 DIAS: %3")
                    .arg(UsuarioComun)
                    .arg(DiasCuentaComun)
                    .arg(c.value(1)));
    if (!c.value(2).isEmpty())
        decir(
            QStringLiteral("  ESTACIONES REGISTRADAS SIN CLAVE PROPIA: %1 (corvella-admin central "
                           "estacion N PARA CADA UNA)")
                .arg(c.value(2)));
    return true;
}

// No shared account at the warehouse: one an earlier installation made is retired (its
// sessions ended, recorded), after saying which workstations still use it.
bool retirarCuentaComun(const ServidorMariaDB& s) {
    // The second count tells whether the retirement was already recorded, so the record is written
    // only the first time and the message then says the account will not be made again.
    const Respuesta existe = s.sql(
        BaseCentral, QStringLiteral("SELECT (SELECT COUNT(*) FROM mysql.user WHERE user=%1),"
                                    "(SELECT COUNT(*) FROM sys_estaciones_registro WHERE wst_id=0 "
                                    "AND reg_accion='CUENTA COMUN RETIRADA')")
                         .arg(literal(UsuarioComun)));
    if (!existe.ok)
        return fallar(existe.error) == 0;
    const QStringList estado = existe.salida.split(u'\t');
    if (estado.value(0) == u"0") {
        decir(
            estado.value(1) == u"0"
                ? QStringLiteral("  SIN CUENTA COMUN: SOLO ENTRAN LAS ESTACIONES CON CLAVE PROPIA")
                : QStringLiteral("  CUENTA COMUN ") + UsuarioComun +
                      QStringLiteral(": RETIRADA, NO SE VUELVE A CREAR"));
    } else {
        if (!decirCuentaComun(s, true))
            return false;
        // The account's sessions are ended before DROP USER within the same batch.
        const Respuesta r = s.sql(
            BaseCentral,
            terminarSesiones(UsuarioComun) +
                QStringLiteral("DROP USER IF EXISTS %1;").arg(cuentaSql(UsuarioComun)) +
                (estado.value(1) == u"0" ? registrar(0, QStringLiteral("CUENTA COMUN RETIRADA"))
                                         : QString()));
        if (!r.ok)
            return fallar(QStringLiteral("NO SE PUDO RETIRAR LA CUENTA COMUN: ") + r.error) == 0;
        decir(QStringLiteral("  CUENTA COMUN ") + UsuarioComun +
              QStringLiteral(" RETIRADA: SOLO ENTRAN LAS ESTACIONES CON CLAVE PROPIA (LAS DE "
                             "ARRIBA, HASTA TENER LA SUYA: corvella-admin central instalar "
                             "--cuenta-comun)"));
    }
    return true;
}

} // namespace

// The database is created when missing, brought to EsquemaCentral, given the workstations' grants,
// and then either keeps the shared account with the given key or has it retired. A failure at any
// step returns 1 and leaves the steps before it done.
int CentralInstalar(bool cuentaComun, bool claveEntrada, const OpcionesAdmin& o) {
    const ServidorMariaDB s(o.socket);
    if (!conectar(s))
        return 1;
    decir(QStringLiteral("BASE DE DATOS CENTRAL ") + BaseCentral);
    const Respuesta crear = s.sql({}, QStringLiteral("CREATE DATABASE IF NOT EXISTS %1 CHARACTER "
                                                     "SET utf8mb4 COLLATE utf8mb4_spanish_ci")
                                          .arg(BaseCentral));
    if (!crear.ok)
        return fallar(QStringLiteral("NO SE PUDO CREAR LA BASE DE DATOS: ") + crear.error);
    QString error;
    const int desde = version(s, BaseCentral, error);
    if (desde < -1)
        return fallar(error);
    // max turns -1 into 0, so a database with no tables starts from the first schema.
    if (!ponerAlDia(s, BaseCentral, QStringLiteral("central"), std::max(desde, 0), EsquemaCentral,
                    o))
        return 1;
    if (!darPermisosCentrales(s, o))
        return 1;
    // The shared account: only for a migration, with the password the administrator gives
    // (the one the workstations not moved yet carry); else none, and one left by an
    // earlier installation is retired.
    if (cuentaComun) {
        // The key is asked only after the schema and grants are done, so a refused key leaves them
        // in place.
        const std::optional<QString> clave =
            pedirClave(claveEntrada, QStringLiteral("DE LA CUENTA COMUN"), error);
        if (!clave)
            return fallar(error);
        const QString cuenta = cuentaSql(UsuarioComun);
        // A new account is created locked and unlocked only once it has the hash; an existing one
        // gets the new hash.
        const Respuesta r =
            s.sql(BaseCentral, QStringLiteral("CREATE USER IF NOT EXISTS %1 ACCOUNT LOCK;"
                                              "ALTER USER %1 IDENTIFIED BY PASSWORD %2 ACCOUNT "
                                              "UNLOCK;")
                                   .arg(cuenta, literal(hashDeClave(*clave))));
        // The file runs only when the account was made; otherwise r's error is carried on as
        // comun.
        const Respuesta comun =
            r.ok
                ? s.archivo(BaseCentral, carpetaDb(o) + QStringLiteral("/central-cuenta-comun.sql"))
                : r;
        if (!comun.ok)
            return fallar(QStringLiteral("NO SE PUDO CREAR LA CUENTA COMUN: ") +
                          comun.error);
        decir(QStringLiteral("  CUENTA COMUN DE LAS ESTACIONES SIN CLAVE PROPIA: ") + UsuarioComun +
              QStringLiteral(", SOLO MIENTRAS PASAN A SU CLAVE PROPIA (corvella-admin central "
                             "instalar SIN --cuenta-comun LA RETIRA)"));
        if (!decirCuentaComun(s, true))
            return 1;
    } else if (!retirarCuentaComun(s)) {
        return 1;
    }
    decir(QStringLiteral("BODEGA LISTA. CADA ESTACION: corvella-admin central estacion N "
                         "--direcciones ..."));
    return 0;
}

int CentralEstacion(const QString& numero, const QString& direcciones, const QString& autoridad,
                    const QString& salida, bool renovar, const OpcionesAdmin& o) {
    // The number and the addresses must pass parameter 300's and 200's rules, the same checks
    // leerArchivo applies to the file this writes.
    if (const QString p = ProblemaParametro(300, numero); !p.isEmpty())
        return fallar(p);
    if (const QString p = ProblemaParametro(200, direcciones); !p.isEmpty())
        return fallar(p);
    const int n = numero.trimmed().toInt();
    QString pem;
    // The certificate's absolute path must pass parameter 201's rules; its text, read as Latin-1,
    // is appended after the workstation file's lines.
    if (!autoridad.isEmpty()) {
        const QString ruta = QFileInfo(autoridad).absoluteFilePath();
        if (const QString p = ProblemaParametro(201, ruta); !p.isEmpty())
            return fallar(p);
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly))
            return fallar(QStringLiteral("NO SE PUEDE LEER ") + ruta);
        pem = QString::fromLatin1(f.readAll());
    }
    const ServidorMariaDB s(o.socket);
    if (!conectar(s))
        return 1;
    QString error;
    const int v = version(s, BaseCentral, error);
    if (v < -1)
        return fallar(error);
    // -1, 0 or any version older than the program's means the warehouse is not ready; nothing is
    // done.
    if (v < EsquemaCentral)
        return fallar(QStringLiteral("LA BASE DE DATOS CENTRAL NO ESTA INSTALADA O AL DIA: "
                                     "EJECUTE PRIMERO corvella-admin central instalar"));
    // A key given once is not given again by mistake: the workstation that has it
    // would stop working.
    const Respuesta actual = s.sql(
        BaseCentral, QStringLiteral("SELECT @@have_ssl,COALESCE(est_cuenta,'-'),"
                                    "COALESCE(est_revocada,'-') FROM sys_estaciones RIGHT JOIN "
                                    "(SELECT 1) x ON wst_id=%1")
                         .arg(n));
    if (!actual.ok)
        return fallar(actual.error);
    const QStringList estado = actual.salida.split(u'\t');
    // When the server has TLS, the account is made with REQUIRE SSL.
    const bool tls = estado.value(0) == u"YES";
    const bool tieneClave = estado.value(1) != u"-";
    const QString anterior = tieneClave ? estado.value(1) : QString();
    // Example: workstation 7 registered as corvella_estacion_07 gets corvella_estacion_007; an
    // unregistered one gets corvella_estacion_7.
    const QString usuario = tieneClave ? cuentaSiguiente(anterior, n) : cuentaDeEstacion(n);
    // A registered workstation without --renovar is refused, and the message gives the revocation
    // date when its key was revoked.
    if (tieneClave && !renovar)
        return fallar((estado.value(2) == u"-"
                           ? QStringLiteral("LA ESTACION %1 YA TIENE SU CLAVE EN BODEGA").arg(n)
                           : QStringLiteral("LA CLAVE DE LA ESTACION %1 FUE REVOCADA EL %2")
                                 .arg(n)
                                 .arg(estado.value(2))) +
                      QStringLiteral(": PARA DARLE UNA NUEVA (Y QUE LA ANTERIOR DEJE DE SERVIR) "
                                     "USE corvella-admin central estacion %1 --renovar ... (NO SE "
                                     "CAMBIO NADA)")
                          .arg(n));
    const QString clave = ClaveAlAzar();

    // The file first, kept only once the warehouse has the key.
    const QString destino =
        salida.isEmpty() ? QStringLiteral("estacion-%1.corvella").arg(n) : salida;
    // Mode 0600; left uncommitted, QSaveFile discards its temporary file on destruction, so a
    // refusal by the server leaves whatever was at destino untouched.
    QSaveFile archivo(destino);
    if (!archivo.open(QIODevice::WriteOnly) ||
        !archivo.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        return fallar(QStringLiteral("NO SE PUEDE ESCRIBIR ") + destino);
    QString texto = QStringLiteral("# Corvella: lo que necesita la estacion %1 para instalarse\n"
                                   "# (corvella-admin estacion instalar ESTE_ARCHIVO).  Lleva la "
                                   "clave de la estacion en bodega:\n"
                                   "# guardelo donde solo el administrador lo lea.\n"
                                   "estacion=%1\ndirecciones=%2\nusuario=%3\nclave=%4\n")
                        .arg(n)
                        .arg(direcciones.trimmed(), usuario, clave);
    texto += pem;
    archivo.write(texto.toUtf8());

    const QString cuenta = cuentaSql(usuario);
    // One batch: the account created locked, given its hash and TLS requirement, unlocked, the
    // workstation's row inserted or updated with est_revocada cleared, the record written, and the
    // previous account retired. The previous account is retired only when its name differs from
    // the new one.
    const Respuesta alta = s.sql(
        BaseCentral,
        QStringLiteral(
            "CREATE USER IF NOT EXISTS %1 ACCOUNT LOCK;"
            "ALTER USER %1 IDENTIFIED BY PASSWORD %2 REQUIRE %3 ACCOUNT UNLOCK;"
            "CALL corvella_preparar_clave(%7);"
            "INSERT INTO sys_estaciones (wst_id,est_direcciones,est_alta,est_por,"
            "est_cuenta,est_revocada) VALUES (%4,%5,NOW(),%6,%7,NULL) ON DUPLICATE KEY "
            "UPDATE est_direcciones=VALUES(est_direcciones),est_cuenta=VALUES(est_cuenta),"
            "est_revocada=NULL;")
                .arg(cuenta, literal(hashDeClave(clave)),
                     tls ? QStringLiteral("SSL") : QStringLiteral("NONE"))
                .arg(n)
                .arg(literal(direcciones.trimmed()), literal(nombreAdministrador()),
                     literal(usuario)) +
            registrar(n, tieneClave ? QStringLiteral("CLAVE RENOVADA")
                                    : QStringLiteral("CLAVE NUEVA")) +
            // The key before: its sessions can do nothing more on any node, those on this
            // one ended now, on the others by their watch.
            (tieneClave && anterior != usuario
                 ? QStringLiteral("CALL corvella_retirar_clave(%1,TRUE);").arg(literal(anterior)) +
                       terminarSesiones(anterior)
                 : QString()));
    if (!alta.ok)
        return fallar(QStringLiteral("NO SE PUDO DAR LA CLAVE DE LA ESTACION EN BODEGA (SI QUEDO A "
                                     "MEDIAS, VUELVA A EJECUTAR CON --renovar): ") +
                      alta.error);
    // By now the server already has the new key, so the way out is another renewal.
    if (!archivo.commit())
        return fallar(QStringLiteral("LA ESTACION %1 TIENE CLAVE NUEVA EN BODEGA, PERO NO SE PUDO "
                                     "ESCRIBIR %2: VUELVA A EJECUTAR CON --renovar")
                          .arg(n)
                          .arg(destino));
    decir(QStringLiteral("ESTACION %1 %2 EN BODEGA, CUENTA %3%4; SU ARCHIVO: %5 (LLEVELO A LA "
                         "ESTACION Y GUARDELO DONDE SOLO EL ADMINISTRADOR LO LEA)")
              .arg(n)
              .arg(tieneClave ? QStringLiteral("CON CLAVE RENOVADA (LA ANTERIOR YA NO SIRVE)")
                              : QStringLiteral("REGISTRADA"),
                   usuario, tls ? QStringLiteral(" (SOLO CON TLS)") : QString(),
                   QFileInfo(destino).absoluteFilePath()));
    return 0;
}

// Only a workstation with its own account can be revoked. A second revocation keeps the first date
// (COALESCE) and writes no new record, but its sessions are ended again.
int CentralRevocar(const QString& numero, const OpcionesAdmin& o) {
    if (const QString p = ProblemaParametro(300, numero); !p.isEmpty())
        return fallar(p);
    const int n = numero.trimmed().toInt();
    const ServidorMariaDB s(o.socket);
    if (!conectar(s))
        return 1;
    QString error;
    if (const int v = version(s, BaseCentral, error); v < EsquemaCentral)
        return fallar(v < -1 ? error
                             : QStringLiteral("LA BASE DE DATOS CENTRAL NO ESTA INSTALADA O AL "
                                              "DIA: EJECUTE PRIMERO corvella-admin central "
                                              "instalar"));
    const Respuesta actual = s.sql(
        BaseCentral,
        QStringLiteral("SELECT est_cuenta,COALESCE(est_revocada,'') FROM sys_estaciones WHERE "
                       "wst_id=%1 AND est_cuenta IS NOT NULL")
            .arg(n));
    if (!actual.ok)
        return fallar(actual.error);
    if (actual.salida.isEmpty())
        return fallar(QStringLiteral("LA ESTACION %1 NO TIENE CLAVE PROPIA EN BODEGA: NO HAY "
                                     "NADA QUE REVOCAR")
                          .arg(n));
    const QString usuario = actual.valor();
    // The second tab-separated column: empty when the key had not been revoked yet.
    const QString desde = actual.salida.section(u'\t', 1, 1);
    const Respuesta r =
        s.sql(BaseCentral,
              QStringLiteral("UPDATE sys_estaciones SET est_revocada=COALESCE(est_revocada,NOW()) "
                             "WHERE wst_id=%1;"
                             "CALL corvella_retirar_clave(%2,FALSE);")
                      .arg(n)
                      .arg(literal(usuario)) +
                  (desde.isEmpty() ? registrar(n, QStringLiteral("CLAVE REVOCADA")) : QString()) +
                  terminarSesiones(usuario));
    if (!r.ok)
        return fallar(QStringLiteral("NO SE PUDO REVOCAR LA CLAVE DE LA ESTACION %1: ").arg(n) +
                      r.error);
    decir(desde.isEmpty()
              ? QStringLiteral("CLAVE DE LA ESTACION %1 REVOCADA: SUS SESIONES TERMINADAS, Y "
                               "BODEGA YA NO LA ACEPTA (corvella-admin central estacion %1 "
                               "--renovar LE DA UNA NUEVA)")
                    .arg(n)
              : QStringLiteral("LA CLAVE DE LA ESTACION %1 YA ESTABA REVOCADA DESDE %2")
                    .arg(n)
                    .arg(desde));
    return 0;
}

int EstacionInstalar(const QString& ruta, const QString& supervisorDado, bool claveEntrada,
                     const OpcionesAdmin& o) {
    QString error;
    const std::optional<ArchivoEstacion> a = leerArchivo(ruta, error);
    if (!a)
        return fallar(error);
    // Trimmed and lower-cased, so " Jefe " becomes "jefe"; it must then be one word of 1 to 30
    // characters.
    const QString supervisor = supervisorDado.trimmed().toLower();
    if (supervisor.isEmpty() || supervisor.size() > 30 || supervisor.contains(u' '))
        return fallar(QStringLiteral("EL SUPERVISOR (--supervisor) DEBE SER UN NOMBRE DE USUARIO "
                                     "DE UNA PALABRA, DE HASTA 30 CARACTERES"));
    const ServidorMariaDB s(o.socket);
    if (!conectar(s))
        return 1;

    // Another workstation's database with notes is not made this one.
    const int desde = version(s, BaseLocal, error);
    if (desde < -1)
        return fallar(error);
    if (desde >= 1) {
        const Respuesta r =
            s.sql(BaseLocal, QStringLiteral("SELECT (SELECT COUNT(*) FROM nve_nota_venta),"
                                            "(SELECT COALESCE(MAX(TRIM(par_valor)),'') FROM "
                                            "sys_parametros WHERE par_id=300)"));
        if (!r.ok)
            return fallar(QStringLiteral("NO SE PUDO REVISAR DE QUE ESTACION ES ESTA BASE DE "
                                         "DATOS (NO SE CAMBIO NADA): ") +
                          r.error);
        const QStringList c = r.salida.split(u'\t');
        // Refused only when the database has notes and its parameter 300 differs from the file's
        // number. Example: parameter 300 "4" with 120 notes and a file for workstation 5 stops
        // here; a database of another workstation with no notes is reused.
        if (c.value(0).toInt() > 0 && c.value(1) != QString::number(a->estacion))
            return fallar(QStringLiteral("ESTA BASE DE DATOS ES DE LA ESTACION %1 Y TIENE %2 "
                                         "NOTAS DE VENTA: NO SE INSTALA EN ELLA LA ESTACION %3 "
                                         "(NO SE CAMBIO NADA)")
                              .arg(c.value(1))
                              .arg(c.value(0))
                              .arg(a->estacion));
    }
    // Asked before anything is made.
    std::optional<QString> clave;
    // Asked only when the database already has tables; otherwise a supervisor is always created.
    const Respuesta existe =
        desde >= 1 ? s.sql(BaseLocal, QStringLiteral("SELECT COUNT(*) FROM mae_usuarios WHERE "
                                                     "usu_nusuario=%1")
                                          .arg(literal(supervisor)))
                   : Respuesta{};
    const bool supervisorExiste = existe.ok && existe.valor() == u"1";
    // The key is asked before anything is created, so a refused key leaves the server as it was.
    if (!supervisorExiste) {
        clave = pedirClave(claveEntrada, QStringLiteral("DEL SUPERVISOR"), error);
        if (!clave)
            return fallar(error);
    }

    decir(QStringLiteral("ESTACION %1").arg(a->estacion));
    const Respuesta base = s.sql(
        {}, QStringLiteral(
                "CREATE DATABASE IF NOT EXISTS %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_spanish_ci")
                .arg(BaseLocal));
    if (!base.ok)
        return fallar(QStringLiteral("NO SE PUDO CREAR LA BASE DE DATOS: ") + base.error);
    decir(QStringLiteral("  BASE DE DATOS ") + BaseLocal);
    // The program's account and its file are made before the schema is brought up to date.
    if (!cuentaLocal(s, o))
        return 1;
    if (!ponerAlDia(s, BaseLocal, QStringLiteral("local"), std::max(desde, 0), EsquemaLocal, o))
        return 1;
    const Respuesta pantallas =
        s.archivo(BaseLocal, carpetaDb(o) + QStringLiteral("/local-pantallas.sql"));
    if (!pantallas.ok)
        return fallar(QStringLiteral("NO SE PUDIERON CARGAR LAS DESCRIPCIONES DE LAS PANTALLAS: ") +
                      pantallas.error);

    // The authority's certificate, where parameter 201 points.
    QString rutaAutoridad;
    // Written with mode 0644 and checked after writing with parameter 201's rules; without a
    // certificate in the file rutaAutoridad stays empty and parameter 201 is stored empty.
    if (!a->autoridad.isEmpty()) {
        if (!crearCarpetaLegible(o.configuracion))
            return fallar(QStringLiteral("NO SE PUDO CREAR ") + o.configuracion);
        rutaAutoridad = o.configuracion + QStringLiteral("/bodega-ca.pem");
        QSaveFile f(rutaAutoridad);
        if (!f.open(QIODevice::WriteOnly))
            return fallar(QStringLiteral("NO SE PUEDE ESCRIBIR ") + rutaAutoridad);
        f.write(a->autoridad.toLatin1());
        if (!f.commit() || !QFile(rutaAutoridad)
                                .setPermissions(QFile::ReadOwner | QFile::WriteOwner |
                                                QFile::ReadGroup | QFile::ReadOther))
            return fallar(QStringLiteral("NO SE PUDO ESCRIBIR ") + rutaAutoridad);
        if (const QString p = ProblemaParametro(201, rutaAutoridad); !p.isEmpty())
            return fallar(QStringLiteral("EL CERTIFICADO DEL ARCHIVO: ") + p);
    }
    // The workstation's key at the warehouse, readable by its owner (root) and by the
    // group corvella: the system users who run Corvella belong to it.
    const QString rutaCuenta = o.configuracion + QStringLiteral("/bodega.clave");
    if (const QString problema =
            instalarCuenta(rutaCuenta, QStringLiteral("La cuenta de esta estacion en bodega"),
                           a->usuario, a->clave);
        !problema.isEmpty())
        return fallar(problema);
    // INSERT IGNORE leaves a title set earlier as it is, while the parameters below overwrite
    // their value on each run and keep their earlier description.
    QString sentencias = QStringLiteral(
        "INSERT IGNORE INTO sys_parametros (par_id,par_valor,par_descripcion) VALUES "
        "(10,'CORVELLA - NOTAS DE VENTA','TITULO DEL SISTEMA');");
    // The description is put between quotes without TextoSql, so only fixed texts are passed.
    const auto parametro = [&](int id, const QString& valor, const char* descripcion) {
        sentencias +=
            QStringLiteral("INSERT INTO sys_parametros (par_id,par_valor,par_descripcion) "
                           "VALUES (%1,%2,'%3') ON DUPLICATE KEY UPDATE "
                           "par_valor=VALUES(par_valor);")
                .arg(id)
                .arg(literal(valor), QString::fromLatin1(descripcion));
    };
    parametro(100, VersionPrograma(), "VERSION DEL PROGRAMA");
    parametro(200, a->direcciones, "SERVIDOR CENTRAL");
    parametro(201, rutaAutoridad, "CERTIFICADO AUTORIDAD SERVIDOR CENTRAL (TLS)");
    parametro(204, rutaCuenta, "CLAVE DE ESTA ESTACION EN BODEGA (ARCHIVO)");
    parametro(300, QString::number(a->estacion), "NUMERO DE WORKSTATION");
    // The NOT EXISTS guard keeps an existing user of that name; the key is stored as HashClave's
    // hash, not hashDeClave's.
    if (!supervisorExiste)
        sentencias +=
            QStringLiteral(
                "INSERT INTO mae_usuarios (usu_nusuario,usu_password,usu_nombre,ven_id,usu_su,"
                "usu_activo,per_id,usu_cambiar_clave) SELECT %1,%2,'SUPERVISOR',0,'NO',1,2,0 FROM "
                "DUAL "
                "WHERE NOT EXISTS (SELECT 1 FROM mae_usuarios WHERE usu_nusuario=%1);")
                .arg(literal(supervisor), literal(HashClave(*clave)));
    // The administrator's name is cut to 30 characters. A run with other addresses or another
    // supervisor changes aud_despues, and so it is recorded.
    sentencias +=
        QStringLiteral(
            "INSERT INTO sys_auditoria "
            "(aud_fecha,aud_hora,wst_id,usu_nusuario,aud_accion,aud_objeto,aud_despues,aud_pc) "
            "SELECT CURDATE(),CURTIME(),%1,%2,'ESTACION INSTALADA',%3,%4,%5 FROM DUAL "
            // Run again with the same file, nothing new is recorded.
            "WHERE NOT EXISTS (SELECT 1 FROM sys_auditoria WHERE aud_accion='ESTACION INSTALADA' "
            "AND aud_objeto=%3 AND aud_despues=%4);")
            .arg(a->estacion)
            .arg(literal(nombreAdministrador().left(30)),
                 literal(QStringLiteral("estacion %1").arg(a->estacion)),
                 literal(QStringLiteral("direcciones=%1; supervisor=%2")
                             .arg(a->direcciones, supervisor)),
                 literal(entorno().nombreHost()));
    // Parameters, supervisor and audit row are sent in one transaction and committed together.
    const Respuesta datos = s.sql(BaseLocal, QStringLiteral("START TRANSACTION;") + sentencias +
                                                 QStringLiteral("COMMIT;"));
    if (!datos.ok)
        return fallar(QStringLiteral("NO SE PUDIERON GRABAR LOS PARAMETROS NI EL SUPERVISOR: ") +
                      datos.error);
    decir(QStringLiteral("  CLAVE DE LA ESTACION EN BODEGA (CUENTA %1): %2, LEGIBLE POR root Y EL "
                         "GRUPO %3")
              .arg(a->usuario, rutaCuenta, GrupoCorvella));
    decir(QStringLiteral("  PARAMETROS: ESTACION %1, BODEGA %2%3")
              .arg(a->estacion)
              .arg(a->direcciones, rutaAutoridad.isEmpty()
                                       ? QString()
                                       : QStringLiteral(" (TLS: ") + rutaAutoridad + u')'));
    decir(supervisorExiste ? QStringLiteral("  SUPERVISOR ") + supervisor +
                                 QStringLiteral(": YA EXISTIA, SE DEJA COMO ESTA")
                           : QStringLiteral("  SUPERVISOR ") + supervisor +
                                 QStringLiteral(" CREADO (PERFIL SUPERVISOR)"));
    // The ODBC driver and data source are registered after the data is written and before the
    // refresh that uses them.
    if (!registrarOdbc())
        return 1;

    // The first refresh, as "Recepción datos" runs it, with its progress.
    decir(QStringLiteral("  PRIMERA ACTUALIZACION DESDE BODEGA:"));
    QProcess actualiza;
    actualiza.setProcessChannelMode(QProcess::MergedChannels);
    // Output and errors are merged into one channel, so every line is relayed in the order it
    // came.
    actualiza.start(CarpetaPrograma() + QStringLiteral("/Extras/BackUP/Actualiza.bat"), {});
    // When the refresh does not start within 10 seconds the loop is skipped and the install counts
    // as not refreshed.
    bool actualizado = actualiza.waitForStarted(10000);
    QString ultima;
    while (actualizado && actualiza.state() != QProcess::NotRunning) {
        // Waits up to a second per round, so lines are relayed as they arrive; ultima keeps the
        // last one for the failure message.
        actualiza.waitForReadyRead(1000);
        while (actualiza.canReadLine()) {
            ultima = QString::fromUtf8(actualiza.readLine()).trimmed();
            decir(QStringLiteral("    ") + ultima);
        }
    }
    actualiza.waitForFinished(-1);
    // What remains after the exit, such as a last line with no newline, is relayed here too.
    for (const QString& resto :
         QString::fromUtf8(actualiza.readAll()).split(u'\n', Qt::SkipEmptyParts))
        decir(QStringLiteral("    ") + (ultima = resto.trimmed()));
    // Only a normal exit with code 0 counts as refreshed.
    actualizado =
        actualizado && actualiza.exitStatus() == QProcess::NormalExit && actualiza.exitCode() == 0;

    // What works: each address of the warehouse, tried as the send tries it.
    bool algunaResponde = false;
    // Each comma-separated address is tried with the workstation's own account; the answer's value
    // is the warehouse's schema version, and a single address that responds and is up to date is
    // enough.
    for (const QString& parte : a->direcciones.split(u',')) {
        const QString direccion = parte.trimmed();
        const Respuesta r = ProbarBodega(direccion, a->usuario, a->clave, rutaAutoridad);
        const int v = r.valor().toInt();
        if (!r.ok) {
            decir(QStringLiteral("  BODEGA %1: NO RESPONDE (%2)").arg(direccion, r.error));
        } else if (v < EsquemaCentral) {
            decir(QStringLiteral("  BODEGA %1: RESPONDE, PERO SU ESQUEMA ES ANTERIOR (VERSION %2): "
                                 "EJECUTE EN BODEGA corvella-admin actualizar --central")
                      .arg(direccion)
                      .arg(v));
        } else {
            algunaResponde = true;
            decir(
                QStringLiteral("  BODEGA %1: RESPONDE (ESQUEMA VERSION %2)").arg(direccion).arg(v));
        }
    }
    // The workstation stays installed either way; running the same command again reuses the
    // database, the accounts and the parameters already made.
    if (!actualizado || !algunaResponde)
        return fallar(QStringLiteral("LA ESTACION QUEDO INSTALADA, PERO ") +
                      (actualizado ? QStringLiteral("NINGUNA DIRECCION DE BODEGA RESPONDE")
                                   : QStringLiteral("SIN LOS DATOS DE BODEGA (") + ultima + u')') +
                      QStringLiteral(": VUELVA A EJECUTAR ESTE MISMO COMANDO CUANDO LA BODEGA "
                                     "RESPONDA"));
    decir(QStringLiteral("ESTACION %1 LISTA: ENTRE A CORVELLA COMO %2")
              .arg(a->estacion)
              .arg(supervisor));
    return 0;
}

// Only an existing database with tables is updated. Then the warehouse gets its grants and, only
// while the shared account exists, the report on it; a workstation gets its own account checked
// and parameter 100 set to this program's version.
int Actualizar(bool central, const OpcionesAdmin& o) {
    const ServidorMariaDB s(o.socket);
    if (!conectar(s))
        return 1;
    const QString base = central ? BaseCentral : BaseLocal;
    QString error;
    const int desde = version(s, base, error);
    if (desde < -1)
        return fallar(error);
    if (desde <= 0)
        return fallar(
            QStringLiteral("NO HAY BASE DE DATOS ") + base +
            (central ? QStringLiteral(" EN ESTE SERVIDOR: USE corvella-admin central instalar")
                     : QStringLiteral(" EN ESTE SERVIDOR: USE corvella-admin estacion instalar")));
    decir(QStringLiteral("BASE DE DATOS ") + base);
    if (!ponerAlDia(s, base, central ? QStringLiteral("central") : QStringLiteral("local"), desde,
                    central ? EsquemaCentral : EsquemaLocal, o))
        return 1;
    if (central && !darPermisosCentrales(s, o))
        return 1;
    if (central && !decirCuentaComun(s, false))
        return 1;
    if (!central && !cuentaLocal(s, o))
        return 1;
    if (!central) {
        const Respuesta r =
            s.sql(base, QStringLiteral("UPDATE sys_parametros SET par_valor=%1 WHERE par_id=100")
                            .arg(literal(VersionPrograma())));
        if (!r.ok)
            return fallar(QStringLiteral("NO SE PUDO ANOTAR LA VERSION DEL PROGRAMA: ") + r.error);
    }
    return 0;
}
