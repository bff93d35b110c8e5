/*
 * Runs the MariaDB client programs as child processes and reports each run as a Respuesta. Each
 * server method builds its arguments from the shared options, the socket and root, then hands
 * statements or a file's bytes to `correr`, which feeds them on standard input and collects the
 * output, the errors and the outcome. The dump writes straight into a file created beforehand with
 * owner-only permissions, and a dump that leaves it empty counts as a failure. The account checks
 * go through `entrarComo`, which puts the user and password in a temporary option file, so the
 * local socket test and the remote TCP test share one path.
 */
#include "mariadb.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryFile>

namespace {
// --no-defaults keeps the client from reading the machine's or the user's option files, so only
// these arguments decide the connection; utf8mb4 matches the UTF-8 bytes the statements are sent
// as.
const QStringList comunes = {QStringLiteral("--no-defaults"),
                             QStringLiteral("--default-character-set=utf8mb4")};

// Runs a client program with `entrada` on its standard input (its output to the file
// `salidaA` when given) and waits for it.
Respuesta correr(const QString& programa, const QStringList& argumentos, const QByteArray& entrada,
                 const QString& salidaA = {}) {
    QProcess proceso;
    // Must be set before start; the output then goes only to the file, so `salida` comes back
    // empty for such a run.
    if (!salidaA.isEmpty())
        proceso.setStandardOutputFile(salidaA);
    proceso.start(programa, argumentos);
    Respuesta r;
    // A missing program also ends here, since the process never starts; only this case carries the
    // hint about the client package.
    if (!proceso.waitForStarted(10000)) {
        r.error = QStringLiteral("NO SE PUDO EJECUTAR ") + programa +
                  QStringLiteral(" (¿ESTA INSTALADO EL PAQUETE mariadb-client?)");
        return r;
    }
    // Closing the write channel gives the client end of input, so it exits after the last
    // statement; the wait below has no time limit.
    proceso.write(entrada);
    proceso.closeWriteChannel();
    proceso.waitForFinished(-1);
    r.salida = QString::fromUtf8(proceso.readAllStandardOutput()).trimmed();
    r.error = QString::fromUtf8(proceso.readAllStandardError()).trimmed();
    // A crashed or killed client counts as failed even when its exit code reads 0.
    r.ok = proceso.exitStatus() == QProcess::NormalExit && proceso.exitCode() == 0;
    return r;
}

} // namespace

Respuesta ServidorMariaDB::sql(const QString& base, const QString& sentencias) const {
    QStringList argumentos = comunes;
    argumentos << QStringLiteral("--socket=") + socket_ << QStringLiteral("-uroot")
               << QStringLiteral("-N") << QStringLiteral("-B");
    // With an empty `base` no database is selected, so the statements must name or create their
    // own.
    if (!base.isEmpty())
        argumentos << base;
    return correr(QStringLiteral("mariadb"), argumentos, sentencias.toUtf8());
}

Respuesta ServidorMariaDB::archivo(const QString& base, const QString& ruta) const {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        Respuesta r;
        r.error = QStringLiteral("NO SE PUEDE LEER ") + ruta;
        return r;
    }
    QStringList argumentos = comunes;
    argumentos << QStringLiteral("--socket=") + socket_ << QStringLiteral("-uroot") << base;
    return correr(QStringLiteral("mariadb"), argumentos, f.readAll());
}

Respuesta ServidorMariaDB::respaldar(const QString& base, const QString& destino) const {
    {
        // The file is created and made owner-only before the dump writes into it, so the copy is
        // never readable by others, even while it is being written; the inner scope closes it
        // before the child reopens the path.
        QFile archivo(destino);
        if (!archivo.open(QIODevice::WriteOnly) ||
            !archivo.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
            Respuesta r;
            r.error = QStringLiteral("NO SE PUEDE ESCRIBIR EL RESPALDO ") + destino;
            return r;
        }
    }
    QStringList argumentos = comunes;
    // --single-transaction reads one consistent snapshot, and --databases with --add-drop-database
    // puts the DROP and CREATE DATABASE statements into the copy.
    argumentos << QStringLiteral("--socket=") + socket_ << QStringLiteral("-uroot")
               << QStringLiteral("--single-transaction") << QStringLiteral("--routines")
               << QStringLiteral("--triggers") << QStringLiteral("--add-drop-database")
               << QStringLiteral("--databases") << base;
    Respuesta r = correr(QStringLiteral("mariadb-dump"), argumentos, {}, destino);
    // A dump that exits with 0 but writes nothing is still a failure, so nothing goes on without a
    // copy.
    if (r.ok && QFile(destino).size() == 0) {
        r.ok = false;
        r.error = QStringLiteral("EL RESPALDO QUEDO VACIO");
    }
    return r;
}

namespace {

// A statement run by the client as an account on `base`, reached as `donde` says.
Respuesta entrarComo(const QStringList& donde, const QString& base, const QString& usuario,
                     const QString& clave, const QByteArray& sentencia) {
    // The account's password goes in an option file of this run's own (0600), never
    // on the command line where every user of the machine could read it.
    QTemporaryFile opciones;
    // QTemporaryFile creates its file readable and writable by its owner only, and removes it when
    // `opciones` goes out of scope, which is after `correr` has waited for the client.
    if (!opciones.open()) {
        Respuesta r;
        r.error = QStringLiteral("NO SE PUDO CREAR UN ARCHIVO TEMPORAL");
        return r;
    }
    QByteArray texto = "[client]\nuser=" + usuario.toUtf8() + "\npassword=\"" +
                       QByteArray(clave.toUtf8()).replace('\\', "\\\\").replace('"', "\\\"") +
                       "\"\n";
    opciones.write(texto);
    // Flushed so that the client reads the whole content from the file while it is still open
    // here.
    opciones.flush();
    // --defaults-file has to be the client's first option, which is why this list starts with it
    // and not with `comunes`; --connect-timeout=5 makes an unreachable address fail quickly; the
    // database goes last as the one positional argument.
    const QStringList argumentos =
        QStringList{QStringLiteral("--defaults-file=") + opciones.fileName(),
                    QStringLiteral("--default-character-set=utf8mb4"),
                    QStringLiteral("--connect-timeout=5"), QStringLiteral("-N"),
                    QStringLiteral("-B")} +
        donde + QStringList{base};
    return correr(QStringLiteral("mariadb"), argumentos, sentencia);
}

} // namespace

Respuesta ServidorMariaDB::probar(const QString& base, const QString& usuario,
                                  const QString& clave) const {
    // Forcing the socket makes the server match the account's 'localhost' entry.
    return entrarComo({QStringLiteral("--protocol=socket"), QStringLiteral("--socket=") + socket_},
                      base, usuario, clave, "SELECT DATABASE();\n");
}

Respuesta ProbarBodega(const QString& direccion, const QString& usuario, const QString& clave,
                       const QString& autoridad) {
    // TCP is forced, so even an address of "localhost" is reached over the network, always on port
    // 3306.
    QStringList donde{QStringLiteral("--protocol=TCP"), QStringLiteral("-h"), direccion,
                      QStringLiteral("-P3306")};
    // When `autoridad` is empty no certificate is given, so the server's certificate is not
    // verified.
    if (!autoridad.isEmpty())
        donde << QStringLiteral("--ssl-ca=") + autoridad
              << QStringLiteral("--ssl-verify-server-cert");
    // The version comes back as the first field of `salida`, readable with valor().
    return entrarComo(donde, QStringLiteral("db_kelt_bodega"), usuario, clave,
                      "SELECT MAX(esq_version) FROM sys_esquema;\n");
}
