#pragma once
// The generic lookup list: a caller names a table, its fields, a condition and up
// to four columns; the user filters by typing and accepts a row, whose first
// column the caller then reads.
#include "ui/pantalla.h"

#include <array>

class Lista;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class RecordSet;

inline QString AyudaTabla, AyudaCampos, AyudaCondicion;
inline std::array<qint16, 4> AyudaAnchos{};
inline QString ValorAyuda;         // first column of the accepted row
inline bool AyudaAceptada = false; // a row was accepted

// The statement of the list for a search text on a field.
[[nodiscard]] QString SentenciaAyuda(const QString& campos, const QString& tabla,
                                     const QString& condicion, const QString& campo,
                                     const QString& busqueda);

class frmAyuda : public Pantalla {
    Q_OBJECT
public:
    explicit frmAyuda(QWidget* padre = nullptr);
    bool teclaPrevia(QKeyEvent* evento) override;

private:
    friend bool MostrarAyuda(const QString&, const QString&, const QString&, const QString&,
                             const QString&, const QString&, const QString&, qint16);
    friend void MostrarPantallaAyuda();
    void refrescar();
    void mostrar(const RecordSet& rs);
    void aceptar();

    QGroupBox* FmeAyuda;
    QComboBox* CbAyuda;
    QComboBox* CbCriterio;
    QLineEdit* txtBuscar;
    Lista* DGAyuda;
    QPushButton* cmdSalir;
};

// Runs the list's first query and prepares the list; true when it returned rows.  The
// caller then clears AyudaAceptada, shows the list with MostrarPantallaAyuda()
// and reads ValorAyuda when AyudaAceptada is true.  A refused query passes its Fallo,
// for the caller to say, and prepares nothing.
[[nodiscard]] bool MostrarAyuda(const QString& tabla, const QString& campos,
                                const QString& condicion, const QString& columna1,
                                const QString& columna2, const QString& columna3,
                                const QString& columna4, qint16 columnaInicial);
// Shows the list prepared by MostrarAyuda modally, and releases it.
void MostrarPantallaAyuda();
