#pragma once
// The transfer of the workstation's work to the central warehouse database.
#include "exchange/nodos.h"
#include "exchange/reintentos.h"

#include <QString>
#include <functional>
#include <map>
#include <vector>

class Conexion;

// What the send tells the screen while it runs.
struct AvisosEnvio {
    // After each note and each annulment: those handled so far and all to send.
    std::function<void(int enviadas, int total)> progreso;
    // A part of the send is about to be repeated: the text for the progress line
    // ("REINTENTANDO NOTA 12 (2 DE 8)...").
    std::function<void(const QString& texto)> reintento;
    // The customers created on the workstation are central now, on both sides:
    // local id -> central id (the local notes of each already carry the central id).
    std::function<void(const std::map<qint64, qint64>& ids)> clientes;
};

// The next central customer id on a connection inside a transaction: the largest
// id plus one (1 for none), read after locking the row "mae_clientes" of
// sys_bloqueos, which other sends on the same server then wait for until this
// transaction ends, so that each customer gets its own id.  On a cluster the lock
// holds on one node only: two nodes may hand out the same id, and the commit of the
// second then fails with a conflict (the id is the primary key), to be repeated.
[[nodiscard]] qint64 AsignarIdCentral(Conexion& central);

// A note that had reached the warehouse before its last changes here (the send that
// took it there lost its mark on the workstation, and the salesperson changed it
// afterwards): the warehouse's copy is the order, and the local note takes it back and
// is sent ("PF", or "NU" when the warehouse annulled it); what the salesperson changed
// afterwards is kept whole in a new pending note.
struct NotaRecuperada {
    qint64 enviada = 0, nueva = 0;
};

// What a send could not do that the salesperson must be told.
struct ResultadoEnvio {
    // The notes whose annulment the warehouse refused (it had taken them further):
    // they stay "PF" on both sides.
    std::vector<qint64> anulacionesRechazadas;
    // Notes the warehouse holds another note under the number of: left pending here,
    // each with what the salesperson reads (which note it holds, what differs).
    std::vector<std::pair<qint64, QString>> notasRechazadas;
    std::vector<NotaRecuperada> notasRecuperadas;
};

// What the salesperson reads of a send that went through: the success line, then each
// note refused or taken back from the warehouse, and each annulment the warehouse
// refused, with what to do.
[[nodiscard]] QString TextoResultadoEnvio(const ResultadoEnvio& resultado);

// Sends the customers created on the workstation, then the given notes (by number;
// those no longer in state "ED" are passed over; each marked first as one a send began,
// nve_intento_envio) with their lines, their quantities
// reserved at the warehouse; the local notes become "PF".  Then every annulment waiting
// on the workstation (notes in "AP"): at the warehouse the note becomes "NU" and its
// reserved quantities are given back, and the local note "NU"; a note the warehouse
// has taken further is refused and becomes "PF" again.  Every value comes from the
// local database.
//
// The customers go in one transaction on each side, and then every note and every
// annulment in a short transaction of its own: central first (its header, its lines in
// one statement, and the warehouse's procedure that reserves what those lines hold, or
// for an annulment the one that annuls and gives back), then the local mark.  The
// workstation states no quantity to reserve and no state but its own notes' "PF": the
// warehouse checks that every row is this workstation's.  A failure between the two
// leaves the work central and the local rows untouched; sending again finds it there and
// neither doubles nor loses it; a note the warehouse holds under its number with other
// content is told apart (NotaRecuperada, notasRechazadas) and the send goes on with the
// others.  The same makes it safe to repeat a part by itself: a
// conflict with another workstation repeats the part that met it, and a lost connection
// or node repeats it on the next node of `enlace` that answers (the same one when there
// is only one), each after a short random pause and at most as often as the policy
// gives for that kind of failure.  Each part reads back what it committed centrally
// before it marks anything locally, and is repeated when that is not all there.
//
// When no node answers, a repetition fails again, or any other failure occurs, the
// part under way is rolled back and the Fallo passed on (SentenciaSQL names the
// last statement); what was committed before stays.
ResultadoEnvio EnviarDatos(const std::vector<qint64>& notas, EnlaceCentral& enlace,
                           const AvisosEnvio& avisos = {},
                           const PoliticaReintentos& politica = {});
