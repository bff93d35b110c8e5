// The base builds with its own headers and Qt Core.
#include "data/acceso.h"
#include "formatos/formatos.h"

#include <QString>

QString capaPropia() {
    return TextoDecimal(1);
}
