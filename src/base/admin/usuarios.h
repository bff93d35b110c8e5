#pragma once
// The workstation's users (mae_usuarios): the login, passwords, and the users'
// administration.  Every change is recorded (admin/auditoria.h); a password or its
// hash is never read out of this module.
#include <QString>
#include <optional>
#include <vector>

class Conexion;

// What the login gives the session.
struct UsuarioSesion {
    QString usuario, nombre;
    qint16 vendedor = 0;
    int perfil = 0;
    bool cambiarClave = false; // a supervisor reset the password: it must be changed now
};

// The active user of that name whose password matches (both as typed; compared
// without regard to case).  A match on a row that still keeps its password as text
// replaces the text by its hash, only if the row still holds that text.  A wrong
// user, a wrong password and an inactive user all give nothing, each after the same
// work, and each is recorded.  A refused query passes its Fallo.
[[nodiscard]] std::optional<UsuarioSesion> ComprobarUsuario(const QString& usuario,
                                                            const QString& clave);
// Fills the session values and the profile's accesses.
void AbrirSesion(const UsuarioSesion& usuario);
// Empties them again, as before any login.
void CerrarSesion();

// The logged-in user's own password: the current one, then the new one twice.
// Returns why it was not changed, or empty when it was.
[[nodiscard]] QString CambiarClave(const QString& actual, const QString& nueva,
                                   const QString& repetida);
// A supervisor gives a user a new password, to be changed at that user's next login.
[[nodiscard]] QString RestablecerClave(const QString& usuario, const QString& nueva,
                                       const QString& repetida);

struct DatosUsuario {
    QString usuario, nombre;
    int perfil = 1;
    qint16 vendedor = 0;
    bool activo = true;
};
// The user of that name, without any password.
[[nodiscard]] std::optional<DatosUsuario> LeerUsuario(const QString& usuario);
// Creates (with its first password, typed twice, to be changed at the first login)
// or changes a user.  Refused with the reason, nothing changed: a missing name, an
// unknown profile or salesperson, a user that exists (new) or does not (changed),
// a user deactivating themselves, or no active user left who may administer.
[[nodiscard]] QString GrabarUsuario(const DatosUsuario& datos, bool nuevo,
                                    const QString& clave = {}, const QString& repetida = {});

// Replaces every password still kept as text (users, and every field described as a
// password in the table descriptions) by its hash.  Returns how many were replaced.
int ProtegerClaves(Conexion& conexion);
