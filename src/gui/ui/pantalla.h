#pragma once
#include <QDialog>
#include <QPixmap>

class QKeyEvent;

// Base of every screen of the program: centred, white, optionally with the banner
// picture, and with key preview, so that the screen's own key handling sees every
// key before the focused control does.
class Pantalla : public QDialog {
    Q_OBJECT
public:
    explicit Pantalla(QWidget* padre = nullptr);

    // Called for every key pressed on the screen before the focused control gets it;
    // true swallows the key.  Screens override it for Enter, Escape and their
    // function keys.
    virtual bool teclaPrevia(QKeyEvent* evento);

    // Shown the first time centred on its display (see PrepararFormulario).
    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent* evento) override;
    // Escape belongs to each screen's own key handling: it never closes a screen by itself.
    void keyPressEvent(QKeyEvent* evento) override;

private:
    friend void PrepararFormulario(Pantalla* pantalla, bool banner);
    // Sizes the screen to its contents and centres it on its display.
    void centrar();
    QPixmap banner_;
    bool centrar_ = false; // on the first show
};
