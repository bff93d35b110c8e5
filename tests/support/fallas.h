#pragma once
// Failures made on purpose at every step of a piece of work.
#include "basedatos.h"
#include "data/acceso.h"

#include <QTest>
#include <functional>

namespace prueba {

// Runs `trabajo` once after `preparar` to count its statements and commits; then,
// for each of them in turn, prepares again and makes that one fail (the central
// connection dropped just before it when `cortar`), expects the work to fail, and
// calls `comprobar(paso)` with nothing intercepted and the central connection open.
// A check that fails, or a Fallo out of `comprobar`, ends the test at that step.
// Returns the number of steps.
inline int FallarEnCadaPaso(const std::function<void()>& preparar,
                            const std::function<void()>& trabajo, bool cortar,
                            const std::function<void(int paso)>& comprobar) {
    preparar();
    int pasos = 0;
    EstablecerInterceptor([&](const Conexion&, const QString&) { ++pasos; });
    trabajo();
    EstablecerInterceptor({});
    for (int falla = 0; falla < pasos; ++falla) {
        preparar();
        int paso = 0;
        EstablecerInterceptor([&](const Conexion& conexion, const QString& sentencia) {
            if (paso++ != falla)
                return;
            if (cortar && &conexion == &ConexionServidor)
                ConexionServidor.cerrar();
            throw Fallo(9999, QStringLiteral("FALLA PROVOCADA EN ") + sentencia.left(40));
        });
        bool fallo = false;
        try {
            trabajo();
        } catch (const Fallo&) {
            fallo = true;
        }
        EstablecerInterceptor({});
        if (!fallo)
            qFatal("the work did not fail at step %d", falla);
        try {
            ConectarServidor();
            comprobar(falla);
        } catch (const Fallo& f) {
            qFatal("step %d: %s", falla, f.what());
        }
        if (QTest::currentTestFailed())
            qFatal("after a failure at step %d", falla);
    }
    return pasos;
}

} // namespace prueba
