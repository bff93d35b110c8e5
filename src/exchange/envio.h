#pragma once
// The transfer of the workstation's work to the central warehouse database.
#include <QString>

class Conexion;

#include <functional>
#include <vector>

// A pending note as the send screen lists it (display texts), ticked or not.
struct FilaEnvio {
    QString nota, ws, fecha, hora, vendedor, cliente, nombre, total, observacion, dia;
    bool marcada = false;
};

// Sends the customers created on the workstation, then the ticked notes with their
// lines, reserving their quantities centrally; the local notes become "PF".
// Each part runs in a transaction on both sides, committed centrally first, so a
// failure between the two commits leaves the work central and the local rows
// untouched; sending again then finds it there and neither doubles nor loses it.
// Rows of `filas` whose customer moved to a central id get that id.  A failure
// rolls back what is not committed and passes a Fallo (SentenciaSQL names the last
// statement).  `progreso` is told the notes sent so far and the notes ticked.
// The next central customer id on a connection inside a transaction: the largest
// id plus one (1 for none), read after locking the row "mae_clientes" of
// sys_bloqueos, which other sends then wait for until this transaction ends, so
// that each customer gets its own id.
[[nodiscard]] qint64 AsignarIdCentral(Conexion& central);

void EnviarDatos(std::vector<FilaEnvio>& filas, const std::function<void(int, int)>& progreso = {});
