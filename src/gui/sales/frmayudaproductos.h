#pragma once
#include "ui/pantalla.h"

#include <QColor>

// The colour of a product in the lookup by its stock level: green above the
// minimum, olive at or below it, red at or below the critical level.
[[nodiscard]] QColor ColorSaldo(double saldo, double minimo, double critico);

class Lista;
class NVENotaVenta;
class QCheckBox;
class QLineEdit;
class QPushButton;

// The product lookup over the sales-note editor: searches products by name with
// their stock balance, takes quantities and discounts for several of them and
// adds them all to the note, saving it through the editor.
class FrmAyudaProductos : public Pantalla {
    Q_OBJECT
public:
    FrmAyudaProductos(NVENotaVenta* editor, bool rapel, qint16 listaPrecios);
    bool teclaPrevia(QKeyEvent* evento) override;

    void buscar();
    void aplicar();

protected:
    void reject() override;

private:
    void Descuentos();
    void elegir(int fila);
    bool validarCantidad();
    bool validarDescuento();
    void SubTotal();
    void ok();
    void Sumar();
    void pintarPrecioLista(bool lista);

    NVENotaVenta* editor_;
    bool rapel_;
    qint16 listaPrecios_;
    QLineEdit *txtFiltro, *txtPLU, *txtNombre, *txtPrecio, *txtUxE, *txtSaldo, *txtCantidad,
        *txtDescuento, *txtSTotal, *txtDMaximo, *txtDMinimo, *txtCBarra, *txtTotal;
    QCheckBox* ChkSaldo;
    Lista* LvDetalleAyuda;
};
