#include "data/origenes.h"

#include "data/acceso.h"
#include "data/parametros.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

QString EntreLlaves(const QString& valor) {
    return u'{' + QString(valor).replace(u'}', QStringLiteral("}}")) + u'}';
}

QString CadenaConexion(const QString& origen, const QString& usuario, const QString& clave) {
    return QStringLiteral("DSN=") + origen + QStringLiteral(";UID=") + EntreLlaves(usuario) +
           QStringLiteral(";PWD=") + EntreLlaves(clave) + QStringLiteral(";OPTION=3");
}

std::optional<std::map<QString, QString>> ValoresDeArchivo(const QString& ruta, QString& error,
                                                           QString* pem) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("NO SE PUEDE LEER EL ARCHIVO ") + ruta +
                (QFileInfo::exists(ruta) ? QStringLiteral(" (SIN PERMISO DE LECTURA PARA ESTE "
                                                          "USUARIO DEL SISTEMA)")
                                         : QStringLiteral(" (NO EXISTE)"));
        return std::nullopt;
    }
    std::map<QString, QString> valores;
    QTextStream texto(&f);
    while (!texto.atEnd()) {
        const QString linea = texto.readLine();
        if (linea.startsWith(QStringLiteral("-----BEGIN"))) {
            if (pem)
                *pem = linea + u'\n' + texto.readAll();
            break;
        }
        if (linea.trimmed().isEmpty() || linea.startsWith(u'#'))
            continue;
        const qsizetype igual = linea.indexOf(u'=');
        if (igual <= 0) {
            // The line itself is not said: it may be a key.
            error = QStringLiteral("EL ARCHIVO ") + ruta +
                    QStringLiteral(" NO ES UN ARCHIVO DE ESTACION: TIENE UNA LINEA QUE NO ES "
                                   "nombre=valor");
            return std::nullopt;
        }
        valores[linea.left(igual).trimmed()] = linea.mid(igual + 1).trimmed();
    }
    return valores;
}

CuentaBodega CuentaDeBodega() {
    if (ArchivoCuentaBodega.isEmpty())
        return {UsuarioBases, ClaveBases};
    QString error;
    const auto valores = ValoresDeArchivo(ArchivoCuentaBodega, error);
    if (!valores)
        throw Fallo(-1, QStringLiteral("NO SE PUDO LEER LA CLAVE DE ESTA ESTACION PARA BODEGA "
                                       "(PARAMETRO 204): ") +
                            error);
    const auto valor = [&](const char* nombre) {
        const auto v = valores->find(QString::fromLatin1(nombre));
        return v == valores->end() ? QString() : v->second;
    };
    CuentaBodega cuenta{valor("usuario"), valor("clave")};
    if (cuenta.usuario.isEmpty() || cuenta.clave.isEmpty())
        throw Fallo(-1, QStringLiteral("EL ARCHIVO ") + ArchivoCuentaBodega +
                            QStringLiteral(" (PARAMETRO 204) NO TIENE LA CUENTA DE ESTA ESTACION "
                                           "PARA BODEGA (usuario= Y clave=)"));
    return cuenta;
}

bool RegistrarOrigenLocal(bool delSistema) {
    return RegistrarOrigenDatos(OrigenLocal, ServidorLocal, BaseLocal, DriverOdbc,
                                QStringLiteral("Sistema ") + OrigenLocal, delSistema);
}

bool RegistrarOrigenCentral(const QString& servidor) {
    return RegistrarOrigenDatos(OrigenCentral, servidor, BaseCentral, DriverOdbc,
                                QStringLiteral("Sistema ") + OrigenCentral);
}
