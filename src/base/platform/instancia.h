#pragma once
// One running Corvella per user session.
//
// The guard is a lock on a file in the user's own runtime folder: programs of
// other users of the machine are never seen, and the system drops the lock when
// the process that holds it ends, however it ends, so a program that died never
// blocks the next start.
#include <QString>

// The lock file: in the user's runtime folder ($XDG_RUNTIME_DIR, or the private
// folder Qt makes for the user when the session has none), else in the user's
// cache folder.
[[nodiscard]] QString ArchivoInstancia();

class InstanciaUnica {
public:
    explicit InstanciaUnica(QString archivo = ArchivoInstancia());
    ~InstanciaUnica(); // lets go of the lock
    InstanciaUnica(const InstanciaUnica&) = delete;
    InstanciaUnica& operator=(const InstanciaUnica&) = delete;

    // Takes the lock for as long as this object lives.  False only when another
    // running program holds it; when no lock can be made at all (no folder, no
    // rights), nothing shows another program running and the start goes on.
    [[nodiscard]] bool tomar();
    [[nodiscard]] const QString& archivo() const { return archivo_; }

private:
    QString archivo_;
    int descriptor_ = -1;
};
