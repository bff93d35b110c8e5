/*
 * Builds ODBC connection strings and reads the key files that hold a workstation's accounts.
 * ValoresDeArchivo turns a file's "name=value" lines into a map, stopping at a PEM block.
 * CuentaDeArchivo turns that map into a CuentaBase or throws Fallo -1. CuentaDeBodega and
 * CuentaLocal choose the file and the advice added to that message, and CadenaConexionLocal passes
 * the local account to CadenaConexion. Key files are read again on every call; nothing is cached.
 */
#include "data/origenes.h"

#include "data/acceso.h"
#include "data/parametros.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

// Only a closing brace is doubled, so the value ends at the final brace: "a}b" becomes "{a}}b}".
// Opening braces stay as they are.
QString EntreLlaves(const QString& valor) {
    return u'{' + QString(valor).replace(u'}', QStringLiteral("}}")) + u'}';
}

// The source name is not braced; user and key always are, even when empty, so an empty key gives
// "PWD={}".
QString CadenaConexion(const QString& origen, const QString& usuario, const QString& clave) {
    return QStringLiteral("DSN=") + origen + QStringLiteral(";UID=") + EntreLlaves(usuario) +
           QStringLiteral(";PWD=") + EntreLlaves(clave) + QStringLiteral(";OPTION=3");
}

std::optional<std::map<QString, QString>> ValoresDeArchivo(const QString& ruta, QString& error,
                                                           QString* pem) {
    QFile f(ruta);
    // The file's existence is checked only after opening fails, so a file that exists but cannot
    // be opened is reported as lacking read permission.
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
        // The first line starting "-----BEGIN" ends the "name=value" part. With `pem` given, that
        // line and the rest of the file go there; otherwise they are skipped unchecked.
        if (linea.startsWith(QStringLiteral("-----BEGIN"))) {
            if (pem)
                *pem = linea + u'\n' + texto.readAll();
            break;
        }
        // A "#" counts only as the first character: an indented "#" line falls through to the "="
        // check and fails it unless it holds "=".
        if (linea.trimmed().isEmpty() || linea.startsWith(u'#'))
            continue;
        const qsizetype igual = linea.indexOf(u'=');
        // Rejects both a line without "=" (index -1) and one starting with "=" (index 0, an empty
        // name). Only the first "=" splits, so "clave=a=b" gives clave "a=b".
        if (igual <= 0) {
            // The line itself is not said: it may be a key.
            error = QStringLiteral("EL ARCHIVO ") + ruta +
                    QStringLiteral(" NO ES UN ARCHIVO DE ESTACION: TIENE UNA LINEA QUE NO ES "
                                   "nombre=valor");
            return std::nullopt;
        }
        // A name given twice keeps its last value.
        valores[linea.left(igual).trimmed()] = linea.mid(igual + 1).trimmed();
    }
    // A file with only blank or comment lines gives an empty map, not nothing.
    return valores;
}

namespace {

// The "usuario" and "clave" of a key file, both required; Fallo -1 beginning with
// `que` and then why not.
CuentaBase CuentaDeArchivo(const QString& ruta, const QString& que, const QString& consejo) {
    QString error;
    const auto valores = ValoresDeArchivo(ruta, error);
    if (!valores)
        throw Fallo(-1, QStringLiteral("NO SE PUDO LEER ") + que + QStringLiteral(": ") + error +
                            consejo);
    // A missing name reads as empty, so a missing "usuario=" and an empty one both fail the check
    // below.
    const auto valor = [&](const char* nombre) {
        const auto v = valores->find(QString::fromLatin1(nombre));
        return v == valores->end() ? QString() : v->second;
    };
    CuentaBase cuenta{valor("usuario"), valor("clave")};
    if (cuenta.usuario.isEmpty() || cuenta.clave.isEmpty())
        throw Fallo(-1, QStringLiteral("EL ARCHIVO ") + ruta + QStringLiteral(" NO TIENE ") + que +
                            QStringLiteral(" (usuario= Y clave=)"));
    return cuenta;
}

} // namespace

CuentaBase CuentaDeBodega() {
    // An empty parameter 204 fails before any file is opened.
    if (ArchivoCuentaBodega.isEmpty())
        throw Fallo(-1, MensajeSinClaveBodega);
    return CuentaDeArchivo(ArchivoCuentaBodega,
                           QStringLiteral("LA CLAVE DE ESTA ESTACION PARA BODEGA (PARAMETRO 204)"),
                           {});
}

QString ArchivoCuentaLocal() {
    // An empty variable counts as unset: the path then is "/etc/corvella/base.clave".
    const QString dado = qEnvironmentVariable(VariableClaveLocal);
    return dado.isEmpty() ? CarpetaConfiguracion + u'/' + ClaveLocal : dado;
}

CuentaBase CuentaLocal() {
    const QString ruta = ArchivoCuentaLocal();
    // Whether the file exists is checked before it is read and picks the advice: present but
    // unreadable leads to the group hint, absent to the upgrade command.
    return CuentaDeArchivo(
        ruta, QStringLiteral("LA CLAVE DE LA BASE DE DATOS DE ESTA ESTACION"),
        QFileInfo::exists(ruta)
            ? QStringLiteral(": PIDA AL ADMINISTRADOR QUE LO AGREGUE AL GRUPO ") + GrupoCorvella
            : QStringLiteral(": PIDA AL ADMINISTRADOR QUE EJECUTE: corvella-admin actualizar"));
}

QString CadenaConexionLocal() {
    const CuentaBase cuenta = CuentaLocal();
    return CadenaConexion(OrigenLocal, cuenta.usuario, cuenta.clave);
}

bool RegistrarOrigenLocal(bool delSistema) {
    // The description given to the installer is "Sistema " followed by the source name.
    return RegistrarOrigenDatos(OrigenLocal, ServidorLocal, BaseLocal, DriverOdbc,
                                QStringLiteral("Sistema ") + OrigenLocal, delSistema);
}

bool RegistrarOrigenCentral(const QString& servidor) {
    return RegistrarOrigenDatos(OrigenCentral, servidor, BaseCentral, DriverOdbc,
                                QStringLiteral("Sistema ") + OrigenCentral);
}
