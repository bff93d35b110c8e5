#pragma once
#include "admin/parametrossistema.h"
#include "ui/pantalla.h"

class Lista;
class QLabel;
class QLineEdit;

// The system parameters: each with its meaning and value; the chosen one is changed
// below the list and checked before it is kept.
class FrmParametros : public Pantalla {
    Q_OBJECT
public:
    explicit FrmParametros(QWidget* padre = nullptr);
    bool teclaPrevia(QKeyEvent* evento) override;

    void grabar();

private:
    void llenar();
    void elegir(int fila);
    Lista* LvParametros;
    QLabel* lblParametro;
    QLineEdit* txtValor;
    std::vector<ParametroSistema> parametros_;
    int elegido_ = -1;
};
