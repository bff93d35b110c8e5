#pragma once
// How a screen says that what the user asked for failed: once, where the user acted.
// The base reports every failure by throwing a Fallo; these are its ends.
#include "data/odbc.h"

#include <QDate>
#include <QString>

// Writes the failure to sys_error and shows "SE PRODUJO EL SIGUIENTE ERROR !!!" with
// the description and number.  When the row cannot be written the message says so
// instead.
void Registra_Error(const QString& pantalla, const QDate& fecha, const QString& hora, qint64 numero,
                    const QString& descripcion, const QString& sentencia = {});

// What every framework screen does with a failure it caught: logs the database's
// own number, text and statement with the screen's name and the current date and time,
// and says it as Registra_Error does, with what it means (ExplicacionFallo) for its
// description.
void ReportarFallo(const QString& pantalla, const Fallo& fallo);

// What a screen says of a failure of what the salesperson asked for: `encabezado`
// ("ERROR DE GRABACION !!!"), then in Spanish what happened and what to do
// (ExplicacionFallo), and that the error log has it; the database's number, text and
// statement go to sys_error with the screen's name, never to the message.
void AvisarFalloRegistrado(const QString& pantalla, const QString& encabezado,
                            const Fallo& fallo);

// What a screen without a failure path of its own says of a refused query or
// statement: "NO SE PUEDE REALIZAR ESTA CONSULTA AL SERVIDOR"; when the connection was
// lost and its server does not answer yet, TextoSinServidor follows (what happened and
// what to do).
void AvisarConsultaRechazada(const Fallo& fallo);

// Runs what the user asked for; a Fallo is said with AvisarConsultaRechazada and the
// rest of the work is abandoned.  False when it failed.
template <typename Accion> bool Atender(Accion&& accion) {
    try {
        accion();
        return true;
    } catch (const Fallo& fallo) {
        AvisarConsultaRechazada(fallo);
        return false;
    }
}
