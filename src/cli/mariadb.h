#pragma once
// The MariaDB client programs, as the set-up runs them: the server's administrator
// through its local socket (no password: the socket says who it is), SQL on the
// standard input, never a password on a command line.
#include <QByteArray>
#include <QString>
#include <QStringList>

struct Respuesta {
    bool ok = false;
    QString salida; // tab-separated rows, without column names
    QString error;  // the client's own words, when it failed
    // The first field of the first row.
    [[nodiscard]] QString valor() const { return salida.section(u'\n', 0, 0).section(u'\t', 0, 0); }
};

// The server's usual socket (Debian's).
inline const QString SocketHabitual = QStringLiteral("/run/mysqld/mysqld.sock");

class ServidorMariaDB {
public:
    explicit ServidorMariaDB(QString socket) : socket_(std::move(socket)) {}
    [[nodiscard]] const QString& socket() const { return socket_; }

    // Runs the statements on database `base` (none: empty).
    [[nodiscard]] Respuesta sql(const QString& base, const QString& sentencias) const;
    // Runs a file of statements on `base`; it stops at the first refused statement.
    [[nodiscard]] Respuesta archivo(const QString& base, const QString& ruta) const;
    // Writes a copy of the whole database `base` to `destino` (readable by its owner
    // only): mariadb-dump in one consistent read.  Restoring it drops the database
    // first, so that no table or row made after the copy is left beside it.
    [[nodiscard]] Respuesta respaldar(const QString& base, const QString& destino) const;
    // Enters database `base` as an account (from this machine: its 'localhost' entry),
    // with its password: refused without rights on the database.
    [[nodiscard]] Respuesta probar(const QString& base, const QString& usuario,
                                   const QString& clave) const;

private:
    QString socket_;
};

// Tries a warehouse's address as a workstation does (TCP, its account; over TLS and
// verified when `autoridad` is a certificate's path) and reads the schema's version.
[[nodiscard]] Respuesta ProbarBodega(const QString& direccion, const QString& usuario,
                                     const QString& clave, const QString& autoridad);
