#pragma once
// What the screens ask of the person in front of them: message boxes, the input box
// and the beep.  The environment of the screens is also the program's environment
// (platform/entorno.h); the program installs the real one, tests a scripted one.
#include "platform/entorno.h"

#include <optional>

enum class Icono { Ninguno, Critico, Pregunta, Exclamacion, Informacion };
enum class Botones { Aceptar, SiNo };
enum class Respuesta { Aceptar, Si, No };

class EntornoPantalla : public Entorno {
public:
    // A message box; multi-part texts are joined with carriage returns ("\r").
    virtual Respuesta mensaje(const QString& titulo, const QString& texto, Icono icono,
                              Botones botones) = 0;
    // The input box: the typed answer, or nothing when cancelled.
    virtual std::optional<QString> entrada(const QString& indicacion, const QString& titulo,
                                           const QString& porDefecto) = 0;
    virtual void pitido() = 0;
};

[[nodiscard]] EntornoPantalla& entornoPantalla();
// Installs the environment of the screens and of the whole program; the caller
// keeps ownership.
void EstablecerEntorno(EntornoPantalla* nuevo);

// Shorthand for entornoPantalla().mensaje(...).
Respuesta Mensaje(const QString& texto, Icono icono, const QString& titulo,
                  Botones botones = Botones::Aceptar);
