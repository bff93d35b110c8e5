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

// Creates or upgrades the central database and gives the workstations' roles their
// rights; the shared account too, unless `sinCuentaComun` takes it away (for good:
// later runs do not make it again).
int CentralInstalar(bool sinCuentaComun, const OpcionesAdmin& opciones);
// Registers workstation N and gives it its own account at the warehouse, with a long
// random password (TLS required when the warehouse has it; the server is sent its hash
// only), written with the addresses to the workstation's file.  A workstation that has
// a key gets a new one only with `renovar`: a new account, the old one dropped with its
// role (its sessions on every node can do nothing more, and are ended).
int CentralEstacion(const QString& numero, const QString& direcciones, const QString& autoridad,
                    const QString& salida, bool renovar, const OpcionesAdmin& opciones);
// Takes workstation N's key back: its account locked and its role dropped (its
// sessions on every node can do nothing more; ended on this server now, on the other
// nodes of a cluster by each node's watch), and every row it sends refused.
int CentralRevocar(const QString& numero, const OpcionesAdmin& opciones);
int EstacionInstalar(const QString& archivo, const QString& supervisor, bool claveEntrada,
                     const OpcionesAdmin& opciones);
int Actualizar(bool central, const OpcionesAdmin& opciones);
