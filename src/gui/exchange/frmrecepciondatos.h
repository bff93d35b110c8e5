#pragma once
#include "ui/pantalla.h"

class QPushButton;

// The receive screen: starts the batch file that refreshes the workstation's master
// data from the central database, unless customers created here are still unsent;
// the refresh runs on in a window of its own (FrmActualizacion).
class FrmRecepcionDatos : public Pantalla {
    Q_OBJECT
public:
    explicit FrmRecepcionDatos(QWidget* padre = nullptr);
    ~FrmRecepcionDatos() override;
    void recepcionar();

private:
    QPushButton* cmdRecepciona;
};
