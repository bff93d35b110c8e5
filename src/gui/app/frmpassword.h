#pragma once
#include "ui/pantalla.h"

class QLineEdit;
class QPushButton;

// The login screen: checks a user and password against mae_usuarios, fills the
// session and opens the main menu.  Four failed attempts end the program.
class FrmPassWORd : public Pantalla {
    Q_OBJECT
public:
    explicit FrmPassWORd(QWidget* padre = nullptr);
    bool teclaPrevia(QKeyEvent* evento) override;

private:
    void aceptar();
    QLineEdit* txtuser;
    QLineEdit* TxtPas;
    QPushButton* cmdAceptar;
    QPushButton* CmdCancel;
    quint8 intentos_ = 0;
};
