#include "exchange/nodos.h"

#include "data/acceso.h"

#include <optional>

QStringList NodosCentrales(const QString& parametro, qint64 estacion) {
    QStringList nodos;
    for (const QString& parte : parametro.split(u','))
        if (const QString direccion = parte.trimmed(); !direccion.isEmpty())
            nodos << direccion;
    if (nodos.isEmpty())
        return {parametro.trimmed()};
    const qint64 cuantos = nodos.size();
    const auto inicio = static_cast<qsizetype>(((estacion % cuantos) + cuantos) % cuantos);
    return nodos.mid(inicio) + nodos.first(inicio);
}

QString CadenaConexionCentral() {
    return QStringLiteral("DSN=CorvellaSERVER;UID=vantrel_db;PWD=qorvant583;OPTION=3;"
                          "CONN_TIMEOUT=5;READ_TIMEOUT=60;WRITE_TIMEOUT=60");
}

void ConectarCentral(EnlaceCentral& enlace, int desde) {
    const auto cuantos = static_cast<int>(enlace.nodos.size());
    if (cuantos == 0)
        throw Fallo(-1, QStringLiteral("NO HAY DIRECCION DEL SERVIDOR CENTRAL"));
    std::optional<Fallo> ultimo;
    for (int i = 0; i < cuantos; ++i) {
        const int posicion = ((desde + i) % cuantos + cuantos) % cuantos;
        if (!RegistrarOrigenDatos(QStringLiteral("CorvellaSERVER"), enlace.nodos[posicion],
                                  QStringLiteral("db_kelt_bodega"),
                                  QStringLiteral("MySQL ODBC 5.1 Driver"),
                                  QStringLiteral("Sistema CorvellaSERVER")))
            throw Fallo(
                -1, QStringLiteral(
                        "NO SE PUDO INSTALAR EL DNS, VERIFIQUE QUE ESTE INSTALADO MyODBC 5.1 !!!"));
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
