#include "platform/instancia.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

QString ArchivoInstancia() {
    QString carpeta = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (carpeta.isEmpty()) { // the runtime folder is not the user's own: Qt refuses it
        const QString cache =
            QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        if (cache.isEmpty())
            return {};
        carpeta = QDir(cache).filePath(QStringLiteral("corvella"));
        QDir().mkpath(carpeta);
    }
    return QDir(carpeta).filePath(QStringLiteral("corvella.lock"));
}

InstanciaUnica::InstanciaUnica(QString archivo) : archivo_(std::move(archivo)) {}

InstanciaUnica::~InstanciaUnica() {
    // The file stays: removing it would let a program that opened it a moment ago
    // lock a file nobody else sees.
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

bool InstanciaUnica::tomar() {
    if (descriptor_ >= 0)
        return true;
    const auto sinGuardia = [this](int error) {
        std::fprintf(stderr,
                     "corvella: no se pudo usar %s para impedir una segunda instancia: %s\n",
                     qPrintable(QDir::toNativeSeparators(archivo_)), std::strerror(error));
        return true;
    };
    if (archivo_.isEmpty())
        return sinGuardia(ENOENT);
    // Close-on-exec: the programs started from here (the refresh script) must not
    // keep the lock once the program has ended.
    const int descriptor = ::open(QFile::encodeName(archivo_).constData(),
                                  O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0)
        return sinGuardia(errno);
    int resultado;
    do
        resultado = ::flock(descriptor, LOCK_EX | LOCK_NB);
    while (resultado != 0 && errno == EINTR);
    if (resultado != 0) {
        const int error = errno;
        ::close(descriptor);
        return error == EWOULDBLOCK ? false : sinGuardia(error);
    }
    descriptor_ = descriptor;
    // The holder's process id, for whoever looks at the file.
    const QByteArray proceso = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(descriptor, 0) == 0) {
        const auto escrito =
            ::write(descriptor, proceso.constData(), static_cast<size_t>(proceso.size()));
        Q_UNUSED(escrito); // only informative
    }
    return true;
}
