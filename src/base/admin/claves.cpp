/*
 * Hashes and checks passwords with libsodium's argon2id, lower-casing each password before its
 * UTF-8 bytes are hashed or compared, so case never matters. Every public function first calls
 * iniciarSodium, which runs sodium_init once and throws if it failed. VerificarClave spends one
 * hash even when the stored value is not a hash, by checking against a filler hash made on first
 * use, so both paths cost alike. ProblemaClaveNueva checks a new password's length and repetition;
 * ClaveAlAzar draws letters and digits from libsodium's generator.
 */
#include "admin/claves.h"

#include <sodium.h>
#include <stdexcept>

namespace {

const QString prefijo = QStringLiteral("$argon2id$");

void iniciarSodium() {
    // A function-local static: sodium_init runs on the first call only, and a failed start makes
    // this and every later call throw.
    static const bool iniciado = sodium_init() >= 0;
    if (!iniciado)
        throw std::runtime_error("libsodium could not start");
}

QByteArray textoClave(const QString& clave) {
    return clave.toLower().toUtf8();
}

// A hash made once, against which a missing user's password is checked.
const QByteArray& hashDeRelleno() {
    // Made on first use through HashClave, so the first missing-user check also pays for one hash.
    static const QByteArray hash = HashClave(QStringLiteral("corvella-sin-usuario")).toLatin1();
    return hash;
}

} // namespace

QString HashClave(const QString& clave) {
    iniciarSodium();
    const QByteArray texto = textoClave(clave);
    // Sized for the NUL-terminated text form, which is ASCII, hence fromLatin1 below.
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, texto.constData(), static_cast<unsigned long long>(texto.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory hashing a password");
    return QString::fromLatin1(hash);
}

bool EsHash(const QString& guardada) {
    return guardada.startsWith(prefijo);
}

bool VerificarClave(const QString& clave, const QString& guardada) {
    iniciarSodium();
    const QByteArray texto = textoClave(clave);
    // Not a hash: the filler check still costs one hash before refusing.
    if (!EsHash(guardada)) { // a first version's text: compared by its database (usuarios)
        GastarVerificacion(clave);
        return false;
    }
    const QByteArray hash = guardada.toLatin1();
    return crypto_pwhash_str_verify(hash.constData(), texto.constData(),
                                    static_cast<unsigned long long>(texto.size())) == 0;
}

void GastarVerificacion(const QString& clave) {
    iniciarSodium();
    const QByteArray texto = textoClave(clave);
    [[maybe_unused]] const int igual =
        crypto_pwhash_str_verify(hashDeRelleno().constData(), texto.constData(),
                                 static_cast<unsigned long long>(texto.size()));
}

QString ProblemaClaveNueva(const QString& nueva, const QString& repetida) {
    if (nueva.isEmpty())
        return QStringLiteral("INGRESE LA NUEVA CLAVE !!!");
    // size() counts UTF-16 units, so the limits 6 and 64 are in those units.
    if (nueva.size() < 6)
        return QStringLiteral("LA NUEVA CLAVE DEBE TENER AL MENOS 6 CARACTERES !!!");
    if (nueva.size() > LargoMaximoClave)
        return QStringLiteral("LA NUEVA CLAVE NO PUEDE TENER MAS DE 64 CARACTERES !!!");
    if (nueva != repetida)
        return QStringLiteral("LA NUEVA CLAVE Y SU REPETICION NO COINCIDEN !!!");
    return {};
}

QString ClaveAlAzar(int largo) {
    iniciarSodium();
    static const char signos[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString clave;
    for (int i = 0; i < largo; ++i)
        clave += QLatin1Char(signos[randombytes_uniform(sizeof signos - 1)]);
    return clave;
}
