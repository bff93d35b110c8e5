#pragma once
// The set-up of a warehouse and of a workstation, and the upgrades of their
// databases: what "corvella-admin" does.  Each command says every step on the
// standard output, each failure with its reason on the error output, and returns the
// exit status (0 only when everything asked was done).  A command cut short leaves
// nothing that running it again does not finish.
#include "mariadb.h"

#include <QString>

struct OpcionesAdmin {
    QString socket = SocketHabitual;
    QString respaldos = QStringLiteral("/var/backups/corvella"); // the upgrades' copies
    QString configuracion = QStringLiteral("/etc/corvella");     // the authority's certificate
    QString db; // the SQL files; empty: beside the installed program, or the sources'
};

int CentralInstalar(const OpcionesAdmin& opciones);
int CentralEstacion(const QString& numero, const QString& direcciones, const QString& autoridad,
                    const QString& salida, const OpcionesAdmin& opciones);
int EstacionInstalar(const QString& archivo, const QString& supervisor, bool claveEntrada,
                     const OpcionesAdmin& opciones);
int Actualizar(bool central, const OpcionesAdmin& opciones);
