#pragma once
// The error log: a row of sys_error per failure; and what a failure says to the
// salesperson, who reads Spanish and what to do, never the driver's words or SQL.
#include <QDate>
#include <QString>

// Writes the failure to sys_error with the logged-in user and the computer's name;
// single quotes are removed from the stored description, and the statement that
// failed, when there is one, is kept after it (" | SQL: ...").  A row that cannot be
// written passes its Fallo to the caller.
void EscribirRegistroError(const QString& pantalla, const QDate& fecha, const QString& hora,
                           qint64 numero, const QString& descripcion,
                           const QString& sentencia = {});

class Fallo;

// What happened and what to do, in Spanish: the failure's own aviso when it has one,
// else what the database's failure means (a lost connection, a busy database, a refused
// account, no room, the warehouse's own refusal text...).  Never the driver's English
// nor the statement: those go to the error log.
[[nodiscard]] QString ExplicacionFallo(const Fallo& fallo);
