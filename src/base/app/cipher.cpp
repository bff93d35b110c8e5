/*
 * Implements the key-stream generator, the cipher built on it and two routines that use them. A
 * Cipher keeps a key, a working text and a generator: KeyString reseeds the generator from the
 * key, DoXor draws one stream value per byte, and Stretch and Shrink convert between raw bytes and
 * printable codes. DoXor advances the stream, so a text comes back only when the same key is set
 * again before a second DoXor. CifrarClave and CifrarArchivo chain these steps, using one cipher's
 * stretched output as the next key.
 */
#include "app/cipher.h"

#include "data/odbc.h"
#include "formatos/formatos.h"
#include "platform/entorno.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <bit>

// ---------------------------------------------------------------- generator

namespace {

constexpr std::uint64_t kPaso = 0x9E3779B97F4A7C15ULL;

std::uint64_t mezclar(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

} // namespace

void GeneradorClave::reiniciar(double semilla) {
    // Only the seed's bits count here: the earlier state is dropped, unlike incorporar, which XORs
    // into it.
    estado_ = mezclar(std::bit_cast<std::uint64_t>(semilla));
}

double GeneradorClave::siguiente() {
    estado_ += kPaso;
    // The top 53 bits fill a double's mantissa exactly, so the result is a multiple of 2^-53 and
    // always below 1.
    return static_cast<double>(mezclar(estado_) >> 11) * 0x1.0p-53;
}

void GeneradorClave::incorporar(double valor) {
    estado_ ^= mezclar(std::bit_cast<std::uint64_t>(valor) + kPaso);
}

// ---------------------------------------------------------------- cipher

void Cipher::KeyString(const QByteArray& clave) {
    clave_ = clave;
    // Each byte restarts the generator from a value drawn from the previous state times that byte,
    // so the final state depends on every byte and on their order.
    generador_.reiniciar(-1);
    generador_.incorporar(generador_.siguiente());
    for (const char caracter : clave_) {
        const double x = generador_.siguiente();
        generador_.reiniciar(-(x * static_cast<unsigned char>(caracter)));
        generador_.incorporar(generador_.siguiente());
    }
}

void Cipher::DoXor() {
    for (char& caracter : texto_) {
        // siguiente is below 1, so r stays in 0..255 and the XOR only changes bits within the
        // byte.
        const auto r = static_cast<unsigned>(generador_.siguiente() * 256);
        caracter = static_cast<char>(static_cast<unsigned char>(caracter) ^ r);
    }
}

void Cipher::Stretch() {
    const qsizetype largo = texto_.size();
    // Each byte gives its low six bits plus 59 (59..122); every third byte is followed by one
    // character packing the top two bits of its group (first at 16s, second at 4s, third at 1s).
    // For 4 bytes: c1, c2, c3, high bits of c1 to c3, c4, high bits of c4, that is 6 = 4 + (4 + 2)
    // / 3.
    QByteArray resultado(largo + (largo + 2) / 3, '\0');
    qsizetype p = 0;
    unsigned a = 0;
    for (qsizetype i = 1; i <= largo; ++i) {
        const unsigned c = static_cast<unsigned char>(texto_[i - 1]);
        resultado[p++] = static_cast<char>((c & 63) + 59);
        switch (i % 3) {
        case 1:
            a |= (c / 64) * 16;
            break;
        case 2:
            a |= (c / 64) * 4;
            break;
        default:
            resultado[p++] = static_cast<char>((a | (c / 64)) + 59);
            a = 0;
        }
    }
    // A partial last group still needs its high-bits character, written at the final position.
    if (largo % 3 != 0)
        resultado[p] = static_cast<char>(a + 59);
    texto_ = resultado;
}

void Cipher::Shrink() {
    const qsizetype largo = texto_.size();
    if (largo == 0)
        return;
    // One character in four, plus a trailing one for a partial group, holds high bits: 6
    // characters give 6 - 1 - 5 / 4 = 4 bytes.
    const qsizetype total = largo - 1 - (largo - 1) / 4;
    QByteArray resultado(total, '\0');
    const auto codigo = [&](qsizetype posicion) { // 1-based, as 59 less
        return static_cast<unsigned>(static_cast<unsigned char>(texto_[posicion - 1])) - 59;
    };
    qsizetype q = 0, h = 0;
    unsigned g = 0;
    for (qsizetype i = 1; i <= total; ++i) {
        const unsigned c = codigo(++q);
        unsigned t = 0;
        switch (i % 3) {
        case 1:
            // The high-bits character sits at 4, 8 and so on; a last partial group has it at the
            // very end, hence the cap. For 6 characters the second group reads it at 6, not 8.
            h = std::min(h + 4, largo);
            g = codigo(h);
            t = ((g / 16) & 3) * 64;
            break;
        case 2:
            t = ((g / 4) & 3) * 64;
            break;
        default:
            t = (g & 3) * 64;
            ++q; // the high-bits character
        }
        resultado[i - 1] = static_cast<char>(t | c);
    }
    texto_ = resultado;
}

// ---------------------------------------------------------------- routines

QByteArray CifrarClave(const QByteArray& texto) {
    // The first pass's stretched result keys a second encipherment of the fixed 6-byte text, which
    // stretches to 6 + 8 / 3 = 8 characters whatever the input length.
    const QByteArray fija = QByteArrayLiteral("731942");
    Cipher cipher;
    cipher.KeyString(fija + texto);
    cipher.Text(fija + texto);
    cipher.DoXor();
    cipher.Stretch();
    const QByteArray t = cipher.Text();
    cipher.KeyString(t);
    cipher.Text(fija);
    cipher.DoXor();
    cipher.Stretch();
    return cipher.Text();
}

QByteArray CifrarArchivo(const QString& ruta, const QByteArray& clave) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        throw Fallo(53, QStringLiteral("No se pudo leer ") + ruta + QStringLiteral(": ") +
                            archivo.errorString());
    const QByteArray contenido = archivo.readAll();
    archivo.close();

    const QDateTime ahora = entorno().ahora();
    // The seed is the date and the seconds since midnight, so the file key changes with each time
    // of writing.
    const QString semilla = Formato(ahora.date(), u"DD-MM-YYYY") +
                            TextoNumero(ahora.time().msecsSinceStartOfDay() / 1000.0);
    const QByteArray llaveArchivo = CifrarClave(semilla.toLatin1());
    // The header holds the file key and a check key derived from it plus the caller's key; the
    // whole header then keys the content.
    const QByteArray encabezado =
        QByteArrayLiteral("[Secret]") + llaveArchivo + CifrarClave(llaveArchivo + clave);

    Cipher cipher;
    cipher.KeyString(encabezado);
    cipher.Text(contenido);
    cipher.DoXor();
    cipher.Stretch();
    const QByteArray cifrado = cipher.Text();

    QByteArray cuerpo;
    qsizetype desde = 0;
    // A do-while, so an empty content still gives one line end.
    do {
        cuerpo += cifrado.mid(desde, 70) + "\r\n";
        desde += 70;
    } while (desde < cifrado.size());

    QSaveFile nuevo(ruta); // replaces the file only once it is complete
    if (!nuevo.open(QIODevice::WriteOnly) || nuevo.write(encabezado + "\r\n" + cuerpo) < 0 ||
        !nuevo.commit())
        throw Fallo(75, QStringLiteral("No se pudo grabar ") + ruta + QStringLiteral(": ") +
                            nuevo.errorString());
    return cuerpo;
}
