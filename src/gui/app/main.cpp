/*
 * Creates the application, installs the Qt environment through EstablecerEntorno, runs the
 * start-up, and enters the event loop only when the login screen opened.
 */
#include "app/inicio.h"
#include "platform/entornoqt.h"
#include "platform/instancia.h"
#include "ui/aplicacion.h"

int main(int argc, char* argv[]) {
    Aplicacion aplicacion(argc, argv);
    QApplication::setApplicationName(TituloPrograma());
    EntornoQt entornoReal;
    EstablecerEntorno(&entornoReal);
    InstanciaUnica instancia;
    if (!Inicio(instancia))
        return 0;
    return QApplication::exec();
}
