#include "ui/convenciones.h"

#include "formatos/formatos.h"
#include "ui/avisos.h"
#include "ui/pantalla.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <vector>

namespace {

// The validation of one control, kept as a child of it.
class Validacion final : public QObject {
public:
    Validacion(QWidget* control, std::function<bool()> validar)
        : QObject(control), validar_(std::move(validar)) {}
    bool validar() const { return validar_(); }

private:
    std::function<bool()> validar_;
};

// Runs an action when a control gets or loses the focus (from or to another control).
class CambioFoco final : public QObject {
public:
    CambioFoco(QWidget* control, QEvent::Type tipo, std::function<void()> accion)
        : QObject(control), tipo_(tipo), accion_(std::move(accion)) {}
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        // A screen closed or being destroyed takes the focus from its controls: its
        // actions are not run then (the screen they belong to may be gone already).
        if (!static_cast<QWidget*>(objeto)->window()->isVisible())
            return false;
        if (evento->type() == tipo_) {
            const auto razon = static_cast<QFocusEvent*>(evento)->reason();
            if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason)
                accion_();
        }
        return false;
    }

private:
    QEvent::Type tipo_;
    std::function<void()> accion_;
};

// Hands every key pressed inside one screen to the screen first, and validates the
// field being left before Tab or a click moves the focus elsewhere.
class VistaPrevia final : public QObject {
public:
    explicit VistaPrevia(Pantalla* pantalla) : QObject(pantalla), pantalla_(pantalla) {}

    bool eventFilter(QObject* objeto, QEvent* evento) override {
        // A click is seen where it reaches the screen's window, before the toolkit
        // hands the focus to the widget under it.
        if ((evento->type() == QEvent::MouseButtonPress ||
             evento->type() == QEvent::MouseButtonDblClick) &&
            objeto == pantalla_->windowHandle()) {
            QWidget* destino =
                pantalla_->childAt(static_cast<QMouseEvent*>(evento)->position().toPoint());
            return clicCambiaFoco(destino != nullptr ? destino : pantalla_) && !ValidarSalida();
        }
        if (!objeto->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(objeto);
        if (widget->window() != pantalla_)
            return false;
        if (evento->type() != QEvent::KeyPress || (!widget->hasFocus() && widget != pantalla_))
            return false;
        auto* tecla = static_cast<QKeyEvent*>(evento);
        if ((tecla->key() == Qt::Key_Tab || tecla->key() == Qt::Key_Backtab) && !ValidarSalida())
            return true;
        return pantalla_->teclaPrevia(tecla);
    }

private:
    // Whether a click on `destino` will move the focus away from the focused control.
    // The click gives the focus to the first widget from `destino` up that takes it
    // by clicking, as the toolkit does: the click on a list lands on its viewport,
    // which takes no focus, and gives the focus to the list itself.
    static bool clicCambiaFoco(QWidget* destino) {
        QWidget* actual = QApplication::focusWidget();
        if (actual == nullptr)
            return false;
        for (QWidget* w = destino; w != nullptr; w = w->parentWidget()) {
            QWidget* foco = w;
            while (foco->focusProxy() != nullptr)
                foco = foco->focusProxy();
            if (foco == actual || w->property("sinValidar").toBool())
                return false;
            if (w->isEnabled() && (foco->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus)
                return !actual->isAncestorOf(foco);
            if (w->isWindow())
                return false;
        }
        return false;
    }
    Pantalla* pantalla_;
};

// A text box's own key and focus conventions.
class ConvencionCaja final : public QObject {
public:
    ConvencionCaja(QLineEdit* caja, bool numerica, bool seleccionar)
        : QObject(caja), numerica_(numerica), seleccionar_(seleccionar) {}

    bool eventFilter(QObject* objeto, QEvent* evento) override {
        // A box being destroyed (its screen closed while it had the focus) is no longer
        // a text box when it gives up the focus.
        auto* caja = qobject_cast<QLineEdit*>(objeto);
        if (caja == nullptr)
            return false;
        if (numerica_ && evento->type() == QEvent::KeyPress) {
            auto* tecla = static_cast<QKeyEvent*>(evento);
            char16_t codigo = 0;
            if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter)
                codigo = 13;
            else if (tecla->key() == Qt::Key_Backspace)
                codigo = 8;
            else if (tecla->text().size() == 1 && tecla->text().at(0).isPrint())
                codigo = tecla->text().at(0).unicode();
            else
                return false; // movement and editing keys are not characters
            return FiltrarTecla(caja, codigo) == 0;
        }
        if (seleccionar_ && evento->type() == QEvent::FocusIn) {
            SeleccionarTexto(caja);
            // A click that gave the focus would clear the selection again.
            if (static_cast<QFocusEvent*>(evento)->reason() == Qt::MouseFocusReason)
                QTimer::singleShot(0, caja, [caja] { SeleccionarTexto(caja); });
        }
        return false;
    }

    bool numerica_;
    bool seleccionar_;
};

// The helper object of a given kind that an object already carries, if any.
template <typename T> T* ayudanteDe(QObject* objeto) {
    for (QObject* hijo : objeto->children())
        if (auto* encontrado = dynamic_cast<T*>(hijo))
            return encontrado;
    return nullptr;
}

ConvencionCaja* convencionDe(QLineEdit* caja) {
    auto* c = ayudanteDe<ConvencionCaja>(caja);
    if (c == nullptr) {
        c = new ConvencionCaja(caja, false, false);
        caja->installEventFilter(c);
    }
    return c;
}

// The controls of a screen that the Tab key visits, in tab order.
std::vector<QWidget*> ordenTabulacion(QWidget* pantalla) {
    std::vector<QWidget*> orden;
    for (QWidget* w = pantalla->nextInFocusChain(); w != nullptr && w != pantalla;
         w = w->nextInFocusChain()) {
        // A widget that hands its focus to another (the text part of an editable
        // combo box) is reached through that one.
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->window() == pantalla &&
            w->focusProxy() == nullptr)
            orden.push_back(w);
    }
    return orden;
}

bool puedeTenerFoco(const QWidget* w) {
    return w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

} // namespace

void PrepararFormulario(Pantalla* pantalla, bool banner) {
    QPalette paleta = pantalla->palette();
    paleta.setColor(QPalette::Window, QColor(255, 255, 255));
    pantalla->setPalette(paleta);
    pantalla->setAutoFillBackground(true);
    if (ayudanteDe<VistaPrevia>(pantalla) == nullptr)
        qApp->installEventFilter(new VistaPrevia(pantalla));
    // The banner is read and decoded once; each screen shares the picture, which lives
    // to the end of the process (past the application object).
    static const QPixmap* const imagen =
        new QPixmap(CarpetaPrograma() + QStringLiteral("/Extras/banner.jpg"));
    if (banner && !imagen->isNull() && pantalla->layout() != nullptr) {
        pantalla->banner_ = *imagen;
        // The controls start below the banner.
        QMargins margenes = pantalla->layout()->contentsMargins();
        margenes.setTop(margenes.top() + pantalla->banner_.height());
        pantalla->layout()->setContentsMargins(margenes);
    }
    // Laid out and centred when first shown, with everything the screen's loading
    // put in it: laying it out now would be done again then.
    pantalla->centrar_ = true;
}

void ColorDeTexto(QWidget* control, QRgb color) {
    QPalette paleta = control->palette();
    paleta.setColor(QPalette::WindowText, QColor::fromRgb(color));
    control->setPalette(paleta);
}

char16_t FiltrarTecla(QLineEdit* caja, char16_t codigo) {
    switch (codigo) {
    case 13:
        SiguienteControl(caja);
        return 0;
    case 32:
        return 0;
    case 8:
        return 8;
    default:
        if (EsNumero(QStringLiteral("0") + caja->text() + QChar(codigo)))
            return codigo;
        entornoPantalla().pitido();
        return 0;
    }
}

void SeleccionarTexto(QLineEdit* caja) {
    caja->setCursorPosition(0);
    caja->setSelection(0, static_cast<int>(caja->text().size()));
}

void TeclaFormulario(QWidget* pantalla) {
    QWidget* actual = QApplication::focusWidget();
    if (actual == nullptr || actual->window() != pantalla || !ValidarSalida())
        return;
    const std::vector<QWidget*> orden = ordenTabulacion(pantalla);
    for (size_t i = 1; i < orden.size(); ++i) {
        if (orden[i] == actual) {
            if (puedeTenerFoco(orden[i - 1]))
                orden[i - 1]->setFocus(Qt::BacktabFocusReason);
            return;
        }
    }
}

void SiguienteControl(QWidget* desde) {
    if (!ValidarSalida())
        return;
    QWidget* pantalla = desde->window();
    const std::vector<QWidget*> orden = ordenTabulacion(pantalla);
    if (orden.empty())
        return;
    size_t inicio = 0;
    for (size_t i = 0; i < orden.size(); ++i)
        if (orden[i] == desde)
            inicio = i;
    for (size_t paso = 1; paso <= orden.size(); ++paso) {
        QWidget* candidato = orden[(inicio + paso) % orden.size()];
        if (puedeTenerFoco(candidato)) {
            candidato->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool EnterComoTab(QKeyEvent* evento, QWidget* pantalla) {
    if (evento->key() != Qt::Key_Return && evento->key() != Qt::Key_Enter)
        return false;
    QWidget* actual = QApplication::focusWidget();
    // Enter on a button presses it, so that a screen can be worked from the keyboard.
    if (auto* boton = qobject_cast<QAbstractButton*>(actual);
        boton && boton->window() == pantalla) {
        boton->click();
        return true;
    }
    SiguienteControl(actual != nullptr && actual->window() == pantalla ? actual : pantalla);
    return true;
}

void FiltroNumerico(QLineEdit* caja, bool activo) {
    convencionDe(caja)->numerica_ = activo;
}

void SeleccionarAlEntrar(QLineEdit* caja) {
    convencionDe(caja)->seleccionar_ = true;
}

void ValidarAlSalir(QWidget* control, std::function<bool()> validar) {
    new Validacion(control, std::move(validar));
}

void SinValidar(QWidget* control) {
    control->setProperty("sinValidar", true);
}

bool ValidarSalida() {
    QWidget* actual = QApplication::focusWidget();
    if (actual == nullptr)
        return true;
    const Validacion* validacion = ayudanteDe<Validacion>(actual);
    if (validacion == nullptr || validacion->validar())
        return true;
    actual->setFocus();
    if (auto* caja = qobject_cast<QLineEdit*>(actual))
        SeleccionarTexto(caja);
    return false;
}

void AlSalir(QWidget* control, std::function<void()> accion) {
    control->installEventFilter(new CambioFoco(control, QEvent::FocusOut, std::move(accion)));
}

void AlEntrar(QWidget* control, std::function<void()> accion) {
    control->installEventFilter(new CambioFoco(control, QEvent::FocusIn, std::move(accion)));
}
