#pragma once
// Finding and driving the program's screens in tests.
#include <QApplication>
#include <QObject>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace prueba {

// The open top-level screen with that designer name, or nullptr.
template <typename T = QWidget> T* Pantalla(const QString& nombre) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == nombre && w->isVisible())
            return qobject_cast<T*>(w);
    return nullptr;
}

// A control of a screen by its designer name.
template <typename T> T* Control(QWidget* pantalla, const QString& nombre) {
    return pantalla->findChild<T*>(nombre);
}

// Closes every screen left open by a test.
inline void CerrarPantallas() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        w->close();
        w->deleteLater();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Presses "Saltar Intro" whenever the splash screen shows up; counts the times.
class SaltarSplash : public QObject {
public:
    SaltarSplash() {
        connect(&reloj_, &QTimer::timeout, this, [this] {
            if (QWidget* s = Pantalla(QStringLiteral("frmSplash"))) {
                ++vistas;
                s->findChild<QPushButton*>(QStringLiteral("cmdSaltar"))->click();
            }
        });
        reloj_.start(5);
    }
    int vistas = 0;

private:
    QTimer reloj_;
};

} // namespace prueba
