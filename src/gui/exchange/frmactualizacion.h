#pragma once
#include "ui/pantalla.h"

#include <QProcess>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// The refresh of the master data as it runs, in a window of its own that leaves the
// rest of the program usable: the step it is in, the last lines its script wrote,
// and at the end how it went.  The program has one such window and runs one refresh
// at a time.  Closing the window only hides it: the refresh goes on, and the window
// comes back at the end to say how it went.
class FrmActualizacion : public Pantalla {
    Q_OBJECT
public:
    // The program's window of the refresh, made when first asked for.
    [[nodiscard]] static FrmActualizacion* ventana();

    // Starts the refresh script, unless a refresh runs already, and shows the window
    // beside `junto`, the screen it is started from; false when the script cannot be
    // started.
    bool iniciar(QWidget* junto);
    // The screen it was started from goes: the window stays, on its own.
    static void soltar(QWidget* junto);
    [[nodiscard]] bool enCurso() const;

private:
    FrmActualizacion();
    void leer();
    void agregarLinea(const QString& linea);
    void terminado(int estado, QProcess::ExitStatus como);

    QProcess proceso_;
    QByteArray pendiente_; // the start of a line not yet ended
    QString ultima_;       // the last line the script wrote
    QLabel* lblPaso;
    QProgressBar* pbAvance;
    QPlainTextEdit* txtLineas;
    QLabel* lblResultado;
    QPushButton* cmdCerrar;
};
