/*
 * Lists the system parameters and lets the chosen one's value be edited and saved. llenar reads
 * every parameter into parametros_ and rebuilds the list rows in that same order, so a row number
 * is also an index into parametros_. elegir copies the chosen parameter into the label and the
 * value box and records its row in elegido_. grabar writes that value and calls llenar again,
 * which selects the same row once more. Moving the selection, activating a row, F4, and Enter in
 * the value box all lead into these three methods.
 */
#include "admin/frmparametros.h"

#include "data/parametros.h"
#include "lists/lista.h"
#include "sales/frmopcionesimpresion.h"
#include "ui/avisos.h"
#include "ui/controles.h"
#include "ui/convenciones.h"
#include "ui/fallos.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FrmParametros::FrmParametros(QWidget* padre) : Pantalla(padre) {
    setObjectName(QStringLiteral("FrmParametros"));
    setWindowTitle(QStringLiteral("Parámetros del Sistema"));
    LvParametros = new Lista(this);
    LvParametros->setObjectName(QStringLiteral("LvParametros"));
    LvParametros->setFilaCompleta(true);
    LvParametros->setLineas(true);
    LvParametros->agregarColumnas({{QStringLiteral("N°"), 600, Qt::AlignRight, QStringLiteral("N")},
                                   {QStringLiteral("Significado"), 6200, Qt::AlignLeft, {}},
                                   {QStringLiteral("Valor"), 4200, Qt::AlignLeft, {}}});
    lblParametro = new QLabel(QStringLiteral("Elija un parámetro de la lista"), this);
    lblParametro->setObjectName(QStringLiteral("lblParametro"));
    lblParametro->setWordWrap(true);
    txtValor = NuevaCaja(this, "txtValor");
    txtValor->setMaxLength(100);
    // The value box stays disabled until elegir has taken a row, so nothing can be typed before a
    // parameter is chosen.
    txtValor->setEnabled(false);
    auto* cmdGrabar = NuevoBoton(this, "cmdGrabar", QStringLiteral("Grabar [F4]"));
    auto* cmdRetornar = NuevoBoton(this, "cmdRetornar", QStringLiteral("Retornar"));
    auto* valor = new QHBoxLayout;
    valor->addWidget(txtValor, 1);
    valor->addWidget(cmdGrabar);
    valor->addWidget(cmdRetornar);
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(LvParametros, 1);
    capa->addWidget(lblParametro);
    capa->addLayout(valor);
    resize(980, 520);
    PrepararFormulario(this, true);
    // Moving the current row by keys or mouse fills the value box at once; activating a row also
    // moves the focus into it.
    connect(LvParametros->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& actual) { elegir(actual.row()); });
    connect(LvParametros, &Lista::filaActivada, this, [this](int fila) {
        elegir(fila);
        txtValor->setFocus();
    });
    connect(cmdGrabar, &QPushButton::clicked, this, &FrmParametros::grabar);
    connect(cmdRetornar, &QPushButton::clicked, this, &QDialog::reject);
    llenar();
}

void FrmParametros::llenar() {
    // The row is remembered before the list is emptied so the same position can be selected after
    // the reload when it still exists. For example, with elegido_ at 5 and 8 rows read back, row 5
    // is selected again.
    const int antes = elegido_;
    LvParametros->quitarFilas();
    // When reading fails, the list is left empty and nothing more is done; parametros_ is only
    // replaced when the read returns.
    if (!Atender([&] { parametros_ = LeerParametrosSistema(); }))
        return;
    std::vector<FilaNueva> filas;
    for (const ParametroSistema& p : parametros_) {
        FilaNueva fila;
        // A parameter the program does not use is shown as the table has it.
        fila.textos = {QString::number(p.id),
                       p.significado.isEmpty() ? p.descripcion : p.significado, p.valor};
        filas.push_back(std::move(fila));
    }
    LvParametros->agregarFilas(std::move(filas));
    if (antes >= 0 && antes < LvParametros->filas())
        LvParametros->seleccionarFila(antes);
}

void FrmParametros::elegir(int fila) {
    // Guards against rows outside parametros_, such as the -1 that an invalid index gives.
    if (fila < 0 || fila >= static_cast<int>(parametros_.size()))
        return;
    elegido_ = fila;
    const ParametroSistema& p = parametros_[static_cast<size_t>(fila)];
    // A parameter with no meaning shows its description, marked as not used by the program.
    lblParametro->setText(QStringLiteral("Parámetro %1: %2")
                              .arg(p.id)
                              .arg(p.significado.isEmpty()
                                       ? p.descripcion + QStringLiteral(" (el programa no lo usa)")
                                       : p.significado));
    txtValor->setEnabled(true);
    txtValor->setText(p.valor);
}

bool FrmParametros::teclaPrevia(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        TeclaFormulario(this);
        return true;
    }
    // F4 saves from anywhere on the screen, but Enter saves only while the value box has the
    // focus; any other key goes to the default handling.
    if (evento->key() == Qt::Key_F4 ||
        ((evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) &&
         txtValor->hasFocus())) {
        grabar();
        return true;
    }
    return false;
}

void FrmParametros::grabar() {
    // Nothing is saved before a parameter has been chosen.
    if (elegido_ < 0)
        return;
    const int id = parametros_[static_cast<size_t>(elegido_)].id;
    // For ids 400 and 401 the typed value is ignored and the print options screen is opened
    // instead; the list is then reloaded to show what that screen kept.
    if (id == 400 || id == 401) {
        // The printer and copies are chosen where they are tried, with their checks.
        AbrirOpcionesImpresion(this, std::nullopt);
        llenar();
        return;
    }
    QString problema;
    // GrabarParametro gives an empty text on success and otherwise the message to show; when
    // Atender reports failure the method ends with no message of its own.
    if (!Atender([&] { problema = GrabarParametro(id, txtValor->text()); }))
        return;
    if (!problema.isEmpty()) {
        Mensaje(problema, Icono::Critico, TituloSistema);
        // The focus goes back to the value box so the value can be corrected and saved again.
        txtValor->setFocus();
        return;
    }
    Mensaje(QStringLiteral("EL PARAMETRO %1 FUE GRABADO !!!").arg(id), Icono::Informacion,
            TituloSistema);
    // The reload shows the stored value, and llenar selects the same row again.
    llenar();
}
