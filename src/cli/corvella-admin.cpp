// corvella-admin: the workstation's administration from the command line, for the
// system administrator and for scripts.  Spanish, like the program.
//   corvella-admin claves    every password still kept as text becomes its hash
#include "admin/auditoria.h"
#include "admin/usuarios.h"
#include "data/acceso.h"
#include "data/odbc.h"
#include "data/origenes.h"
#include "data/sesion.h"
#include "platform/entorno.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSysInfo>
#include <cstdio>
#include <cstdlib>

namespace {

// The program's contact with the world, without a screen.
class EntornoConsola final : public Entorno {
public:
    void terminar(int codigo) override { std::exit(codigo); }
    QDateTime ahora() override { return QDateTime::currentDateTime(); }
    bool iniciarPrograma(const QString& ruta) override { return QProcess::startDetached(ruta); }
    QString carpetaDocumentos() override { return QDir::homePath(); }
    bool abrirDocumento(const QString&) override { return false; }
    QString nombreHost() override { return QSysInfo::machineHostName(); }
};

void decir(const QString& texto) {
    std::fprintf(stdout, "%s\n", qPrintable(texto));
}
void quejarse(const QString& texto) {
    std::fprintf(stderr, "corvella-admin: %s\n", qPrintable(texto));
}

const char* const uso =
    "Uso: corvella-admin claves\n"
    "  claves   guarda como hash toda clave que la base de datos de la estacion\n"
    "           aun guarda como texto (usuarios y campos de clave descritos)\n";

int claves() {
    if (!RegistrarOrigenLocal()) {
        quejarse(QStringLiteral("NO SE PUDO REGISTRAR EL ORIGEN DE DATOS ") + OrigenLocal +
                 QStringLiteral(" (¿ESTA REGISTRADO EL CONTROLADOR ODBC?)"));
        return 1;
    }
    try {
        ConexionLocal.abrir(CadenaConexion(OrigenLocal));
        Transaccion transaccion(ConexionLocal);
        const int protegidas = ProtegerClaves(ConexionLocal);
        if (protegidas > 0)
            Auditar(ConexionLocal, {QStringLiteral("CLAVES PROTEGIDAS"),
                                    QStringLiteral("claves guardadas como texto"), QString(),
                                    QString::number(protegidas)});
        transaccion.confirmar();
        decir(protegidas == 0
                  ? QStringLiteral("NINGUNA CLAVE ESTABA GUARDADA COMO TEXTO.")
                  : QStringLiteral("SE GUARDARON COMO HASH %1 CLAVES QUE ESTABAN COMO TEXTO.")
                        .arg(protegidas));
        return 0;
    } catch (const Fallo& fallo) {
        quejarse(QStringLiteral("NO SE PROTEGIERON LAS CLAVES: ") + fallo.descripcion());
        return 1;
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication aplicacion(argc, argv);
    EntornoConsola entorno;
    EstablecerEntorno(&entorno);
    const QStringList argumentos = QCoreApplication::arguments().mid(1);
    UsuarioActual = QStringLiteral("corvella-admin");
    NombrePC = entorno.nombreHost();
    if (argumentos == QStringList{QStringLiteral("claves")})
        return claves();
    if (argumentos.isEmpty() || argumentos.contains(QStringLiteral("--ayuda")) ||
        argumentos.contains(QStringLiteral("--help"))) {
        std::fputs(uso, argumentos.isEmpty() ? stderr : stdout);
        return argumentos.isEmpty() ? 2 : 0;
    }
    quejarse(QStringLiteral("ORDEN DESCONOCIDA: ") + argumentos.join(u' '));
    std::fputs(uso, stderr);
    return 2;
}
