#include "ui/controles.h"

#include "data/columnas.h"
#include "formatos/formatos.h"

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

// A number box takes no more digits before its decimal separator than its column.
class DigitosEnteros : public QValidator {
public:
    DigitosEnteros(int maximo, QObject* padre) : QValidator(padre), maximo_(maximo) {}

    State validate(QString& texto, int&) const override {
        int digitos = 0;
        for (const QChar c : texto) {
            if (c == Regional().decimal)
                break;
            digitos += c.isDigit() ? 1 : 0;
        }
        return digitos <= maximo_ ? Acceptable : Invalid;
    }

private:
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

void AnchoParaCifra(QLineEdit* caja, const QString& muestra) {
    caja->setMinimumWidth(caja->fontMetrics().horizontalAdvance(muestra) +
                          caja->minimumSizeHint().width());
}

void FondoBoton(QLineEdit* caja) {
    QPalette paleta = caja->palette();
    paleta.setColor(QPalette::Base, caja->palette().color(QPalette::Button));
    caja->setPalette(paleta);
}

namespace {
// One rule per box: a new one replaces, and frees, the one the box had.
void ponerValidador(QLineEdit* caja, QValidator* nuevo) {
    const QValidator* anterior = caja->validator();
    caja->setValidator(nuevo);
    if (anterior != nullptr && anterior->parent() == caja)
        delete anterior;
}
} // namespace

void LargoMaximo(QLineEdit* caja, int caracteres) {
    ponerValidador(caja, new LargoEnCaracteres(caracteres, caja));
}

void LimitarAColumna(QLineEdit* caja, const QString& tabla, const QString& columna) {
    const CapacidadColumna capacidad = Capacidad(tabla, columna);
    if (capacidad.enteros > 0)
        ponerValidador(caja, new DigitosEnteros(capacidad.enteros, caja));
    else
        LargoMaximo(caja, capacidad.caracteres > 0 ? capacidad.caracteres : 32767);
}
