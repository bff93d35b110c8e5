#include "ui/controles.h"

#include "data/columnas.h"
#include "ui/formatos.h"

#include <QLineEdit>
#include <QPushButton>

QLineEdit* NuevaCaja(QWidget* padre, const char* nombre, bool soloLectura) {
    auto* caja = new QLineEdit(padre);
    caja->setObjectName(QString::fromLatin1(nombre));
    if (soloLectura) {
        caja->setReadOnly(true);
        caja->setFocusPolicy(Qt::NoFocus);
    }
    return caja;
}

QPushButton* NuevoBoton(QWidget* padre, const char* nombre, const QString& texto) {
    auto* boton = new QPushButton(texto, padre);
    boton->setObjectName(QString::fromLatin1(nombre));
    boton->setAutoDefault(false);
    return boton;
}

double NumeroDe(const QLineEdit* caja) {
    return NumeroOCero(caja->text());
}

void FondoBoton(QLineEdit* caja) {
    QPalette paleta = caja->palette();
    paleta.setColor(QPalette::Base, caja->palette().color(QPalette::Button));
    caja->setPalette(paleta);
}

void LimitarAColumna(QLineEdit* caja, const QString& tabla, const QString& columna) {
    const int largo = LargoColumna(tabla, columna);
    caja->setMaxLength(largo > 0 ? largo : 32767);
}
