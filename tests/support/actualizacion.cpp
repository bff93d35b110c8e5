/*
 * Runs the refresh script through /bin/sh and gathers its exit code, output and the log lines it
 * appended. It does so by taking the log's size before the start and reading from that byte offset
 * once the run ends. CorridaEnCurso separates the start from that reading, so a test can act while
 * the script runs. VolcadoLento puts a wrapper mariadb-dump, in a temporary folder, first on PATH;
 * the wrapper holds each dump until a file named seguir appears.
 */
#include "actualizacion.h"

#include "platform/entorno.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace prueba {

namespace {

QString ScriptDelPrograma() {
    return CarpetaPrograma() + QStringLiteral("/Extras/BackUP/Actualiza.bat");
}
QString RegistroDelPrograma() {
    return CarpetaPrograma() + QStringLiteral("/Extras/BackUP/actualiza.log");
}

// Reads the log from byte `desde` and strips a leading 'YYYY-MM-DD hh:mm:ss ' stamp from each
// line; a log that cannot be opened or sought gives an empty list.
QStringList Anotado(const QString& registro, qint64 desde) {
    QStringList anotado;
    QFile archivo(registro);
    if (archivo.open(QIODevice::ReadOnly) && archivo.seek(desde)) {
        static const QRegularExpression fechaHora(
            QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d "));
        for (const QString& linea :
             QString::fromUtf8(archivo.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
            const auto dato = fechaHora.match(linea);
            anotado.append(dato.hasMatch() ? linea.mid(dato.capturedLength()) : linea);
        }
    }
    return anotado;
}

// The end of a run, and what it added to the log after `anterior` bytes.
Corrida Leer(QProcess& proceso, const QString& registro, qint64 anterior) {
    Corrida corrida;
    // A run that does not end within 60 seconds, or that crashes, comes back with estado -1 and
    // nothing else filled in.
    if (!proceso.waitForFinished(60000) || proceso.exitStatus() != QProcess::NormalExit)
        return corrida;
    corrida.estado = proceso.exitCode();
    corrida.error = QString::fromLocal8Bit(proceso.readAllStandardError());
    corrida.salida =
        QString::fromUtf8(proceso.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    corrida.anotado = Anotado(registro, anterior);
    return corrida;
}

} // namespace

Corrida Correr(const QString& script, const QString& registro, const QStringList& antes,
               const QProcessEnvironment& entorno) {
    // Taken before the start, so only what this run appends is read; a log that does not exist yet
    // counts as size 0.
    const qint64 anterior = QFileInfo(registro).size();
    // The `antes` words come first and name the program that is started, followed by its
    // arguments, then /bin/sh and the script.
    const QStringList orden = antes + QStringList{QStringLiteral("/bin/sh"), script};
    QProcess proceso;
    proceso.setProcessEnvironment(entorno);
    proceso.start(orden.first(), orden.mid(1));
    return Leer(proceso, registro, anterior);
}

Corrida Actualizar() {
    return Correr(ScriptDelPrograma(), RegistroDelPrograma());
}

qint64 FinDelRegistro() {
    return QFileInfo(RegistroDelPrograma()).size();
}

QStringList AnotadoDesde(qint64 desde) {
    return Anotado(RegistroDelPrograma(), desde);
}

CorridaEnCurso::CorridaEnCurso()
    : registro_(RegistroDelPrograma()), anterior_(QFileInfo(registro_).size()) {
    proceso_.start(QStringLiteral("/bin/sh"), {ScriptDelPrograma()});
}

Corrida CorridaEnCurso::terminar() {
    return Leer(proceso_, registro_, anterior_);
}

VolcadoLento::VolcadoLento(Espera espera) : rutaAnterior_(qgetenv("PATH")) {
    const QString real = QStandardPaths::findExecutable(QStringLiteral("mariadb-dump"));
    QFile volcado(carpeta_.filePath(QStringLiteral("mariadb-dump")));
    // Without a real mariadb-dump on PATH, or if the wrapper cannot be written, PATH stays as it
    // was and dumps are not held.
    if (real.isEmpty() || !volcado.open(QIODevice::WriteOnly))
        return;
    const QByteArray carpeta = QFile::encodeName(carpeta_.path());
    // A run that a failed test leaves behind goes on by itself after a minute.
    const QByteArray esperar = ": >\"" + carpeta + "/esperando\"\nn=0\nwhile [ ! -e \"" +
                               carpeta +
                               "/seguir\" ] && [ $n -lt 600 ]; do sleep 0.1; n=$((n + 1)); done\n";
    const QByteArray leer = '"' + QFile::encodeName(real) + "\" \"$@\"";
    // AntesDeLeer waits and then execs the real dump with the same arguments; DespuesDeLeer runs
    // it first, keeps its exit status, waits, then exits with that status.
    volcado.write("#!/bin/sh\n" + (espera == Espera::AntesDeLeer
                                       ? esperar + "exec " + leer + '\n'
                                       : leer + "\nestado=$?\n" + esperar + "exit $estado\n"));
    volcado.close();
    volcado.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                           QFile::ReadOther | QFile::ExeOther);
    qputenv("PATH", carpeta + ':' + rutaAnterior_);
}

VolcadoLento::~VolcadoLento() {
    // Releases any dump still waiting before PATH is put back.
    seguir();
    qputenv("PATH", rutaAnterior_);
}

bool VolcadoLento::esperando() const {
    return QFileInfo::exists(carpeta_.filePath(QStringLiteral("esperando")));
}

void VolcadoLento::seguir() {
    // Creating the empty file is enough, since the wrapper only tests that it exists.
    QFile(carpeta_.filePath(QStringLiteral("seguir"))).open(QIODevice::WriteOnly);
}

} // namespace prueba
