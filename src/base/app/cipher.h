#pragma once
// The cipher of the connection-settings file.
//
// Texts are single-byte (codes 0 to 255).  A key reseeds a pseudo-random key
// stream; DoXor combines the working text with it, Stretch turns any text into
// printable characters (codes 59 to 122, four for every three) and Shrink undoes
// Stretch.
#include <QByteArray>
#include <QString>
#include <cstdint>

// The key stream's generator: SplitMix64 (Steele, Lea and Flood, 2014) over a
// 64-bit state.  Restarting from a seed sets the state from the seed's bits;
// folding a value in mixes that value's bits into the state.  Deterministic on
// every machine with IEEE doubles: the same key always gives the same stream, and
// files written with it are readable only with this very generator.
class GeneradorClave {
public:
    void reiniciar(double semilla);
    // The next value, 0 <= x < 1.
    double siguiente();
    void incorporar(double valor);

private:
    std::uint64_t estado_ = 0;
};

class Cipher {
public:
    // Stores the key and reseeds the key stream from it.
    void KeyString(const QByteArray& clave);
    [[nodiscard]] const QByteArray& KeyString() const { return clave_; }
    void Text(const QByteArray& texto) { texto_ = texto; }
    [[nodiscard]] const QByteArray& Text() const { return texto_; }

    // Each character of the text XOR the integer part of (next value × 256).
    void DoXor();
    // Expands the text to printable characters: length L becomes L + (L + 2) div 3.
    void Stretch();
    // Inverse of Stretch.
    void Shrink();

private:
    QByteArray clave_;
    QByteArray texto_;
    GeneradorClave generador_;
};

// An 8-character key derived from a text.
[[nodiscard]] QByteArray CifrarClave(const QByteArray& texto);

// Enciphers the file in place: a header line "[Secret]" + file key + check key,
// then the enciphered content in lines of 70 characters.  Returns the enciphered
// content with a line end after each piece.  Throws Fallo when the file cannot be
// read or rewritten; the file is then left as it was.
QByteArray CifrarArchivo(const QString& ruta, const QByteArray& clave);
