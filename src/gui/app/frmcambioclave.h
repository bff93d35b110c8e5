#pragma once
#include "ui/pantalla.h"

class QLineEdit;

// The logged-in user's own password: the current one, then the new one twice.  At a
// login after a reset the current one is the one just typed, and is not asked again.
class FrmCambioClave : public Pantalla {
    Q_OBJECT
public:
    // `actual` empty: the current password is asked.
    explicit FrmCambioClave(QWidget* padre = nullptr, const QString& actual = {});
    bool teclaPrevia(QKeyEvent* evento) override;

private:
    void aceptar();
    QString actualDada_;
    QLineEdit* txtActual;
    QLineEdit* txtNueva;
    QLineEdit* txtRepetir;
};

// Shows the screen; true when the password was changed.
bool PedirCambioClave(QWidget* padre, const QString& actual = {});
