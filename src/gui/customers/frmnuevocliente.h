#pragma once
#include "ui/pantalla.h"

#include <utility>
#include <vector>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

// The customer editor: creates a customer with the next local id and the marker
// "NUEVO", or corrects an existing one.
class frmNuevoCliente : public Pantalla {
    Q_OBJECT
public:
    explicit frmNuevoCliente(QWidget* padre = nullptr);
    bool teclaPrevia(QKeyEvent* evento) override;

    void nuevo();
    bool grabar();
    // Sets the state button: 0 "ELIMINADO", 1 "ACTIVO", 2 "BLOQUEADO".
    void ponerEstado(int estado);

private:
    // The text boxes of the customer's data with their columns, in the order they load.
    [[nodiscard]] std::vector<std::pair<QLineEdit*, const char*>> textos() const;
    // Limpia_Controles, and no value counts as loaded any more.
    void limpiar();
    bool validarId();
    bool validarRut();

    QLineEdit *txtId, *txtRut, *txtNombre, *txtDireccion, *txtCiudad, *txtSucursal, *txtGiro,
        *txtContacto, *txtCargo, *txtTelefono, *txtFonoFax, *txtCelular, *txtMail, *txtDescuento,
        *txtSobrecargo, *txtLimite, *txtAcumulado, *txtDisponible;
    QComboBox* cbTipo;
    QDateEdit* dtFechaNacimiento;
    QTabWidget* TabClie;
    QPushButton *cmdNuevo, *cmdEstado, *cmdGrabar;
    QMenu* men;
    QString idCargado_;  // the id whose customer the screen shows
    bool nuevo_ = false; // that id was given by "Nuevo": a customer not yet in the table
};
