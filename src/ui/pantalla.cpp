/*
 * Paints the dialog, then draws the banner pixmap, if one is set, at its top-left corner;
 * teclaPrevia takes no key.
 */
#include "ui/pantalla.h"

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
