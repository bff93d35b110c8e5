#pragma once
#include "ui/pantalla.h"

#include <array>

class QLabel;

// The main menu: four picture buttons with captions.  Closing it ends the program.
class frmMenuGeneral : public Pantalla {
    Q_OBJECT
public:
    explicit frmMenuGeneral(QWidget* padre = nullptr);

    // Runs option 0 (sales notes), 1 (send), 2 (receive) or 3 (leave).
    void ejecutarOpcion(int indice);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void cargarImagen(int indice, bool presionado);
    std::array<QLabel*, 4> ImgBoton{};
    std::array<QLabel*, 4> lblTitulo{};
    QObject* presionado_ = nullptr;
};
