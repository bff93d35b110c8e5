/*
 * Keeps the installed Entorno and an optional program folder in file-local state.
 */
#include "platform/entorno.h"

#include <QCoreApplication>

namespace {
Entorno* actual = nullptr;
QString carpetaPrograma;
} // namespace

Entorno& entorno() {
    Q_ASSERT_X(actual != nullptr, "entorno", "no environment installed");
    return *actual;
}

void EstablecerEntorno(Entorno* nuevo) {
    actual = nuevo;
}

QString TituloPrograma() {
    return QStringLiteral("Corvella");
}

QString CarpetaPrograma() {
    // An empty override falls back to the application's own folder.
    return carpetaPrograma.isEmpty() ? QCoreApplication::applicationDirPath() : carpetaPrograma;
}

void EstablecerCarpetaPrograma(const QString& carpeta) {
    carpetaPrograma = carpeta;
}
