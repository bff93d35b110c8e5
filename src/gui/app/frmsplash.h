#pragma once
#include "ui/pantalla.h"

class QProgressBar;
class QPushButton;
class QTimer;

// The splash screen: a progress bar that fills in about a second and a half, then
// closes the screen; "Saltar Intro" closes it at once.
class frmSplash : public Pantalla {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* padre = nullptr);

private:
    void tic();
    QTimer* Timer1;
    QProgressBar* PBarra;
    QPushButton* cmdSaltar;
};
