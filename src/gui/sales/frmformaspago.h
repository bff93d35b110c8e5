#pragma once
// "Formas de pago": how the customer pays a note, split over the workstation's payment
// methods, each with the fields its description asks for.
#include "sales/pagos.h"
#include "ui/pantalla.h"

#include <vector>

class Lista;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// The payment lines of a note of `total` pesos, entered as the note's lines are: the
// method, the amount (what is still to cover is offered) and the method's fields, built
// from their description; "Ok" puts the line in the list, Enter on a line of the list
// takes it back, Supr takes it out.  A field is checked as it is typed and when it is
// left, a line when it goes to the list, and every line again when they are kept:
// "Aceptar [F4]" gives them to the note (saved with it), "Salir [F10]" leaves the
// note's payments as they were.  With a legend the payments are only shown.
class FrmFormasPago : public Pantalla {
    Q_OBJECT
public:
    FrmFormasPago(QWidget* padre, qint64 total, std::vector<FormaPago> formas,
                  std::vector<LineaPago> pagos, const QString& leyendaSoloLectura);
    bool teclaPrevia(QKeyEvent* evento) override;
    void reject() override;

    [[nodiscard]] const std::vector<LineaPago>& pagos() const { return pagos_; }

private:
    // A field of a method on the screen: a text box, or a list for a choice.
    struct Campo {
        int forma = 0;
        CampoPago descripcion;
        QLineEdit* caja = nullptr;
        QComboBox* lista = nullptr;
        [[nodiscard]] QWidget* control() const;
        [[nodiscard]] QString valor() const;
        void poner(const QString& valor) const;
    };

    QWidget* panelDe(const FormaPago& forma);
    void formaCambiada();
    // Says the problem of the field being typed, as it is typed.
    void revisarAlEscribir(const Campo& campo);
    // A key or a paste the field's kind does not take.
    void rechazado(const Campo& campo);
    bool validarCampo(const Campo& campo);
    [[nodiscard]] const FormaPago* formaElegida() const;
    // The line being entered goes to the list; false (said) when it cannot.
    bool agregarLinea();
    void tomarLinea(int fila);
    void quitarLinea();
    void aceptar();
    void limpiarEntrada();
    void mostrarLineas();
    void avisar(const QString& texto);
    [[nodiscard]] bool hayCambios() const;

    const qint64 total_;
    const std::vector<FormaPago> formas_;
    std::vector<LineaPago> pagos_;
    const std::vector<LineaPago> originales_;
    const bool soloLectura_;
    std::vector<Campo> campos_;

    QLineEdit *txtTotalNota, *txtPagado, *txtPorCubrir, *txtMonto;
    QComboBox* CbForma;
    QStackedWidget* pilaCampos_;
    QLabel* LblAviso;
    Lista* LvPagos;
    QPushButton *cmdOK, *cmdQuitar, *cmdAceptar, *cmdSalir;
};
