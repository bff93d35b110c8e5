#pragma once
// Runs of the refresh script (Extras/BackUP/Actualiza.bat) in tests.
#include <QProcessEnvironment>
#include <QStringList>

namespace prueba {

// A run of the refresh script, started as the receive screen starts it: through
// the shell, without arguments.
struct Corrida {
    int estado = -1;
    QStringList anotado; // the lines the run added to its log, without date and time
    QString error;       // what it wrote to its standard error
};

// Runs the script with that environment, after the `antes` command (another user,
// another network), and reads what it added to the log at `registro`.
Corrida Correr(const QString& script, const QString& registro, const QStringList& antes = {},
               const QProcessEnvironment& entorno = QProcessEnvironment::systemEnvironment());

// The script beside the program, logging beside itself.
Corrida Actualizar();

} // namespace prueba
