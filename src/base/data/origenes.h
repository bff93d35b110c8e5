#pragma once
// The names through which the program reaches its two databases: the ODBC data
// sources it registers, the driver entry they use, the databases and the account.
// The scripts that reach the same databases (the refresh script, the package's driver
// entry, the servers of the demo and the tests) hold the same values; a test compares
// each of them with these.
#include <QString>
#include <map>
#include <optional>

inline const QString OrigenLocal = QStringLiteral("Corvella");
inline const QString OrigenCentral = QStringLiteral("CorvellaSERVER");
inline const QString DriverOdbc = QStringLiteral("MySQL ODBC 5.1 Driver");
inline const QString ServidorLocal = QStringLiteral("LocalHost");
inline const QString BaseLocal = QStringLiteral("db_nota_venta_kelt");
inline const QString BaseCentral = QStringLiteral("db_kelt_bodega");
inline const QString UsuarioBases = QStringLiteral("vantrel_db");
inline const QString ClaveBases = QStringLiteral("qorvant583");

// What the program says when a data source cannot be registered (the driver entry is
// missing), and the number of the Fallo that carries it.
inline const QString MensajeSinOrigen =
    QStringLiteral("NO SE PUDO INSTALAR EL DNS, VERIFIQUE QUE ESTE INSTALADO MyODBC 5.1 !!!");
inline constexpr qint64 FalloSinOrigen = -2;

// "DSN=<origen>;UID=...;PWD=...;OPTION=3": the account (the shared one unless given),
// and UPDATE reporting the rows it matched.  Values are put between braces, so that a
// password may hold a semicolon.
[[nodiscard]] QString CadenaConexion(const QString& origen, const QString& usuario = UsuarioBases,
                                     const QString& clave = ClaveBases);

// A value of a connection string between braces, so that it may hold a blank, a
// semicolon or an equals sign.
[[nodiscard]] QString EntreLlaves(const QString& valor);

// A workstation's file, as "corvella-admin central estacion" writes it: "name=value"
// lines (blank lines and "#" comments passed over), then possibly a certificate in PEM,
// returned in `pem`.  Nothing, with the reason in `error`, when it cannot be read or a
// line is not "name=value".
[[nodiscard]] std::optional<std::map<QString, QString>>
ValoresDeArchivo(const QString& ruta, QString& error, QString* pem = nullptr);

// The account a workstation reaches the warehouse with.
struct CuentaBodega {
    QString usuario, clave;
};
// This workstation's: its own, from the file of parameter 204 (its "usuario" and
// "clave"), read at each call so that a renewed key counts from the next connection;
// the shared account when the parameter is empty.  Fallo -1 saying why when the file
// cannot be read (the reason a user who may not read it gets) or lacks either value.
[[nodiscard]] CuentaBodega CuentaDeBodega();

// Registers (or rewrites) the workstation's data source: OrigenLocal, on ServidorLocal,
// database BaseLocal, for the user (as the program does at start-up) or, with
// `delSistema`, for every user of the machine (the installation).  False when the ODBC
// installer refuses it.
[[nodiscard]] bool RegistrarOrigenLocal(bool delSistema = false);
// Registers (or rewrites) OrigenCentral, on that central address, database BaseCentral.
[[nodiscard]] bool RegistrarOrigenCentral(const QString& servidor);
