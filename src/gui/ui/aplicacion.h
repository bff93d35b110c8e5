#pragma once
// The program's application object, with the last guard of its event loop.
#include <QApplication>

// Every screen says its own failures where the user acted (fallos.h).  Should one
// still leave an event handler, Qt's event loop must not be left by it: the guard
// catches it where the event was delivered, writes it to the error output and to
// sys_error, says it in Spanish ("SE PRODUJO UN ERROR NO CONTROLADO !!!") and lets
// the program go on.
class Aplicacion : public QApplication {
    Q_OBJECT
public:
    Aplicacion(int& argc, char** argv);
    bool notify(QObject* receptor, QEvent* evento) override;
};
