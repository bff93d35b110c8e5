#pragma once
// The program's contact with the outside world below the screens: ending the
// program, today's date and the time, starting an outside program, the user's
// documents and the application that opens them, and the computer's host name.
// The program installs the real one; tests install a scripted one and read what
// the program asked of it.  What the screens ask of the person in front of them
// (message boxes, the input box, the beep) is the screens' own (ui/avisos.h).
#include <QDateTime>
#include <QString>

class Entorno {
public:
    virtual ~Entorno() = default;
    // Ends the program at once.  The scripted version only records the request,
    // so every caller returns right after asking.
    virtual void terminar(int codigo) = 0;
    virtual QDateTime ahora() = 0;
    // Starts a program or batch file without waiting for it; false when it cannot start.
    virtual bool iniciarPrograma(const QString& ruta) = 0;
    // The user's documents folder, where exported workbooks are saved.
    virtual QString carpetaDocumentos() = 0;
    // Opens a document with the desktop's default application for its kind,
    // without waiting; false when no application could be started.
    virtual bool abrirDocumento(const QString& ruta) = 0;
    virtual QString nombreHost() = 0;
};

[[nodiscard]] Entorno& entorno();
// Installs the environment the program talks to; the caller keeps ownership.
void EstablecerEntorno(Entorno* nuevo);

// The caption of message boxes that carry no title of their own: the program's name.
[[nodiscard]] QString TituloPrograma();
// The folder that holds the program file (and its Extras folder).
[[nodiscard]] QString CarpetaPrograma();
// Makes CarpetaPrograma() answer another folder; empty restores the program's own.
void EstablecerCarpetaPrograma(const QString& carpeta);
