// A file of the base that reaches up to the screens' headers does not build.
#include "ui/pantalla.h"
