#pragma once
#include <QString>

class InstanciaUnica;

// True while the local connection is taken as usable; the start-up's failure path clears it.
extern bool Conectado;

// The start-up sequence: single instance (held by `instancia` for as long as the
// program runs), the Extras folder, the splash screen, the local data source and
// connection, the system parameters, the program version and the login screen.
// True when the login screen is open; false when the program is to end.
[[nodiscard]] bool Inicio(InstanciaUnica& instancia);
