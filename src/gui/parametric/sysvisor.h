#pragma once
#include "parametric/grilla.h"
#include "ui/pantalla.h"

class Lista;
struct FormularioTabla;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The browse screen of a parametric table (IdTablaParametrica): a grid built from
// the field descriptions, with sorting, finding, ticking, the record editors (the
// generic one, or the table's own registered by its subsystem), the search screen,
// annulling where the table's subsystem allows it, export and a running total.
class SysVisor : public Pantalla {
    Q_OBJECT
public:
    explicit SysVisor(QWidget* padre = nullptr);
    bool teclaPrevia(QKeyEvent* evento) override;

    // Fills the grid from the fixed query or the accepted search, then the total.
    void llenarGrilla();

private:
    void abrir();
    void construirGrilla();
    void calcularTotal();
    void verFicha();
    void nuevo();
    void eliminar();
    // What the table's owner does with the ticked rows ("Imprimir", the print options);
    // a refused query is said.
    void
    alMarcadas(std::function<void(QWidget*, const std::vector<QString>&)> FormularioTabla::*accion);
    void exportar();
    void buscar();
    void columnaPulsada(int columna);
    void buscarEnGrilla();
    void habilitarFormulario();
    void abrirEditor(const QString& condicion);
    std::vector<QString> textosFila(int fila) const;
    std::vector<QString> clavesMarcadas() const;

    Lista* LvGrilla;
    QCheckBox* Chk;
    QLabel* lblBuscarPor;
    QLineEdit* txtBuscar;
    QLineEdit* txtTotal;
    QPushButton* cmdFicha;
    QPushButton* cmdNuevo;
    QPushButton* cmdEliminar;
    QPushButton* cmdImprimir;
    QPushButton* cmdOpcionesImpresion;

    QString tabla_, titulo_, nombreFormulario_;
    const FormularioTabla* formulario_ = nullptr;
    bool automatico_ = false;
    QString dondeVisor_, ordenVisor_;
    DefinicionGrilla grilla_;
};
