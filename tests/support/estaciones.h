#pragma once
// Several workstations sending at once, each its own process (estacion_envio) with its
// own local database db_ws<n> beside the test's: what they hold, running them, and
// checking by content that everything arrived exactly once.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace prueba {

// What each workstation holds: customers 1-10 known to the center and 11-12 created
// on the workstation ("CLIENTE <n>-11", "CLIENTE <n>-12"); notes 1..notas of `lineas`
// lines (and one more repeating the first product on every fifth note) over the
// products 1001..1000+productos, each workstation going through them in an order of
// its own; and `anuladas` notes more, sent before (central "PF", their quantities
// reserved) and annulled since (local "AP"), of two lines each.  The center knows
// customers 1-10 and the products, each with 10 already reserved.
struct Estaciones {
    int estaciones = 3;
    int notas = 30;
    int lineas = 5;
    int productos = 8;
    int anuladas = 0;
};

[[nodiscard]] QString BaseEstacion(int estacion);
// Creates the workstations' databases and resets the central one (ConexionLocal and
// ConexionServidor open).
void PrepararEstaciones(const Estaciones& e);
void BorrarEstaciones(const Estaciones& e);

// What the caller does in the middle of the sends: once every workstation has sent
// that many notes (and waited for the others), while they go on.
struct Pausa {
    int notas;
    std::function<void()> accion;
};

// How a workstation's send ended.
struct Final {
    QString texto;        // "ENVIADO <repeats>", or what went wrong
    int reintentos = 0;   // the parts it repeated
    qint64 ms = 0;        // from the common start to its end
    [[nodiscard]] bool enviado() const { return texto.startsWith(u"ENVIADO"); }
};

// Starts one `programa` (estacion_envio) per workstation on the central `direcciones`,
// lets them all send at the same moment, acts at each pause, calls `mientras` every
// tenth of a second while they run, and returns how each ended.
QList<Final> EnviarALaVez(const QString& programa, const Estaciones& e,
                          const QString& direcciones, const std::vector<Pausa>& pausas = {},
                          const std::function<void()>& mientras = {});

// What differs from everything of every workstation being central exactly once, by
// content: each note with its customer, lines, quantities and payments; each new customer under
// the central id the workstation recorded, with its name and origin; every annulment
// done on both sides; the reserved quantities exactly those of the notes in force.
// Empty when all is well.
[[nodiscard]] QStringList DiferenciasEstaciones(const Estaciones& e);

} // namespace prueba
