/*
 * Sets up the application and its Qt environment, then enters the event loop only when Inicio,
 * given the instance lock, returns true.
 */
#include "app/inicio.h"
#include "platform/entornoqt.h"

#include <QApplication>
#include <QLockFile>

int main(int argc, char* argv[]) {
    QApplication aplicacion(argc, argv);
    QApplication::setApplicationName(TituloPrograma());
    EntornoQt entornoReal;
    EstablecerEntorno(&entornoReal);
    QLockFile instancia(ArchivoInstancia());
    if (!Inicio(instancia))
        return 0;
    return QApplication::exec();
}
