/*
 * Keeps the installed screen environment in a file-level pointer read by entornoPantalla and
 * Mensaje, so EstablecerEntorno must run before either is used.
 */
#include "ui/avisos.h"

namespace {
EntornoPantalla* actual = nullptr;
} // namespace

EntornoPantalla& entornoPantalla() {
    Q_ASSERT_X(actual != nullptr, "entornoPantalla", "no environment installed");
    return *actual;
}

void EstablecerEntorno(EntornoPantalla* nuevo) {
    actual = nuevo;
    EstablecerEntorno(static_cast<Entorno*>(nuevo));
}

Respuesta Mensaje(const QString& texto, Icono icono, const QString& titulo, Botones botones) {
    return entornoPantalla().mensaje(titulo, texto, icono, botones);
}
