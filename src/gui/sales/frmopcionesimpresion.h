#pragma once
// The workstation's print options ("Opciones de impresión") and the print a
// salesperson asks for from the screens.
#include "sales/opcionesimpresion.h"
#include "ui/pantalla.h"

#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;
class QSpinBox;
struct NotaImpresa;

// The printer (the system's printers as CUPS lists them, its default, or "PDF"), the
// number of copies and a preview of a note as it will print.  "Grabar [F4]" keeps the
// choice in the workstation's database; "Salir [F10]" leaves it as it was.
class FrmOpcionesImpresion : public Pantalla {
    Q_OBJECT
public:
    // `opciones`: the options as kept; `nota`: the note to preview (the workstation's
    // latest when none); `aviso`: why the screen opened by itself, shown at its top.
    FrmOpcionesImpresion(QWidget* padre, const OpcionesImpresion& opciones,
                         std::optional<qint64> nota, const QString& aviso = {});
    ~FrmOpcionesImpresion() override;
    bool teclaPrevia(QKeyEvent* evento) override;

private:
    void grabar();
    void cambioImpresora();

    QComboBox* CbImpresora;
    QSpinBox* txtCopias;
    QLabel* lblVista;
    QPrintPreviewWidget* vista_ = nullptr;
    QPushButton *cmdGrabar, *cmdSalir;
    std::unique_ptr<QPrinter> hoja_;
    std::unique_ptr<NotaImpresa> nota_;
};

// Opens the options; true when a choice was kept.  A refused query is said, once: when
// the options themselves cannot be read the screen does not open.
bool AbrirOpcionesImpresion(QWidget* dueno, std::optional<qint64> nota, const QString& aviso = {});

// Prints the notes at once with the workstation's options and says what stood in the
// way (or, for PDF files, where they went).  On a system with no printer at all the
// options open first, saying why, and the print follows the choice.
void ImprimirNotasDesde(QWidget* dueno, const std::vector<qint64>& numeros);
