#include "ui/pantalla.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QPainter>
#include <QScreen>
#include <algorithm>

Pantalla::Pantalla(QWidget* padre) : QDialog(padre) {}

bool Pantalla::teclaPrevia(QKeyEvent*) {
    return false;
}

void Pantalla::setVisible(bool visible) {
    if (visible && centrar_) {
        centrar_ = false;
        centrar();
    }
    QDialog::setVisible(visible);
}

// At the size it shows with (the banner makes it taller, its texts are set by now),
// and never taller or wider than the space the desktop leaves.
void Pantalla::centrar() {
    if (!testAttribute(Qt::WA_Resized))
        adjustSize();
    else if (layout() != nullptr)
        resize(size().expandedTo(layout()->minimumSize()));
    const QScreen* pantallaFisica = screen() ? screen() : QGuiApplication::primaryScreen();
    if (pantallaFisica == nullptr)
        return;
    const QRect libre = pantallaFisica->availableGeometry();
    resize(size().boundedTo(libre.size()));
    const QRect area = pantallaFisica->geometry();
    move(std::max(libre.x(), area.x() + (area.width() - width()) / 2),
         std::max(libre.y(), area.y() + (area.height() - height()) / 2));
}

void Pantalla::paintEvent(QPaintEvent* evento) {
    QDialog::paintEvent(evento);
    if (!banner_.isNull()) {
        QPainter pintor(this);
        pintor.drawPixmap(0, 0, banner_);
    }
}

void Pantalla::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}
