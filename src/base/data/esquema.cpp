/*
 * Reads a database's schema version from its highest recorded change. When that table is missing
 * or unreadable, it counts tables instead. A version is then turned into the text saying why the
 * program cannot work with it: the workstation must match the known version exactly, while the
 * warehouse need only be no older.
 */
#include "data/esquema.h"

#include "data/odbc.h"
#include "platform/version.h"

int VersionEsquema(Conexion& conexion) {
    try {
        const RecordSet rs =
            conexion.consultar(QStringLiteral("SELECT MAX(esq_version) FROM sys_esquema"));
        // An empty sys_esquema, or a null MAX, counts as version 1.
        return rs.cantidad() > 0 && !rs.campo(0, 0).esNulo()
                   ? static_cast<int>(rs.campo(0, 0).entero())
                   : 1;
    } catch (const Fallo& fallo) {
        // 1146: no such table; 1142: an account without rights on it (a table that is
        // not there is not told apart from one it may not read).
        if (fallo.numero() != 1146 && fallo.numero() != 1142)
            throw;
    }
    // Reached only after error 1146 or 1142; any other Fallo was rethrown.
    const RecordSet tablas = conexion.consultar(QStringLiteral(
        "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema=DATABASE()"));
    // Any table at all means the first schema; none means an empty database.
    return tablas.campo(0, 0).entero() > 0 ? 1 : 0;
}

QString ProblemaEsquemaLocal(int version) {
    if (version < EsquemaLocal)
        return QStringLiteral("LA BASE DE DATOS DE ESTA ESTACION TIENE LA VERSION %1 DEL ESQUEMA "
                              "Y ESTE PROGRAMA NECESITA LA %2.\rPIDA AL ADMINISTRADOR QUE "
                              "EJECUTE: corvella-admin actualizar")
            .arg(version)
            .arg(EsquemaLocal);
    if (version > EsquemaLocal)
        return QStringLiteral("LA BASE DE DATOS DE ESTA ESTACION TIENE LA VERSION %1 DEL ESQUEMA, "
                              "MAS NUEVA QUE LA %2 QUE CONOCE ESTE PROGRAMA.\rPIDA AL "
                              "ADMINISTRADOR QUE INSTALE LA VERSION DEL PROGRAMA QUE LA "
                              "ACTUALIZO: apt-get install corvella")
            .arg(version)
            .arg(EsquemaLocal);
    return {};
}

QString ProblemaEsquemaCentral(int version) {
    // A newer warehouse passes; only an older one stops the send.
    if (version < EsquemaCentral)
        return QStringLiteral("LA BASE DE DATOS DE BODEGA TIENE LA VERSION %1 DEL ESQUEMA Y ESTE "
                              "PROGRAMA NECESITA LA %2: NO SE ENVIA NADA.\rPIDA AL "
                              "ADMINISTRADOR DE BODEGA QUE EJECUTE: corvella-admin actualizar "
                              "--central")
            .arg(version)
            .arg(EsquemaCentral);
    return {};
}
