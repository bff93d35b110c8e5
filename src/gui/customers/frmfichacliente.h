#pragma once
#include "ui/pantalla.h"

class Lista;

// The customer file: one customer's record and open documents of the current year.
class frmFichaCliente : public Pantalla {
    Q_OBJECT
public:
    frmFichaCliente(qint32 idCliente, QWidget* padre = nullptr);
    bool teclaPrevia(QKeyEvent* evento) override;

private:
    void Llenar_datos();
    void leerDatos();
    void exportar();
    qint32 IdCliente;
    Lista* LvPendientes;
};
