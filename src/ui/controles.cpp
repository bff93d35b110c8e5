#include "ui/controles.h"

#include "data/columnas.h"
#include "ui/formatos.h"

#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

namespace {

// The second half of a character beyond the Basic Multilingual Plane.
bool segundaMitad(const QString& texto, qsizetype i) {
    return i > 0 && texto[i].isLowSurrogate() && texto[i - 1].isHighSurrogate();
}

class LargoEnCaracteres : public QValidator {
public:
    LargoEnCaracteres(int maximo, QObject* padre) : QValidator(padre), maximo_(maximo) {}

    State validate(QString& texto, int& cursor) const override {
        qsizetype sobran = -maximo_;
        for (qsizetype i = 0; i < texto.size(); ++i)
            sobran += segundaMitad(texto, i) ? 0 : 1;
        // What does not fit goes from just before the caret (the end of what was typed
        // or pasted), and from the end of a text the program set.
        const auto quitarAntes = [&](qsizetype fin) {
            qsizetype inicio = fin;
            for (; sobran > 0 && inicio > 0; --sobran)
                inicio -= segundaMitad(texto, inicio - 1) ? 2 : 1;
            texto.remove(inicio, fin - inicio);
            return inicio;
        };
        cursor = static_cast<int>(quitarAntes(cursor));
        quitarAntes(texto.size());
        return Acceptable;
    }

    int maximo_;
};

} // namespace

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

void LargoMaximo(QLineEdit* caja, int caracteres) {
    // One limit per box: a new one replaces the one it had.
    for (QObject* hijo : caja->children())
        if (auto* actual = dynamic_cast<LargoEnCaracteres*>(hijo)) {
            actual->maximo_ = caracteres;
            return;
        }
    caja->setValidator(new LargoEnCaracteres(caracteres, caja));
}

void LimitarAColumna(QLineEdit* caja, const QString& tabla, const QString& columna) {
    const int largo = LargoColumna(tabla, columna);
    LargoMaximo(caja, largo > 0 ? largo : 32767);
}
