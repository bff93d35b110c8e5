#pragma once
// The record of changes (sys_auditoria): every change made in the administration,
// every password change or reset, every annulment and every refused login, with
// when, where and by whom.  Never a password or a hash.
#include <QString>
#include <vector>

class Conexion;
class RecordSet;

struct Cambio {
    QString accion;       // "USUARIO MODIFICADO", "NOTA ANULADA", ...
    QString objeto;       // what was changed: "mae_usuarios jperez", "nota 1234", ...
    QString antes;        // its value before (empty for something new)
    QString despues;      // its value after
    QString usuario = {}; // who; the logged-in user when empty
};

// Writes the change on `conexion` (inside the caller's transaction, when there is
// one, so it is kept exactly when the change is).  A refused insert passes its Fallo.
void Auditar(Conexion& conexion, const Cambio& cambio);

// What differs between the first row of `antes` and of `despues` (the same columns,
// read before and after a change), as "columna=valor; ...".  A column named in
// `claves` keeps a password: it only says that it changed.  Without a row before
// (a new record) every column of the row after is given.
struct DiferenciaFilas {
    QString antes, despues;
};
[[nodiscard]] DiferenciaFilas DiferenciarFilas(const RecordSet& antes, const RecordSet& despues,
                                               const std::vector<QString>& claves);
