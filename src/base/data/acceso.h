#pragma once
// Shared data access: the connections, the shared statement text and result set,
// and the routines every screen uses to reach the databases.
#include "data/odbc.h"

#include <QString>
#include <optional>

// The workstation database, open from start-up to the end of the process; lost (its
// server restarted), it opens itself again (Reapertura::UnaVez).
extern Conexion ConexionLocal;
// The central warehouse database, open while the send screen is shown.
extern Conexion ConexionServidor;
// The statement most screens build before running it; shown in error messages.
extern QString SentenciaSQL;
// The result set most screens open their queries into.
extern RecordSet RecordsetGeneral;

// Replaces the result set with the rows of the query on the local (or the server)
// connection, positioned on the first row.  A refused query leaves the result set
// closed, is written to the program's error output with its statement, and passes
// the database's own Fallo (naming the statement) to the caller: the screen where
// the user acted says it, once.
void AbrirConsulta(RecordSet& rs, const QString& texto);
void AbrirConsultaServidor(RecordSet& rs, const QString& texto);
// The same for a query of fixed text with its values as parameters ("?"), prepared
// once (Conexion::consultar with values).
void AbrirConsulta(RecordSet& rs, const QString& texto, const Valores& valores);

// max(campo) + 1 of the table, 1 when it is empty (local database, through the
// shared statement and result set).  A failed query passes a Fallo to the caller.
[[nodiscard]] qint64 SiguienteId(const QString& campo, const QString& tabla);
// The same on the server database, with a result set of its own.
[[nodiscard]] qint64 SiguienteIdServidor(const QString& campo, const QString& tabla);

[[nodiscard]] bool ExisteArchivo(const QString& ruta);
[[nodiscard]] bool ExisteCarpeta(const QString& ruta);

// The attribute list of a data source, as handed to the ODBC installer:
// "SERVER=..\0DESCRIPTION=..\0DSN=..\0DATABASE=..\0\0" in the single-byte code page.
[[nodiscard]] QByteArray ListaAtributos(const QString& nombre, const QString& servidor,
                                        const QString& baseDatos, const QString& descripcion);
// Adds (or rewrites) an ODBC data source through the installer, the user's own or,
// with `delSistema`, one for every user of the machine; true on success.
[[nodiscard]] bool RegistrarOrigenDatos(const QString& nombre, const QString& servidor,
                                        const QString& baseDatos, const QString& driver,
                                        const QString& descripcion, bool delSistema = false);

// Runs the work of one transaction on the workstation's database, and once more when
// the connection was lost under it and has opened itself again (Fallo::reabierta): the
// server rolled back whatever it had not committed.  When what was lost is the answer
// to the commit, the commit may have taken: `tomo()` then reads whether it did, and
// gives what the work returns (the work is not run again) or nothing (it is run again).
template <typename Trabajo, typename Tomo>
auto RepetirTrasReabrir(Trabajo&& trabajo, Tomo&& tomo) -> decltype(trabajo()) {
    try {
        return trabajo();
    } catch (const Fallo& fallo) {
        if (!fallo.reabierta())
            throw;
        if (fallo.sentencia() == u"COMMIT")
            if (const std::optional<decltype(trabajo())> hecho = tomo())
                return *hecho;
    }
    return trabajo();
}
