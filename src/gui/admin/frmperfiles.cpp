/*
 * Edits which menu options each profile may use, as a grid of check boxes: the options from
 * LeerOpciones are the rows and the profiles from LeerPerfiles are the columns. llenar reads both
 * lists into opciones_ and perfiles_ and builds one checkable cell per pair, so cell (f, c) stands
 * for opciones_[f] in perfiles_[c]. grabar reads the cells back, in that same order, into copies
 * of the profiles and saves them all together. nuevoPerfil adds a profile and rebuilds the grid so
 * that it shows as a new column.
 */
#include "admin/frmperfiles.h"

#include "data/acceso.h"
#include "data/parametros.h"
#include "ui/avisos.h"
#include "ui/controles.h"
#include "ui/convenciones.h"
#include "ui/fallos.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

FrmPerfiles::FrmPerfiles(QWidget* padre) : Pantalla(padre) {
    setObjectName(QStringLiteral("FrmPerfiles"));
    setWindowTitle(QStringLiteral("Perfiles y Accesos"));
    GrdAccesos = new QTableWidget(this);
    GrdAccesos->setObjectName(QStringLiteral("GrdAccesos"));
    GrdAccesos->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* cmdNuevo = NuevoBoton(this, "cmdNuevo", QStringLiteral("Nuevo Perfil"));
    auto* cmdGrabar = NuevoBoton(this, "cmdGrabar", QStringLiteral("Grabar [F4]"));
    auto* cmdRetornar = NuevoBoton(this, "cmdRetornar", QStringLiteral("Retornar"));
    auto* botones = new QHBoxLayout;
    for (QPushButton* b : {cmdNuevo, cmdGrabar, cmdRetornar})
        botones->addWidget(b);
    botones->addStretch();
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(GrdAccesos, 1);
    capa->addLayout(botones);
    resize(780, 600);
    PrepararFormulario(this, true);
    connect(cmdNuevo, &QPushButton::clicked, this, &FrmPerfiles::nuevoPerfil);
    connect(cmdGrabar, &QPushButton::clicked, this, &FrmPerfiles::grabar);
    connect(cmdRetornar, &QPushButton::clicked, this, &QDialog::reject);
    llenar();
}

void FrmPerfiles::llenar() {
    // The result of Atender is not checked: when a read fails, the grid is rebuilt from whatever
    // opciones_ and perfiles_ still hold.
    Atender([&] {
        opciones_ = LeerOpciones(ConexionLocal);
        perfiles_ = LeerPerfiles(ConexionLocal);
    });
    // clear() drops the cells and header labels, and every cell is then made anew, so no earlier
    // tick survives a reload.
    GrdAccesos->clear();
    GrdAccesos->setRowCount(static_cast<int>(opciones_.size()));
    GrdAccesos->setColumnCount(static_cast<int>(perfiles_.size()));
    QStringList filas, columnas;
    for (const OpcionMenu& o : opciones_)
        filas << o.nombre;
    for (const Perfil& p : perfiles_)
        columnas << p.nombre;
    GrdAccesos->setVerticalHeaderLabels(filas);
    GrdAccesos->setHorizontalHeaderLabels(columnas);
    for (int f = 0; f < static_cast<int>(opciones_.size()); ++f)
        for (int c = 0; c < static_cast<int>(perfiles_.size()); ++c) {
            auto* celda = new QTableWidgetItem;
            // Cells can be ticked and selected but not edited, so a cell holds only its check
            // state.
            celda->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            // A cell is ticked when the profile's set of codes contains the option's code.
            celda->setCheckState(perfiles_[static_cast<size_t>(c)].codigos.contains(
                                     opciones_[static_cast<size_t>(f)].codigo)
                                     ? Qt::Checked
                                     : Qt::Unchecked);
            GrdAccesos->setItem(f, c, celda);
        }
    GrdAccesos->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

bool FrmPerfiles::teclaPrevia(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        TeclaFormulario(this);
        return true;
    }
    if (evento->key() == Qt::Key_F4) {
        grabar();
        return true;
    }
    // Space ticks the current cell, as the grid does by itself.
    return false;
}

void FrmPerfiles::grabar() {
    // This works on a copy, so perfiles_ keeps the state as loaded until llenar reads it again.
    // Only codigos is rebuilt; the rest of each profile is sent as it was read.
    std::vector<Perfil> perfiles = perfiles_;
    for (size_t c = 0; c < perfiles.size(); ++c) {
        perfiles[c].codigos.clear();
        for (size_t f = 0; f < opciones_.size(); ++f)
            if (GrdAccesos->item(static_cast<int>(f), static_cast<int>(c))->checkState() ==
                Qt::Checked)
                perfiles[c].codigos.insert(opciones_[f].codigo);
    }
    QString problema;
    // GrabarAccesos gets every profile in one call; an empty text means the save succeeded.
    if (!Atender([&] { problema = GrabarAccesos(perfiles); }))
        return;
    if (!problema.isEmpty()) {
        Mensaje(problema, Icono::Critico, TituloSistema);
        // After a rejected save the grid is reloaded, so the ticks go back to what is stored and
        // the user's changes are lost.
        llenar();
        return;
    }
    Mensaje(QStringLiteral("LOS ACCESOS FUERON GRABADOS. RIGEN DESDE EL PROXIMO INICIO DE "
                           "SESION DE CADA USUARIO !!!"),
            Icono::Informacion, TituloSistema);
    llenar();
}

void FrmPerfiles::nuevoPerfil() {
    const std::optional<QString> nombre = entornoPantalla().entrada(
        QStringLiteral("NOMBRE DEL NUEVO PERFIL:"), TituloSistema, QString());
    // Cancelled input gives no value, and then nothing is created.
    if (!nombre)
        return;
    int id = 0;
    QString problema;
    // CrearPerfil fills id, which this screen does not use afterwards.
    if (!Atender([&] { problema = CrearPerfil(*nombre, id); }))
        return;
    if (!problema.isEmpty())
        Mensaje(problema, Icono::Critico, TituloSistema);
    // The grid is reloaded even after a failure, so it always shows what is stored.
    llenar();
}
