#pragma once
// The set-up of a warehouse and of a workstation, and the upgrades of their
// databases: what "corvella-admin" does.  Each command says every step on the
// standard output, each failure with its reason on the error output, and returns the
// exit status (0 only when everything asked was done).  A command cut short leaves
// nothing that running it again does not finish.
#include "data/origenes.h"
#include "mariadb.h"

#include <QString>

struct OpcionesAdmin {
    QString socket = SocketHabitual;
    QString respaldos = QStringLiteral("/var/backups/corvella"); // the upgrades' copies
    QString configuracion = CarpetaConfiguracion; // the key files, the authority's certificate
    QString db; // the SQL files; empty: beside the installed program, or the sources'
};

// Creates or upgrades the central database and gives the workstations' roles their
// rights.  Without `cuentaComun` the warehouse has no shared account (one an earlier
// installation made is retired); with it, the shared account is kept for the
// workstations not moved yet to a key of their own, with the password the administrator
// gives (typed, or a line of the standard input with `claveEntrada`).  Either way it
// says which workstations still use it.
int CentralInstalar(bool cuentaComun, bool claveEntrada, const OpcionesAdmin& opciones);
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
// Installs the workstation of a file written by CentralEstacion: its database, the
// program's account there with a random key of its own (its file readable by root and
// the group corvella), its key at the warehouse, its parameters and first supervisor.
int EstacionInstalar(const QString& archivo, const QString& supervisor, bool claveEntrada,
                     const OpcionesAdmin& opciones);
// Upgrades the workstation's database (and moves a workstation still reached with the
// account all shared to an account and key of its own), or with `central` the
// warehouse's (and says which workstations still use the shared account).
int Actualizar(bool central, const OpcionesAdmin& opciones);
