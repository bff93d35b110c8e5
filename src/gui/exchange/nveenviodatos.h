#pragma once
#include "exchange/nodos.h"
#include "ui/pantalla.h"

#include <vector>

class Lista;
class QCheckBox;
class QLabel;

// The send screen: the notes still being edited, ticked ones sent to the central
// warehouse database together with the customers created on the workstation and
// the annulments of notes sent before, which are listed below and always travel.
class NVEEnvioDatos : public Pantalla {
    Q_OBJECT
public:
    explicit NVEEnvioDatos(QWidget* padre = nullptr);
    ~NVEEnvioDatos() override;
    // False when the central server could not be reached (the program then ends).
    [[nodiscard]] bool conectado() const { return conectado_; }
    void enviar();

private:
    void llenarPendientes();  // the notes being edited and the annulments
    void llenarAnulaciones(); // the annulments alone
    Lista* LvNotasVentas;
    Lista* LvAnulaciones;
    QLabel* lblAnulaciones;
    QCheckBox* Chk;
    QLabel* lblAvance;
    EnlaceCentral enlace_; // the central database's addresses and the one in use
    bool conectado_ = false;
};
