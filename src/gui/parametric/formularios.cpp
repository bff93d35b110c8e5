/*
 * Keeps one process-wide map from lower-cased table name to its FormularioTabla, so registering
 * and looking up ignore case.
 */
#include "parametric/formularios.h"

#include <map>

namespace {
std::map<QString, FormularioTabla>& registrados() {
    static std::map<QString, FormularioTabla> formularios;
    return formularios;
}
} // namespace

void RegistrarFormulario(const QString& tabla, FormularioTabla formulario) {
    registrados()[tabla.toLower()] = std::move(formulario);
}

const FormularioTabla* FormularioDe(const QString& tabla) {
    const auto encontrado = registrados().find(tabla.toLower());
    // The pointer points into the map; registering the same table again replaces what it points
    // to.
    return encontrado == registrados().end() ? nullptr : &encontrado->second;
}
