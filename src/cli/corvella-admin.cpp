// corvella-admin: the set-up of a warehouse and its workstations, the upgrades of
// their databases and the workstation's administration from the command line, for the
// system administrator and for scripts.  Spanish, like the program.
#include "admin/auditoria.h"
#include "admin/usuarios.h"
#include "data/acceso.h"
#include "data/odbc.h"
#include "data/origenes.h"
#include "data/sesion.h"
#include "instalacion.h"
#include "platform/entorno.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSysInfo>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sys/stat.h>

namespace {

// The program's contact with the world, without a screen.
class EntornoConsola final : public Entorno {
public:
    // std::exit ends the process at once, without unwinding the stack, so destructors of objects
    // local to the caller do not run.
    void terminar(int codigo) override { std::exit(codigo); }
    QDateTime ahora() override { return QDateTime::currentDateTime(); }
    // The program is started independently of this process; the result only tells whether it could
    // be started.
    bool iniciarPrograma(const QString& ruta) override { return QProcess::startDetached(ruta); }
    QString carpetaDocumentos() override { return QDir::homePath(); }
    // With no screen there is nothing to open a document with, so every path gets false.
    bool abrirDocumento(const QString&) override { return false; }
    QString nombreHost() override { return QSysInfo::machineHostName(); }
};

// qPrintable converts through the local 8-bit encoding; each call ends its own line.
void decir(const QString& texto) {
    std::fprintf(stdout, "%s\n", qPrintable(texto));
}
// Errors go to standard error with the program's name in front, so a script can keep them apart
// from the ordinary output.
void quejarse(const QString& texto) {
    std::fprintf(stderr, "corvella-admin: %s\n", qPrintable(texto));
}

// Printed to standard output for --ayuda or --help (exit 0), and to standard error after an
// unknown option or command (exit 2).
const char* const uso =
    "Uso:\n"
    "  corvella-admin central instalar [--cuenta-comun [--clave-stdin]] [--socket RUTA]\n"
    "      crea o pone al dia la base de datos central y los permisos de las estaciones,\n"
    "      sin cuenta comun (retira la que hubiera); --cuenta-comun la deja, con la clave\n"
    "      que se le da, mientras las estaciones pasan a su clave propia\n"
    "  corvella-admin central estacion N --direcciones A[,B...] [--ca ARCHIVO]\n"
    "                [--salida ARCHIVO] [--renovar] [--socket RUTA]\n"
    "      registra la estacion N en bodega con su propia clave y escribe su archivo\n"
    "      estacion-N.corvella; --renovar le da una clave nueva (la anterior deja de servir)\n"
    "  corvella-admin central revocar N [--socket RUTA]\n"
    "      quita la clave de la estacion N: bodega ya no la acepta\n"
    "  corvella-admin estacion instalar ARCHIVO --supervisor NOMBRE [--clave-stdin]\n"
    "                [--socket RUTA] [--configuracion CARPETA]\n"
    "      instala la estacion del archivo en el MariaDB de este equipo\n"
    "  corvella-admin actualizar [--central] [--socket RUTA] [--respaldos CARPETA]\n"
    "      respalda y pone al dia el esquema de la base de datos (central con --central)\n"
    "  corvella-admin claves\n"
    "      guarda como hash toda clave que la base de datos de la estacion aun guarda\n"
    "      como texto (usuarios y campos de clave descritos)\n"
    "--socket: el socket local del servidor MariaDB (por omision /run/mysqld/mysqld.sock).\n";

// Registers the local data source, opens ConexionLocal and runs ProtegerClaves inside one
// transaction, reaching confirmar only when protecting and auditing both succeeded. Returns the
// exit code: 0 when done, even with nothing to protect, and 1 when the data source cannot be
// registered or a Fallo is thrown.
int claves() {
    if (!RegistrarOrigenLocal()) {
        quejarse(QStringLiteral("NO SE PUDO REGISTRAR EL ORIGEN DE DATOS ") + OrigenLocal +
                 QStringLiteral(" (¿ESTA REGISTRADO EL CONTROLADOR ODBC?)"));
        return 1;
    }
    try {
        ConexionLocal.abrir(CadenaConexionLocal());
        Transaccion transaccion(ConexionLocal);
        const int protegidas = ProtegerClaves(ConexionLocal);
        // The audit row is written only when at least one key changed, so a run that finds nothing
        // leaves no record.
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

// The words of the command line: the positional ones, and each "--opcion valor"
// (or "--opcion=valor"; the switches alone).
struct Linea {
    // The positional words, in the order given.
    QStringList palabras;
    // Keyed by the option with its leading "--"; an option given twice keeps the last value, since
    // operator[] overwrites.
    std::map<QString, QString> opciones;
    // Set only when the last argument is an option that is not a switch and has no value after it;
    // such an option is not put into opciones.
    QString error;
};
// Example: ["central","estacion","3","--direcciones=a,b","--renovar"] gives palabras [central,
// estacion, 3] and opciones {--direcciones: "a,b", --renovar: "si"}. An option that is not a
// switch takes the next argument whatever it is, so "--socket --central" sets --socket to
// "--central". Unknown options are kept here and rejected by main.
Linea leerLinea(const QStringList& argumentos) {
    static const QStringList interruptores{
        QStringLiteral("--clave-stdin"),  QStringLiteral("--central"),
        QStringLiteral("--renovar"),      QStringLiteral("--sin-cuenta-comun"),
        QStringLiteral("--cuenta-comun"), QStringLiteral("--ayuda"),
        QStringLiteral("--help")};
    Linea l;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString& a = argumentos[i];
        // Anything without the two dashes, a single-dash word included, is positional.
        if (!a.startsWith(QStringLiteral("--"))) {
            l.palabras << a;
        } else if (interruptores.contains(a)) {
            // Switches get a non-empty value, so main tests their presence with isEmpty.
            l.opciones[a] = QStringLiteral("si");
        } else if (const qsizetype igual = a.indexOf(u'='); igual > 0) {
            l.opciones[a.left(igual)] = a.mid(igual + 1);
        } else if (i + 1 < argumentos.size()) {
            // The value is consumed, so the loop skips it.
            l.opciones[a] = argumentos[++i];
        } else {
            l.error = QStringLiteral("FALTA EL VALOR DE ") + a;
        }
    }
    return l;
}

int main(int argc, char* argv[]) {
    // Every file this program makes is its owner's alone from its first moment (the keys,
    // the backups); one meant for others is given its mode after.
    umask(077);
    QCoreApplication aplicacion(argc, argv);
    EntornoConsola entorno;
    // Installed before any command runs, so shared code that reaches the environment gets the
    // console one.
    EstablecerEntorno(&entorno);
    UsuarioActual = QStringLiteral("corvella-admin");
    NombrePC = entorno.nombreHost();
    // mid(1) drops the program's own path.
    const Linea l = leerLinea(QCoreApplication::arguments().mid(1));
    // Help is checked before the options are validated, so --ayuda prints the usage and returns 0
    // even beside an unknown option.
    if (l.opciones.contains(QStringLiteral("--ayuda")) ||
        l.opciones.contains(QStringLiteral("--help"))) {
        std::fputs(uso, stdout);
        return 0;
    }
    // Every key leerLinea kept must be in this list, or the run stops with code 2 before any
    // command. A misspelled switch is caught here, although leerLinea took the next word as its
    // value.
    static const QStringList conocidas{QStringLiteral("--socket"),
                                       QStringLiteral("--direcciones"),
                                       QStringLiteral("--ca"),
                                       QStringLiteral("--salida"),
                                       QStringLiteral("--supervisor"),
                                       QStringLiteral("--clave-stdin"),
                                       QStringLiteral("--central"),
                                       QStringLiteral("--renovar"),
                                       QStringLiteral("--sin-cuenta-comun"),
                                       QStringLiteral("--cuenta-comun"),
                                       QStringLiteral("--respaldos"),
                                       QStringLiteral("--configuracion"),
                                       QStringLiteral("--db")};
    for (const auto& [opcion, valor] : l.opciones)
        if (!conocidas.contains(opcion)) {
            quejarse(QStringLiteral("OPCION DESCONOCIDA: ") + opcion);
            std::fputs(uso, stderr);
            return 2;
        }
    // A trailing option with no value is not in opciones, so it is reported only here.
    if (!l.error.isEmpty()) {
        quejarse(l.error);
        return 2;
    }
    // An absent option and one given as "--x=" both read as empty, and every test below treats
    // them alike.
    const auto opcion = [&](const char* nombre) {
        const auto o = l.opciones.find(QString::fromLatin1(nombre));
        return o == l.opciones.end() ? QString() : o->second;
    };
    // OpcionesAdmin's own defaults stay unless a non-empty value is given; --db is copied even
    // when empty, which leaves the choice of SQL folder to carpetaDb.
    OpcionesAdmin o;
    if (!opcion("--socket").isEmpty())
        o.socket = opcion("--socket");
    if (!opcion("--respaldos").isEmpty())
        o.respaldos = opcion("--respaldos");
    if (!opcion("--configuracion").isEmpty())
        o.configuracion = opcion("--configuracion");
    o.db = opcion("--db");
    // Commands are matched on the exact list of words, so an extra word falls through to "ORDEN
    // DESCONOCIDA".
    const QStringList& p = l.palabras;
    if (p == QStringList{QStringLiteral("claves")})
        return claves();
    if (p == QStringList{QStringLiteral("central"), QStringLiteral("instalar")}) {
        // --sin-cuenta-comun, what this command does by itself now, is still taken.
        if (!opcion("--cuenta-comun").isEmpty() && !opcion("--sin-cuenta-comun").isEmpty()) {
            quejarse(QStringLiteral("--cuenta-comun Y --sin-cuenta-comun SE EXCLUYEN"));
            return 2;
        }
        return CentralInstalar(!opcion("--cuenta-comun").isEmpty(),
                               !opcion("--clave-stdin").isEmpty(), o);
    }
    // The workstation number is passed on as text; CentralEstacion validates it.
    if (p.size() == 3 && p[0] == u"central" && p[1] == u"estacion") {
        if (opcion("--direcciones").isEmpty()) {
            quejarse(QStringLiteral("FALTAN LAS DIRECCIONES DE BODEGA (--direcciones A[,B...])"));
            return 2;
        }
        return CentralEstacion(p[2], opcion("--direcciones"), opcion("--ca"), opcion("--salida"),
                               !opcion("--renovar").isEmpty(), o);
    }
    if (p.size() == 3 && p[0] == u"central" && p[1] == u"revocar")
        return CentralRevocar(p[2], o);
    // p[2] is the path of the workstation's file.
    if (p.size() == 3 && p[0] == u"estacion" && p[1] == u"instalar") {
        if (opcion("--supervisor").isEmpty()) {
            quejarse(QStringLiteral("FALTA EL NOMBRE DEL PRIMER SUPERVISOR (--supervisor NOMBRE)"));
            return 2;
        }
        return EstacionInstalar(p[2], opcion("--supervisor"), !opcion("--clave-stdin").isEmpty(),
                                o);
    }
    if (p == QStringList{QStringLiteral("actualizar")})
        return Actualizar(!opcion("--central").isEmpty(), o);
    // With no words at all only the usage is printed; the exit code is 2 either way.
    if (!p.isEmpty())
        quejarse(QStringLiteral("ORDEN DESCONOCIDA: ") + p.join(u' '));
    std::fputs(uso, stderr);
    return 2;
}
