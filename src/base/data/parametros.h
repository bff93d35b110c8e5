#pragma once
// System parameters (table sys_parametros), loaded at start-up.
#include <QString>

extern QString TituloSistema;     // 10: caption of most message boxes
extern QString VersionBase;       // 100: program version last recorded in the database
extern QString IpServidorCentral; // 200: address of the central server
// The central connections' TLS: the certificate (PEM) of the authority that signs
// the central servers' certificates; empty for plain connections as always.
extern QString CertificadoAutoridad; // 201
// For central servers that ask the client for a certificate: this workstation's
// certificate and its private key (PEM); both empty when not asked.
extern QString CertificadoCliente; // 202
extern QString ClaveCliente;       // 203
// The file that holds this workstation's own account at the warehouse ("usuario=" and
// "clave=" lines); empty: the account the workstations shared before.
extern QString ArchivoCuentaBodega; // 204
extern qint16 NumeroWorkstation;   // 300: number of this workstation; 0 when missing

// Reads parameters 10, 100, 200-204 and 300 into the values above.  A failure (the
// query, a parameter 300 that is not a number) passes a Fallo to the caller and
// leaves the parameters not yet read as they were.
void CargarParametros();
