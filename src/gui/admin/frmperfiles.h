#pragma once
#include "admin/perfiles.h"
#include "ui/pantalla.h"

class QTableWidget;

// The profiles by the options: a grid with a profile in each column and an option in
// each row, ticked where the profile allows the option.
class FrmPerfiles : public Pantalla {
    Q_OBJECT
public:
    explicit FrmPerfiles(QWidget* padre = nullptr);
    bool teclaPrevia(QKeyEvent* evento) override;

    void grabar();
    void nuevoPerfil();

private:
    void llenar();
    QTableWidget* GrdAccesos;
    std::vector<OpcionMenu> opciones_;
    std::vector<Perfil> perfiles_;
};
