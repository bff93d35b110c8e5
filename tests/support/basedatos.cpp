#include "basedatos.h"

#include "data/acceso.h"
#include "data/origenes.h"
#include "exchange/nodos.h"

#include <stdexcept>

namespace prueba {

namespace {

void exigir(bool registrado) {
    if (!registrado)
        throw std::runtime_error(
            "the ODBC data source could not be registered; is the driver entry "
            "in $ODBCSYSINI/odbcinst.ini?");
}

} // namespace

void ConectarLocal() {
    if (ConexionLocal.abierta())
        return;
    exigir(RegistrarOrigenLocal());
    ConexionLocal.abrir(CadenaConexion(OrigenLocal));
}

void ConectarServidor() {
    if (ConexionServidor.abierta())
        return;
    exigir(RegistrarOrigenCentral(QStringLiteral("127.0.0.2")));
    ConexionServidor.abrir(CadenaConexionCentral());
}

void Restablecer(Conexion& conexion, const QStringList& sentencias) {
    const RecordSet tablas = conexion.consultar(
        QStringLiteral("SELECT table_name FROM information_schema.tables "
                       "WHERE table_schema=DATABASE() AND table_type='BASE TABLE'"));
    conexion.ejecutar(QStringLiteral("SET FOREIGN_KEY_CHECKS=0"));
    for (qsizetype i = 0; i < tablas.cantidad(); ++i)
        conexion.ejecutar(QStringLiteral("DELETE FROM ") + tablas.campo(i, 0).texto());
    conexion.ejecutar(QStringLiteral("SET FOREIGN_KEY_CHECKS=1"));
    for (const QString& sentencia : sentencias)
        conexion.ejecutar(sentencia);
}

} // namespace prueba
