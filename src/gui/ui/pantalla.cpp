#include "ui/pantalla.h"

#include <QKeyEvent>
#include <QPainter>

Pantalla::Pantalla(QWidget* padre) : QDialog(padre) {}

bool Pantalla::teclaPrevia(QKeyEvent*) {
    return false;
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
