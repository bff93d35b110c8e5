#pragma once
#include "ui/pantalla.h"

#include <vector>

class QLabel;
class QPushButton;
class QTimer;
class QWidget;

// The generic record editor of a parametric table: one label and one input per
// field described with tpa_editable_ficha='SI', laid out from the metadata; it
// creates a record (ModoNuevo) or edits the one the record condition names.
class SysNuevo : public Pantalla {
    Q_OBJECT
public:
    SysNuevo(const QString& tabla, const QString& condicionRegistro, const QString& titulo,
             QWidget* padre = nullptr);
    bool teclaPrevia(QKeyEvent* evento) override;

    // Saves the record; false when a check failed or the database refused it.
    bool grabar();

private:
    // What the editor keeps of each field, in the order of its rows.
    struct CampoFicha {
        QString nombre, tipo;
        int decimales = 0;
        bool requerido = false, llave = false, llaveContador = false, llaveEditable = true;
        bool rut = false, unico = false, texto = true; // texto: stores the shown text
        QWidget* control = nullptr;
    };

    void construir();
    void cargarRegistro();
    bool validarCaja(const CampoFicha& campo);
    void salirDeCaja(const CampoFicha& campo);
    bool existeOtro(const CampoFicha& campo, const QString& valor) const;
    QString valorNumero(const CampoFicha& campo, const QString& texto) const;

    QString tabla_, condicion_;
    std::vector<CampoFicha> campos_;
    QString listaCampos_;
    QTimer* Timer1;
    bool cargado_ = false; // the record being edited was read into the fields
};
