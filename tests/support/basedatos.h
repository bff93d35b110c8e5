#pragma once
// The private test databases: the local one through the program's own data source
// and connection, the central one through its own.
#include <QString>
#include <QStringList>

class Conexion;

namespace prueba {

// Registers the data source "Corvella" as the program does at start-up and opens
// ConexionLocal with the program's connection string.
void ConectarLocal();
// Registers "CorvellaSERVER" (the central server at 127.0.0.2) and opens ConexionServidor
// as the send does (over TLS when parameter 201 is set).
void ConectarServidor();

// The key file of the servers' account at the warehouse, which scripts/servers.sh made
// in CORVELLA_RUN: the tests' workstation's key (parameter 204), unless a test gives
// another.
[[nodiscard]] QString ClaveBodegaDePrueba();

// Empties every table of the database behind the connection, puts back the rows the
// schema comes with, and runs the statements of the test's own fixture.  On the
// workstation's database the test then acts as a supervisor (every option allowed), and
// parameter 204 names ClaveBodegaDePrueba unless the fixture names another file.
void Restablecer(Conexion& conexion, const QStringList& sentencias = {});

} // namespace prueba
