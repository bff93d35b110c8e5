#pragma once
// The error log of the framework screens: a row in sys_error and one standard message.
#include <QDate>
#include <QString>

class Fallo;

// Writes the failure to sys_error (single quotes removed from the stored
// description) and shows "SE PRODUJO EL SIGUIENTE ERROR !!!" with it.  When the
// row cannot be written the message says so instead.
void Registra_Error(const QString& pantalla, const QDate& fecha, const QString& hora, qint64 numero,
                    const QString& descripcion);

// What every framework screen does with a failure it caught: logs it with the
// screen's name and the current date and time.
void ReportarFallo(const QString& pantalla, const Fallo& fallo);
