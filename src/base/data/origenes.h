#pragma once
// The names through which the program reaches its two databases: the ODBC data
// sources it registers, the driver entry they use, the databases, and where the keys
// of their accounts are kept.  No key is in the program: each workstation's are in
// files of its installation.  The scripts that reach the same databases (the refresh
// script, the package's driver entry, the servers of the demo and the tests) hold the
// same values; a test compares each of them with these.
#include <QString>
#include <map>
#include <optional>

inline const QString OrigenLocal = QStringLiteral("Corvella");
inline const QString OrigenCentral = QStringLiteral("CorvellaSERVER");
inline const QString DriverOdbc = QStringLiteral("MySQL ODBC 5.1 Driver");
inline const QString ServidorLocal = QStringLiteral("LocalHost");
inline const QString BaseLocal = QStringLiteral("db_nota_venta_kelt");
inline const QString BaseCentral = QStringLiteral("db_kelt_bodega");
// The account the workstations shared at the warehouse before each had its own key (and
// on their own databases, before "corvella-admin actualizar" gave each its own).
inline const QString UsuarioComun = QStringLiteral("vantrel_db");

// The workstation's own database is reached with the account "corvella-admin estacion
// instalar" makes, whose random key it writes to ClaveLocal in the installation's
// folder (or the file CORVELLA_CLAVE_LOCAL names: the demo's and the tests'), readable
// by root and the system group GrupoCorvella only.
inline const QString UsuarioLocal = QStringLiteral("corvella_local");
inline const QString CarpetaConfiguracion = QStringLiteral("/etc/corvella");
inline const QString ClaveLocal = QStringLiteral("base.clave");
inline const char* const VariableClaveLocal = "CORVELLA_CLAVE_LOCAL";
inline const QString GrupoCorvella = QStringLiteral("corvella");

// What the program says when a data source cannot be registered (the driver entry is
// missing), and the number of the Fallo that carries it.
inline const QString MensajeSinOrigen =
    QStringLiteral("NO SE PUDO INSTALAR EL DNS, VERIFIQUE QUE ESTE INSTALADO MyODBC 5.1 !!!");
inline constexpr qint64 FalloSinOrigen = -2;

// "DSN=<origen>;UID=...;PWD=...;OPTION=3": the account, and UPDATE reporting the rows
// it matched.  Values are put between braces, so that a password may hold a semicolon.
[[nodiscard]] QString CadenaConexion(const QString& origen, const QString& usuario,
                                     const QString& clave);

// A value of a connection string between braces, so that it may hold a blank, a
// semicolon or an equals sign.
[[nodiscard]] QString EntreLlaves(const QString& valor);

// A workstation's file, as "corvella-admin central estacion" writes it: "name=value"
// lines (blank lines and "#" comments passed over), then possibly a certificate in PEM,
// returned in `pem`.  Nothing, with the reason in `error`, when it cannot be read or a
// line is not "name=value".
[[nodiscard]] std::optional<std::map<QString, QString>>
ValoresDeArchivo(const QString& ruta, QString& error, QString* pem = nullptr);

// An account and its key, as a key file holds them ("usuario=" and "clave=" lines).
struct CuentaBase {
    QString usuario, clave;
};
// The account this workstation reaches the warehouse with: its own, from the file of
// parameter 204, read at each call so that a renewed key counts from the next
// connection.  Fallo -1 saying why and what to do when the parameter is empty (a
// workstation without a key of its own: MensajeSinClaveBodega), or when the file
// cannot be read (the reason a user who may not read it gets) or lacks either value.
[[nodiscard]] CuentaBase CuentaDeBodega();
inline const QString MensajeSinClaveBodega = QStringLiteral(
    "ESTA ESTACION NO TIENE CLAVE PROPIA PARA BODEGA (PARAMETRO 204 VACIO): PIDA AL "
    "ADMINISTRADOR DE BODEGA EL ARCHIVO DE ESTA ESTACION (corvella-admin central estacion N) "
    "E INSTALELO CON corvella-admin estacion instalar ARCHIVO");

// The file of the workstation's own database's key: CORVELLA_CLAVE_LOCAL, or ClaveLocal
// in CarpetaConfiguracion.
[[nodiscard]] QString ArchivoCuentaLocal();
// The account the program and its tools reach the workstation's own database with,
// read from ArchivoCuentaLocal at each call.  Fallo -1 in Spanish, saying what to do,
// when it cannot be read: a system user outside the group corvella is told to ask to be
// added to it; a workstation not moved yet to a key of its own, to have it upgraded.
[[nodiscard]] CuentaBase CuentaLocal();
// The connection string of the workstation's database: OrigenLocal with CuentaLocal.
[[nodiscard]] QString CadenaConexionLocal();

// Registers (or rewrites) the workstation's data source: OrigenLocal, on ServidorLocal,
// database BaseLocal, for the user (as the program does at start-up) or, with
// `delSistema`, for every user of the machine (the installation).  False when the ODBC
// installer refuses it.
[[nodiscard]] bool RegistrarOrigenLocal(bool delSistema = false);
// Registers (or rewrites) OrigenCentral, on that central address, database BaseCentral.
[[nodiscard]] bool RegistrarOrigenCentral(const QString& servidor);
