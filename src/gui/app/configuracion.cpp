// corvella-config: the workstation's connection-settings tool.
#include "app/frmconfiguralocalhost.h"
#include "platform/entornoqt.h"
#include "ui/aplicacion.h"

// The environment is set before the screen is built, because both of its buttons end the program
// through entorno().
int main(int argc, char* argv[]) {
    Aplicacion aplicacion(argc, argv);
    QApplication::setApplicationName(QStringLiteral("corvella-config"));
    EntornoQt entornoReal;
    EstablecerEntorno(&entornoReal);
    frmconfiguraLocalhost pantalla;
    pantalla.show();
    return QApplication::exec();
}
