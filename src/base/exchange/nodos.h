#pragma once
// The addresses of the central warehouse database and the connection to it.  The
// central database may run on one server or on a cluster whose every node takes
// writes; parameter 200 then lists the nodes' addresses separated by commas.
#include <QString>
#include <QStringList>

class Fallo;

// The addresses a workstation tries, in order: those of parameter 200 (blanks around
// each and empty entries dropped), starting at the position given by the workstation
// number modulo their count and going round, so that the workstations of a company
// spread over the nodes.  A single address is just that one; a parameter without any
// address gives one empty address, as the program has always used it.
[[nodiscard]] QStringList NodosCentrales(const QString& parametro, qint64 estacion);

// The connection string of the central database, through its data source.  A node that does not
// answer is given up within seconds (5 to connect, 60 for an answer: more than the server's own
// 50-second wait for a lock) instead of the minutes a silently lost network takes.  With
// parameter 201 every connection is encrypted (TLS) and the server verified: its certificate
// chain against that authority and its address against the certificate; a server that fails
// either, or offers no TLS, is not connected to.  Parameters 202 and 203 add the client's
// certificate and key.
[[nodiscard]] QString CadenaConexionCentral();

// What a workstation whose account the warehouse refuses is told: its key was taken
// back or replaced ("corvella-admin central revocar"/"--renovar"), or it has none there.
inline const QString MensajeNoAutorizada =
    QStringLiteral("ESTA ESTACION NO ESTA AUTORIZADA EN BODEGA");
// The server refused the account: a wrong password, an unknown or a locked account.
[[nodiscard]] bool CuentaRechazada(const Fallo& fallo);

// Why a node was passed over: the address and the reason in Spanish ("EL CERTIFICADO
// DEL SERVIDOR 10.0.0.12 NO ES VALIDO"), then, `conDetalle`, the driver's own words
// between parentheses (for the error log; the salesperson reads the Spanish alone).
[[nodiscard]] QString MotivoNodo(const QString& direccion, const Fallo& fallo,
                                 bool conDetalle = true);

// Where the send reaches the central database: the addresses in the order this
// workstation tries them, and the position of the one ConexionServidor is open on.
struct EnlaceCentral {
    QStringList nodos;
    int actual = 0;
};

// Opens ConexionServidor on the first address that answers, trying them from position
// `desde` on and round the list once.  Before each try it registers the data source
// "CorvellaSERVER" with that address, so that the data source always names the node
// in use.  On success enlace.actual is that address's position.  When no address
// answers it passes the number of the last one's failure with a description that
// gives every address tried and why it failed (MotivoNodo), a line each, and its aviso
// the same without the driver's words; a data source
// that cannot be registered passes Fallo FalloSinOrigen with the program's message for
// it, and an authority's certificate (parameter 201) that is not there or a key file
// (parameter 204) that cannot be read, Fallo -1 naming it, before any address is
// tried.  An address that refuses the account ends the tries at once, with its reason
// (MensajeNoAutorizada): the others know the same accounts.
void ConectarCentral(EnlaceCentral& enlace, int desde = 0);
