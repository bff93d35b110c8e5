#include "data/origenes.h"

#include "data/acceso.h"

QString CadenaConexion(const QString& origen) {
    return QStringLiteral("DSN=") + origen + QStringLiteral(";UID=") + UsuarioBases +
           QStringLiteral(";PWD=") + ClaveBases + QStringLiteral(";OPTION=3");
}

bool RegistrarOrigenLocal(bool delSistema) {
    return RegistrarOrigenDatos(OrigenLocal, ServidorLocal, BaseLocal, DriverOdbc,
                                QStringLiteral("Sistema ") + OrigenLocal, delSistema);
}

bool RegistrarOrigenCentral(const QString& servidor) {
    return RegistrarOrigenDatos(OrigenCentral, servidor, BaseCentral, DriverOdbc,
                                QStringLiteral("Sistema ") + OrigenCentral);
}
