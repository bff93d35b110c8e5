#pragma once
// The names through which the program reaches its two databases: the ODBC data
// sources it registers, the driver entry they use, the databases and the account.
// The scripts that reach the same databases (the refresh script, the package's driver
// entry, the servers of the demo and the tests) hold the same values; a test compares
// each of them with these.
#include <QString>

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

// "DSN=<origen>;UID=...;PWD=...;OPTION=3": the account, and UPDATE reporting the rows
// it matched.
[[nodiscard]] QString CadenaConexion(const QString& origen);

// Registers (or rewrites) the workstation's data source: OrigenLocal, on ServidorLocal,
// database BaseLocal, for the user (as the program does at start-up) or, with
// `delSistema`, for every user of the machine (the installation).  False when the ODBC
// installer refuses it.
[[nodiscard]] bool RegistrarOrigenLocal(bool delSistema = false);
// Registers (or rewrites) OrigenCentral, on that central address, database BaseCentral.
[[nodiscard]] bool RegistrarOrigenCentral(const QString& servidor);
