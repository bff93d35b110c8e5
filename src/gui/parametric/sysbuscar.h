#pragma once
#include "parametric/busqueda.h"
#include "ui/pantalla.h"

class Lista;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The search screen of the table viewer: a criterion per field, the statement
// rebuilt and run after every change, and "Buscar" handing it to the viewer.
class SysBuscar : public Pantalla {
    Q_OBJECT
public:
    SysBuscar(const QString& campos, const QString& tablas, const QString& relaciones,
              QWidget* padre = nullptr);
    bool teclaPrevia(QKeyEvent* evento) override;

    void agregarCriterio();
    void borrarCriterio();

private:
    struct InfoCampo {
        QString nombre, tipo, control, indiceCombo, cadenaCombo, tablaCombo, filtro, orden, graba;
        int longitud = 0;
    };
    void mostrarFila();
    void aplicarOperador();
    void reconstruir();
    bool validarValor(QLineEdit* caja);
    [[nodiscard]] int fila() const;
    [[nodiscard]] const InfoCampo* campoActual() const;

    QString campos_, tablas_, relaciones_;
    std::vector<InfoCampo> info_;
    Lista* LvBuscar;
    QComboBox* CbOperador;
    QLabel* LblCriterio1;
    QLabel* LblCriterio2;
    QLineEdit* txtCriterio1;
    QLineEdit* txtCriterio2;
    QComboBox* CbCriterio1;
    QDateEdit* DtCriterio1;
    QDateEdit* DTCriterio2;
    QPlainTextEdit* txtConsulta;
    QLineEdit* txtDevuelto;
    QLineEdit* txtTiempo;
};
