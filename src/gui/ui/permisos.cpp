/*
 * Answers whether the profile allows the option, otherwise showing NoPermite's message critically.
 */
#include "ui/permisos.h"

#include "data/parametros.h"
#include "ui/avisos.h"

bool ExigirPermiso(Opcion opcion) {
    if (Permite(opcion))
        return true;
    Mensaje(NoPermite(opcion), Icono::Critico, TituloSistema);
    return false;
}
