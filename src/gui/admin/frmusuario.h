#pragma once
#include "ui/pantalla.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// One user of the workstation: name, profile, salesperson, active; a new user's
// first password, or a password reset.  No password or hash is ever shown.
class FrmUsuario : public Pantalla {
    Q_OBJECT
public:
    // `usuario` empty: a new user.
    FrmUsuario(QWidget* padre, const QString& usuario);
    bool teclaPrevia(QKeyEvent* evento) override;

    void grabar();
    void restablecerClave();

private:
    void cargar(const QString& usuario);
    bool nuevo_;
    QLineEdit* txtUsuario;
    QLineEdit* txtNombre;
    QComboBox* cboPerfil;
    QComboBox* cboVendedor;
    QCheckBox* chkActivo;
    QLineEdit* txtClave;
    QLineEdit* txtRepetir;
};
