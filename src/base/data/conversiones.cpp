/*
 * The number is rounded half to even before the range check, so the check applies to the rounded
 * value: 32767.5 becomes 32768 and fails with Fallo 6, while -32768.5 becomes -32768 and passes.
 */
#include "data/conversiones.h"

#include "data/odbc.h"
#include "formatos/formatos.h"

#include <limits>

qint16 EnteroCorto(const QString& texto) {
    const std::optional<double> valor = LeerNumero(texto);
    if (!valor)
        throw Fallo(13, QStringLiteral("NO COINCIDEN LOS TIPOS: '") + texto +
                            QStringLiteral("' NO ES UN NUMERO"));
    const double redondeado = RedondearPar(*valor);
    if (redondeado < std::numeric_limits<qint16>::min() ||
        redondeado > std::numeric_limits<qint16>::max())
        throw Fallo(6, QStringLiteral("DESBORDAMIENTO: ") + texto);
    return static_cast<qint16>(redondeado);
}
