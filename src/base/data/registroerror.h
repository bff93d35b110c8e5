#pragma once
// The error log of the framework screens: a row of sys_error per failure.
#include <QDate>
#include <QString>

// Writes the failure to sys_error with the logged-in user and the computer's name;
// single quotes are removed from the stored description, and the statement that
// failed, when there is one, is kept after it (" | SQL: ...").  A row that cannot be
// written passes its Fallo to the caller.
void EscribirRegistroError(const QString& pantalla, const QDate& fecha, const QString& hora,
                           qint64 numero, const QString& descripcion,
                           const QString& sentencia = {});
