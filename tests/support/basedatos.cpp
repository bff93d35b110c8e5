#include "basedatos.h"

#include "data/acceso.h"

#include <stdexcept>

namespace prueba {

namespace {

void registrar(const QString& nombre, const QString& servidor, const QString& base,
               const QString& descripcion) {
    if (!RegistrarOrigenDatos(nombre, servidor, base, QStringLiteral("MySQL ODBC 5.1 Driver"),
                              descripcion))
        throw std::runtime_error(
            "the ODBC data source could not be registered; is the driver entry "
            "in $ODBCSYSINI/odbcinst.ini?");
}

} // namespace

void ConectarLocal() {
    if (ConexionLocal.abierta())
        return;
    registrar(QStringLiteral("Corvella"), QStringLiteral("LocalHost"),
              QStringLiteral("db_nota_venta_kelt"), QStringLiteral("Sistema Corvella"));
    ConexionLocal.abrir(QStringLiteral("DSN=Corvella;UID=vantrel_db;PWD=qorvant583;OPTION=3"));
}

void ConectarServidor() {
    if (ConexionServidor.abierta())
        return;
    registrar(QStringLiteral("CorvellaSERVER"), QStringLiteral("127.0.0.2"),
              QStringLiteral("db_kelt_bodega"), QStringLiteral("Sistema CorvellaSERVER"));
    ConexionServidor.abrir(
        QStringLiteral("DSN=CorvellaSERVER;UID=vantrel_db;PWD=qorvant583;OPTION=3"));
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
