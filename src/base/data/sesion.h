#pragma once
// The session of the logged-in user, set by the login (what the user's profile
// allows is in admin/perfiles.h).
#include <QString>

inline QString UsuarioActual; // login name
inline QString NombreUsuario; // display name
inline qint16 IdVendedor = 0; // salesperson; 0 when the user is not one
inline QString NombrePC;      // the computer's host name
