#pragma once
// What the send does when the central database refuses a transaction that may
// succeed when repeated: which failures those are, how often and after what pause
// it repeats, and what the salesperson reads meanwhile.
#include <QString>
#include <chrono>
#include <random>

class Fallo;

enum class ClaseFallo {
    // Another transaction got in the way: a deadlock, or on a cluster a conflict with a
    // transaction of another node (1213, at any statement or at the commit), or a lock
    // that was not released in time (1205).  The connection is still good; the
    // transaction is rolled back and repeated on it.
    Conflicto,
    // The connection or its node is gone: dropped (2006, 2013, 5013, 5014), killed
    // (1927), a server shutting down (1053), a node that is not part of its cluster
    // (1047), no node at the address (2002, 2003), or any SQLSTATE of class 08.
    // Another node, or the same one later, may take the transaction.
    ConexionPerdida,
    // The node holds a table's triggers unreadable ("Trigger '...' has an error in its
    // body", 1064): a cluster node may keep them so after it ended a session, for
    // another node's write, while the session was reading them.  The send has the node
    // read its tables again (corvella_recargar_tablas) and repeats the transaction.
    TablaIlegible,
    // Anything else: repeating would fail the same way.
    Definitivo,
};

[[nodiscard]] ClaseFallo ClasificarFallo(const Fallo& fallo);

// How often a part is tried, the first try included: after lost connections, and after
// conflicts, each counted on its own.  Conflicts are many when many workstations send
// at once to a cluster (50 workstations over three nodes repeat one part in four, a few
// parts up to 9 times): they get more tries, each after a random pause.
struct PoliticaReintentos {
    int intentos = 8;
    int intentosConflicto = 30;
    std::chrono::milliseconds pausaInicial{50};  // before the second try, at most
    std::chrono::milliseconds pausaMaxima{1000}; // the longest pause
    // The tries a part gets when it failed that way.
    [[nodiscard]] int limite(ClaseFallo clase) const {
        return clase == ClaseFallo::Conflicto ? intentosConflicto : intentos;
    }
};

// The pause before try number `intento` (2 for the first repetition): a random time
// between half and all of a bound that starts at pausaInicial and doubles with each
// try up to pausaMaxima, so that workstations that collided do not collide again in
// step.
[[nodiscard]] std::chrono::milliseconds
PausaReintento(int intento, const PoliticaReintentos& politica, std::mt19937& azar);

// The progress line while a part of the send is repeated: "REINTENTANDO NOTA 12 (2 DE
// 8)..." for `que` = "NOTA 12", try 2 of 8.
[[nodiscard]] QString TextoReintento(const QString& que, int intento, int intentos);
