#pragma once
// The busy pointer over the whole program for the length of a scope.
#include <QApplication>

class Ocupado {
public:
    Ocupado() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Ocupado() { terminar(); }
    Ocupado(const Ocupado&) = delete;
    Ocupado& operator=(const Ocupado&) = delete;

    // Gives the default pointer back before the scope ends (before a message, say).
    void terminar() {
        if (activo_)
            QApplication::restoreOverrideCursor();
        activo_ = false;
    }

private:
    bool activo_ = true;
};
