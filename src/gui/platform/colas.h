#pragma once
// What the system's print service (CUPS) says of a print queue, and of the last print
// handed to it.  Qt Print Support draws and submits the print; these are the answers
// it does not pass on.
#include <QString>

struct EstadoCola {
    bool existe = false;
    bool detenida = false;       // stopped: it would keep a print without printing it
    bool aceptaTrabajos = false; // false while it refuses new prints
    QString motivo;              // the queue's own message, when it has one
};

// The queue by its name (a name "queue/instance" is its queue), asked now.
[[nodiscard]] EstadoCola LeerEstadoCola(const QString& nombre);

// Why CUPS refused the last request this thread made of it (a print handed to it by
// Qt Print Support is one); "" when it took it.
[[nodiscard]] QString RechazoDeCups();
