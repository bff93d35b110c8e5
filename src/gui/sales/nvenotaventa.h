#pragma once
#include "sales/notaventa.h"
#include "ui/pantalla.h"

#include <optional>

#include <QStringList>

class Lista;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The sales-note editor: customer, lines by product code or from the product
// lookup, delivery day and observation; saves the note in one transaction.
// Opened by the viewer with ModoNuevo and IdNotaVentaFicha set.  A note that was
// sent or annulled is only shown; "Repetir pedido" copies it into a new note.
class NVENotaVenta : public Pantalla {
    Q_OBJECT
public:
    explicit NVENotaVenta(QWidget* padre = nullptr);
    bool teclaPrevia(QKeyEvent* evento) override;

    // What the product lookup uses: the lines, the total and the save.
    Lista* lineas() const { return LvDetalle; }
    void Totaliza();
    // Saves the note and, unless the product lookup is open, closes the editor.
    bool grabar();
    [[nodiscard]] QString totalNota() const;

private:
    enum class Cliente { Activo, NoExiste, Bloqueado, Fallo };
    void cargarNota();
    // Saves the note; the editor stays open.
    bool guardar();
    void imprimir();
    // What a save would write, to tell a note changed since it was read or saved.
    [[nodiscard]] QString contenido() const;
    [[nodiscard]] qint64 numeroNota() const;
    void leerNota(qint64 numero);
    // Reads the customer of that id into RecordsetGeneral (a refused query said) and
    // takes it as aplicarCliente does, in place of the customer shown.  A read that
    // failed (the database away) leaves the note as it is.
    Cliente tomarCliente(double id);
    // The customer read into RecordsetGeneral: an active one gives its data, price list
    // and rebate to the note.
    Cliente aplicarCliente();
    bool validarCliente();
    bool validarProducto();
    bool comprobarProducto();
    bool validarCantidad();
    bool validarDescuento();
    bool Valida_Descuento();
    void TotalLinea();
    void agregarLinea();
    void editarLinea(int fila);
    void buscarCliente();
    void buscarProducto();
    void repetirPedido();
    // "Formas de pago [F9]": the note's payments, only shown for a note that is only read.
    void abrirPagos();
    // Payments that no longer add up to the note's total (a line changed) are said and
    // opened; true when the note has none or they add up.
    bool revisarPagos();
    void mostrarPagos();
    [[nodiscard]] qint64 totalEntero() const;
    void pintarPrecioLista(bool lista);
    void limpiarEntrada();
    // A note that was sent or annulled: shown as it is, nothing on it changes it.
    void soloLectura();
    int filaDelProducto(const QString& codigo) const;

    QLabel *LblNVenta, *LblEstado;
    QWidget* marcoLinea_; // the line entry
    QLineEdit *txtID, *txtRUT, *txtNombre, *txtDireccion, *txtCiudad, *txtObservacion;
    QComboBox* CbDespacho;
    QPushButton *cmdAyuCli, *cmdAyuPro, *cmdOK;
    QLineEdit *txtPLU, *txtDescripcion, *txtStock, *txtPLista, *txtCantidad, *txtDescuento,
        *txtSubTotal, *txtCantEmb, *txtTotal;
    Lista* LvDetalle;
    QPushButton *cmdGrabar, *cmdRepitePedido, *cmdNCliente, *cmdExportar, *cmdImprimir,
        *cmdOpcionesImpresion, *cmdFormasPago, *cmdSalir;
    QLabel* LblPagos;

    bool lineaVacia() const;

    QString estado_;        // the note's state as read ("ED" for a new one, "" for none)
    // A save of this new note whose commit went unanswered: the next save looks for it.
    std::optional<NotaSinConfirmar> sinConfirmar_;
    QStringList retirados_; // codes of the lines whose product is no longer there
    QString guardado_;      // contenido() as read or last saved
    std::vector<LineaPago> pagos_; // how the note is paid, as the payments screen left them
    std::vector<FormaPago> formasPago_; // the methods, as last read
    bool rapel_ = false;
    qint16 listaPrecios_ = 0;
    double limiteGeneral_ = 0, limiteRapel_ = 0;
    // The line taken back for editing: its product and barcode, which goes back with it.
    QString codigoDevuelto_, barraDevuelta_;
};
