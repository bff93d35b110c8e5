#pragma once
#include "ui/pantalla.h"

#include <array>

class QLabel;

// The main menu: a picture button with its caption for each option the user's
// profile allows, and the user's own password change.  Closing it ends the program.
class frmMenuGeneral : public Pantalla {
    Q_OBJECT
public:
    explicit frmMenuGeneral(QWidget* padre = nullptr);

    static constexpr int Opciones = 5;
    // Runs option 0 (sales notes), 1 (send), 2 (receive), 3 (leave) or 4 (the
    // administration), when the user's profile allows it.
    void ejecutarOpcion(int indice);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void cargarImagen(int indice, bool presionado);
    std::array<QLabel*, Opciones> ImgBoton{};
    std::array<QLabel*, Opciones> lblTitulo{};
    QObject* presionado_ = nullptr;
};
