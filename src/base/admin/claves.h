#pragma once
// Passwords are kept only as salted, slow hashes (argon2id, in the text form
// "$argon2id$v=19$m=...").  As always, a password is compared without regard to
// case: its text is lower-cased before it is hashed or compared.
#include <QString>

// The hash of a password, salted afresh each time.
[[nodiscard]] QString HashClave(const QString& clave);
// Whether `guardada` is a hash of ours (anything else is a password of the first
// version, kept as text).
[[nodiscard]] bool EsHash(const QString& guardada);
// Whether the typed password matches the hash a row keeps; false for anything else (a
// first version's text is compared as that version did, by its database: see
// admin/usuarios).  Always costs one hash, matched or not.
[[nodiscard]] bool VerificarClave(const QString& clave, const QString& guardada);
// Spends what a check of a password costs, for a user who does not exist.
void GastarVerificacion(const QString& clave);

// The longest password taken.
inline constexpr int LargoMaximoClave = 64;

// Why a new password cannot be kept ("" when it can): empty, shorter than 6
// characters, longer than 64, or the two typings differ.
[[nodiscard]] QString ProblemaClaveNueva(const QString& nueva, const QString& repetida);

// A password no one chose: `largo` letters and digits drawn by the system's
// cryptographic generator (a workstation's key at the warehouse).
[[nodiscard]] QString ClaveAlAzar(int largo = 32);
