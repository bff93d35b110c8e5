#pragma once
// The check every restricted action makes where it runs: allowed, or said so.
#include "admin/perfiles.h"

// True when the user's profile allows the option; otherwise shows "SU PERFIL NO
// PERMITE ..." and returns false.
bool ExigirPermiso(Opcion opcion);
