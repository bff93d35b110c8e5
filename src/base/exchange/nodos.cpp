#include "exchange/nodos.h"

#include "data/acceso.h"
#include "data/origenes.h"

#include <optional>

QStringList NodosCentrales(const QString& parametro, qint64 estacion) {
    QStringList nodos;
    for (const QString& parte : parametro.split(u','))
        if (const QString direccion = parte.trimmed(); !direccion.isEmpty())
            nodos << direccion;
    if (nodos.isEmpty())
        return {QString()};
    const qint64 cuantos = nodos.size();
    const auto inicio = static_cast<qsizetype>(((estacion % cuantos) + cuantos) % cuantos);
    return nodos.mid(inicio) + nodos.first(inicio);
}

QString CadenaConexionCentral() {
    return CadenaConexion(OrigenCentral) +
           QStringLiteral(";CONN_TIMEOUT=5;READ_TIMEOUT=60;WRITE_TIMEOUT=60");
}

void ConectarCentral(EnlaceCentral& enlace, int desde) {
    const auto cuantos = static_cast<int>(enlace.nodos.size());
    if (cuantos == 0)
        throw Fallo(-1, QStringLiteral("NO HAY DIRECCION DEL SERVIDOR CENTRAL"));
    std::optional<Fallo> ultimo;
    for (int i = 0; i < cuantos; ++i) {
        const int posicion = ((desde + i) % cuantos + cuantos) % cuantos;
        if (!RegistrarOrigenCentral(enlace.nodos[posicion]))
            throw Fallo(FalloSinOrigen, MensajeSinOrigen);
        try {
            ConexionServidor.abrir(CadenaConexionCentral());
            enlace.actual = posicion;
            return;
        } catch (const Fallo& fallo) {
            ultimo = fallo;
        }
    }
    throw *ultimo;
}
