#pragma once
#include "ui/pantalla.h"

// The administration of the workstation, for profiles that allow it: users,
// salespeople, profiles and their accesses, the system parameters and the record
// of changes.
class FrmAdministracion : public Pantalla {
    Q_OBJECT
public:
    explicit FrmAdministracion(QWidget* padre = nullptr);
    bool teclaPrevia(QKeyEvent* evento) override;
};

// Hands the table viewer the users' own editor (mae_usuarios).  Called once at
// start-up, before any viewer opens.
void RegistrarUsuariosEnVisor();
