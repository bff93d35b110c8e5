#include "actualizacion.h"

#include "platform/entorno.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace prueba {

Corrida Correr(const QString& script, const QString& registro, const QStringList& antes,
               const QProcessEnvironment& entorno) {
    const qint64 anterior = QFileInfo(registro).size();
    const QStringList orden = antes + QStringList{QStringLiteral("/bin/sh"), script};
    QProcess proceso;
    proceso.setProcessEnvironment(entorno);
    proceso.start(orden.first(), orden.mid(1));
    Corrida corrida;
    if (!proceso.waitForFinished(60000) || proceso.exitStatus() != QProcess::NormalExit)
        return corrida;
    corrida.estado = proceso.exitCode();
    corrida.error = QString::fromLocal8Bit(proceso.readAllStandardError());
    QFile archivo(registro);
    if (archivo.open(QIODevice::ReadOnly) && archivo.seek(anterior)) {
        static const QRegularExpression fechaHora(
            QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d "));
        for (const QString& linea :
             QString::fromUtf8(archivo.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
            const auto dato = fechaHora.match(linea);
            corrida.anotado.append(dato.hasMatch() ? linea.mid(dato.capturedLength()) : linea);
        }
    }
    return corrida;
}

Corrida Actualizar() {
    const QString carpeta = CarpetaPrograma() + QStringLiteral("/Extras/BackUP");
    return Correr(carpeta + QStringLiteral("/Actualiza.bat"),
                  carpeta + QStringLiteral("/actualiza.log"));
}

} // namespace prueba
