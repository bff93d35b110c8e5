/*
 * Shows the records of one parametric table in a checkable list and runs the actions on the
 * checked rows. The constructor builds the widgets and then calls abrir. abrir reads the table's
 * row from sys_tabla_parametrica for IdTablaParametrica and sets which buttons are enabled. It
 * then describes the grid from the fields marked for the visor and fills it. Tables marked
 * automatic create and edit records through SysNuevo, with a condition built from the row's texts.
 * Other tables use the callbacks that FormularioDe returns for the table. The shared SentenciaSQL,
 * RecordsetGeneral, BusquedaActiva and ModoNuevo carry state between these steps, and each editing
 * action refills the grid afterwards.
 */
#include "parametric/sysvisor.h"

#include "data/acceso.h"
#include "data/parametros.h"
#include "formatos/formatos.h"
#include "lists/exportar.h"
#include "lists/lista.h"
#include "lists/rutinas.h"
#include "parametric/formularios.h"
#include "parametric/metadatos.h"
#include "parametric/sysbuscar.h"
#include "parametric/sysnuevo.h"
#include "platform/tramos.h"
#include "ui/avisos.h"
#include "ui/controles.h"
#include "ui/convenciones.h"
#include "ui/fallos.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Used as the object name and as the source named when a Fallo is reported.
const QString pantalla = QStringLiteral("SysVisor");

} // namespace

SysVisor::SysVisor(QWidget* padre) : Pantalla(padre) {
    setObjectName(pantalla);

    auto* Frame1 = new QGroupBox(QStringLiteral("Criterio de Orden/Busqueda"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // Its text becomes the title of the last clicked column, and its "tag" property holds that
    // column plus one. The tag is empty until a column is clicked, so a search does nothing before
    // then.
    lblBuscarPor = new QLabel(QStringLiteral("Nombre"), Frame1);
    lblBuscarPor->setObjectName(QStringLiteral("lblBuscarPor"));
    lblBuscarPor->setMinimumWidth(140);
    txtBuscar = new QLineEdit(Frame1);
    txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    auto* cmdBusqueda = NuevoBoton(Frame1, "cmdBusqueda", QStringLiteral("Buscar"));
    auto* filtro = new QHBoxLayout(Frame1);
    filtro->addWidget(lblBuscarPor);
    filtro->addWidget(txtBuscar, 1);
    filtro->addWidget(cmdBusqueda);

    Chk = new QCheckBox(this);
    Chk->setObjectName(QStringLiteral("Chk"));
    Chk->setToolTip(QStringLiteral("Marcar o desmarcar todas las filas"));
    // Actions work on the checked rows, not on the selected ones.
    LvGrilla = new Lista(this);
    LvGrilla->setObjectName(QStringLiteral("LvGrilla"));
    LvGrilla->setCasillas(true);
    LvGrilla->setLineas(true);

    cmdFicha = NuevoBoton(this, "cmdFicha", QStringLiteral("Ver Ficha"));
    cmdNuevo = NuevoBoton(this, "cmdNuevo", QStringLiteral("Nuevo"));
    auto* cmdBuscar = NuevoBoton(this, "cmdBuscar", QStringLiteral("Buscar"));
    auto* cmdActualizar = NuevoBoton(this, "cmdActualizar", QStringLiteral("Actualizar"));
    cmdEliminar = NuevoBoton(this, "cmdEliminar", QStringLiteral("Eliminar"));
    auto* cmdExportar = NuevoBoton(this, "cmdExportar", QStringLiteral("Exportar"));
    cmdImprimir = NuevoBoton(this, "cmdImprimir", QStringLiteral("Imprimir"));
    cmdOpcionesImpresion =
        NuevoBoton(this, "cmdOpcionesImpresion", QStringLiteral("Opciones Impresión [F8]"));
    auto* cmdRetornar = NuevoBoton(this, "cmdRetornar", QStringLiteral("Retornar"));
    auto* Label1 = new QLabel(QStringLiteral("TOTAL"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtTotal = new QLineEdit(this);
    txtTotal->setObjectName(QStringLiteral("txtTotal"));
    txtTotal->setReadOnly(true);
    txtTotal->setAlignment(Qt::AlignRight);
    txtTotal->setFocusPolicy(Qt::NoFocus);
    txtTotal->setMaximumWidth(160);
    // Sized for a ten-digit total written with thousands separators.
    AnchoParaCifra(txtTotal, QStringLiteral("9.999.999.999"));

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(Chk);
    arriba->addWidget(Frame1, 1);
    auto* botones = new QHBoxLayout;
    for (QPushButton* b : {cmdFicha, cmdNuevo, cmdBuscar, cmdActualizar, cmdEliminar, cmdExportar,
                           cmdImprimir, cmdOpcionesImpresion, cmdRetornar})
        botones->addWidget(b);
    botones->addStretch();
    botones->addWidget(Label1);
    botones->addWidget(txtTotal);
    auto* capa = new QVBoxLayout(this);
    capa->addLayout(arriba);
    capa->addWidget(LvGrilla, 1);
    capa->addLayout(botones);
    resize(1100, 640);

    connect(LvGrilla, &Lista::columnaPulsada, this, &SysVisor::columnaPulsada);
    connect(cmdBusqueda, &QPushButton::clicked, this, &SysVisor::buscarEnGrilla);
    // The box's state also decides whether the rows added by a later refill start checked.
    connect(Chk, &QCheckBox::clicked, this,
            [this](bool marcado) { LvGrilla->marcarTodas(marcado); });
    connect(cmdFicha, &QPushButton::clicked, this, &SysVisor::verFicha);
    connect(cmdNuevo, &QPushButton::clicked, this, &SysVisor::nuevo);
    connect(cmdBuscar, &QPushButton::clicked, this, &SysVisor::buscar);
    connect(cmdActualizar, &QPushButton::clicked, this, &SysVisor::llenarGrilla);
    connect(cmdEliminar, &QPushButton::clicked, this, &SysVisor::eliminar);
    connect(cmdExportar, &QPushButton::clicked, this, &SysVisor::exportar);
    // Printing and print options share alMarcadas, told apart by a pointer to a FormularioTabla
    // member.
    connect(cmdImprimir, &QPushButton::clicked, this,
            [this] { alMarcadas(&FormularioTabla::imprimir); });
    connect(cmdOpcionesImpresion, &QPushButton::clicked, this,
            [this] { alMarcadas(&FormularioTabla::opcionesImpresion); });
    connect(cmdRetornar, &QPushButton::clicked, this, &QDialog::accept);
    connect(txtBuscar, &QLineEdit::editingFinished, this,
            [this] { txtBuscar->setText(txtBuscar->text().toUpper()); });

    PrepararFormulario(this, true);
    // Must run after every button exists, because habilitarFormulario enables and disables them.
    abrir();
}

// F8 is consumed even when the options button is disabled, so the key goes no further. Keys other
// than Escape and F8 are left to EnterComoTab.
bool SysVisor::teclaPrevia(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        TeclaFormulario(this);
        return true;
    }
    if (evento->key() == Qt::Key_F8) {
        if (cmdOpcionesImpresion->isEnabled())
            cmdOpcionesImpresion->click();
        return true;
    }
    return EnterComoTab(evento, this);
}

void SysVisor::abrir() {
    // Resetting before the query means a failed or empty read leaves the table non-automatic. The
    // first habilitarFormulario call then shows the buttons for that reset state.
    IdAutoincremento = 0;
    automatico_ = false;
    habilitarFormulario();
    try {
        SentenciaSQL =
            QStringLiteral("SELECT tpa_titulo,tpa_tabla_origen,tpa_where_visor,tpa_order_visor,"
                           "tpa_automatico,tpa_formulario,tpa_id_autoincremento ") +
            QStringLiteral("FROM sys_tabla_parametrica ") + QStringLiteral("WHERE tpa_id=") +
            QString::number(IdTablaParametrica);
        AbrirConsulta(RecordsetGeneral, SentenciaSQL);
        if (RecordsetGeneral.cantidad() > 0) {
            RecordsetGeneral.primero();
            const RecordSet& rs = RecordsetGeneral;
            tabla_ = rs[QStringLiteral("tpa_tabla_origen")].texto();
            titulo_ = rs[QStringLiteral("tpa_titulo")].texto();
            dondeVisor_ = rs[QStringLiteral("tpa_where_visor")].texto();
            ordenVisor_ = rs[QStringLiteral("tpa_order_visor")].texto();
            // Only the exact text SI makes the table automatic.
            automatico_ = rs[QStringLiteral("tpa_automatico")].texto() == u"SI";
            nombreFormulario_ = rs[QStringLiteral("tpa_formulario")].texto();
            IdAutoincremento =
                static_cast<qint16>(rs[QStringLiteral("tpa_id_autoincremento")].entero());
        }
        // Set even when no row was found; the buttons are then recomputed from the values just
        // read.
        setWindowTitle(QStringLiteral("Visualizador de ") + titulo_);
        habilitarFormulario();
        construirGrilla();
    } catch (const Fallo& fallo) {
        setWindowTitle(QStringLiteral("Visualizador de ") + titulo_);
        ReportarFallo(pantalla, fallo);
        return;
    }
    llenarGrilla();
}

// The table's own screens, when its subsystem registered them: without them a table
// that is not automatic has no editor, and no table's records can be annulled.
void SysVisor::habilitarFormulario() {
    // Automatic tables always get Nuevo and Ficha. Eliminar and the print buttons need the
    // matching callback to be non-empty.
    formulario_ = FormularioDe(tabla_);
    const bool propio = formulario_ != nullptr;
    cmdNuevo->setEnabled(automatico_ || (propio && formulario_->nuevo));
    cmdFicha->setEnabled(automatico_ || (propio && formulario_->verFicha));
    cmdEliminar->setEnabled(propio && formulario_->eliminar);
    cmdImprimir->setEnabled(propio && formulario_->imprimir);
    cmdOpcionesImpresion->setEnabled(propio && formulario_->opcionesImpresion);
}

void SysVisor::construirGrilla() {
    // The column order of this SELECT is the order in which the positional indices 0 to 9 below
    // fill each CampoGrilla.
    SentenciaSQL =
        QStringLiteral(
            "SELECT tpm_nombre_campo,tpm_titulo_campo,tpm_tipo_dato,tpm_cantidad_decimal,"
            "tpm_longitud_control,tpm_primary_key,") +
        QStringLiteral("tpm_graba_del_control,tpm_indice_combo,tpm_cadena_combo,tpm_tabla_combo ") +
        QStringLiteral("FROM sys_tabla_parametrica_mov ") + QStringLiteral("WHERE tpa_id=") +
        QString::number(IdTablaParametrica) +
        QStringLiteral(" and tpm_muestra_grilla_visualizacion='SI'");
    RecordSet rs;
    AbrirConsulta(rs, SentenciaSQL);
    std::vector<CampoGrilla> campos;
    for (qsizetype f = 0; f < rs.cantidad(); ++f) {
        auto texto = [&](int c) { return rs.campo(f, c).texto(); };
        // The control length goes through NumeroOCero, so a length that does not parse becomes 0.
        campos.push_back({texto(0), texto(1), texto(2), texto(3),
                          static_cast<int>(NumeroOCero(texto(4))), texto(5), texto(6), texto(7),
                          texto(8), texto(9)});
    }
    grilla_ = ConstruirGrilla(tabla_, dondeVisor_, ordenVisor_, campos);
    // With no fields to show the list keeps no columns.
    LvGrilla->quitarColumnas();
    if (campos.empty())
        return;
    std::vector<ColumnaLista> columnas;
    for (const ColumnaGrilla& c : grilla_.columnas)
        columnas.push_back(
            {c.titulo, c.ancho,
             c.derecha ? Qt::AlignRight : (c.centro ? Qt::AlignHCenter : Qt::AlignLeft), c.tag});
    LvGrilla->agregarColumnas(columnas);
}

void SysVisor::llenarGrilla() {
    try {
        LvGrilla->quitarFilas();
        SentenciaSQL = ConsultaGrilla(grilla_, BusquedaActiva, SqlBusqueda);
        AbrirConsulta(RecordsetGeneral, SentenciaSQL);
        const RecordSet& rs = RecordsetGeneral;
        const qsizetype n = rs.cantidad();
        // List column 0 is a row number, so query column c goes to list column c+1 and is
        // formatted with grilla_.columnas[c+1]. For example, a list of 5 columns with a query of 6
        // columns copies 4 data columns and drops the rest.
        const int campos = std::min<int>(rs.columnas(), LvGrilla->columnas() - 1);
        // Allocated up front, so each range given by PorTramos writes only the rows inside its own
        // range.
        std::vector<FilaNueva> filas(static_cast<size_t>(n));
        const bool marcar = Chk->isChecked();
        PorTramos(n, [&](qsizetype desde, qsizetype hasta) {
            for (qsizetype f = desde; f < hasta; ++f) {
                FilaNueva& fila = filas[static_cast<size_t>(f)];
                fila.marcada = marcar;
                fila.textos.reserve(static_cast<size_t>(campos) + 1);
                // Row numbers start at 1.
                fila.textos.push_back(QString::number(f + 1));
                for (int c = 0; c < campos; ++c)
                    fila.textos.push_back(
                        TextoCeldaGrilla(rs, f, c, grilla_.columnas[static_cast<size_t>(c) + 1]));
            }
        });
        LvGrilla->agregarFilas(std::move(filas));
    } catch (const Fallo& fallo) {
        // The search flag is cleared whether or not the query worked, so a search set in SysBuscar
        // applies to a single fill.
        BusquedaActiva = false;
        calcularTotal();
        ReportarFallo(pantalla, fallo);
        return;
    }
    BusquedaActiva = false;
    calcularTotal();
}

// Lists with fewer than seven columns show a total of 0. Each step is rounded with RedondearPar;
// for example, rows reading 100 and 250 total 350.
void SysVisor::calcularTotal() {
    // The seventh column holds the amount to total (the note total of the sales notes).
    double total = 0;
    if (LvGrilla->columnas() > 6)
        for (int f = 0; f < LvGrilla->filas(); ++f)
            total = RedondearPar(total + NumeroOCero(LvGrilla->texto(f, 6)));
    txtTotal->setText(Formato(total, u"#,##0"));
}

void SysVisor::columnaPulsada(int columna) {
    OrdenarColumna(LvGrilla, columna, this);
    lblBuscarPor->setText(LvGrilla->columna(columna).titulo);
    // Stored plus one so that the first column, 0, is not confused with an empty tag;
    // buscarEnGrilla subtracts the one again.
    lblBuscarPor->setProperty("tag", QString::number(columna + 1));
}

void SysVisor::buscarEnGrilla() {
    const QString posicion = lblBuscarPor->property("tag").toString();
    if (posicion.isEmpty())
        return;
    BuscarEnLista(LvGrilla, txtBuscar->text(), posicion.toInt() - 1);
}

// Includes the row-number column at position 0, as CondicionRegistro receives it.
std::vector<QString> SysVisor::textosFila(int fila) const {
    std::vector<QString> textos;
    for (int c = 0; c < LvGrilla->columnas(); ++c)
        textos.push_back(LvGrilla->texto(fila, c));
    return textos;
}

// The editor is modal; an empty condition makes it create a record instead of loading one.
void SysVisor::abrirEditor(const QString& condicion) {
    SysNuevo editor(tabla_, condicion, titulo_, this);
    editor.exec();
}

// Column 1, the first data column, is taken as the key of each checked row.
std::vector<QString> SysVisor::clavesMarcadas() const {
    std::vector<QString> claves;
    for (int f = 0; f < LvGrilla->filas(); ++f)
        if (LvGrilla->marcada(f))
            claves.push_back(LvGrilla->texto(f, 1));
    return claves;
}

// Opens one editor per checked row, in list order. A thrown Fallo stops the loop and skips the
// refill; otherwise the grid is refilled once, after every editor has closed.
void SysVisor::verFicha() {
    ModoNuevo = false;
    try {
        for (int f = 0; f < LvGrilla->filas(); ++f) {
            if (!LvGrilla->marcada(f))
                continue;
            if (automatico_) {
                const QString condicion = CondicionRegistro(grilla_, textosFila(f));
                // A row whose condition comes out empty is skipped.
                if (!condicion.isEmpty())
                    abrirEditor(condicion);
            } else if (formulario_ != nullptr && formulario_->verFicha) {
                formulario_->verFicha(this, LvGrilla->texto(f, 1));
            }
        }
    } catch (const Fallo& fallo) {
        ReportarFallo(pantalla, fallo);
        return;
    }
    llenarGrilla();
}

void SysVisor::nuevo() {
    ModoNuevo = true;
    try {
        if (automatico_)
            abrirEditor(QString());
        else if (formulario_ != nullptr && formulario_->nuevo)
            formulario_->nuevo(this);
    } catch (const Fallo& fallo) {
        ReportarFallo(pantalla, fallo);
        return;
    }
    llenarGrilla();
}

void SysVisor::eliminar() {
    // Does nothing at all, not even a refill, when the table has no delete callback.
    if (formulario_ == nullptr || !formulario_->eliminar)
        return;
    try {
        // A false result means nothing was deleted, so the grid is kept. A thrown Fallo is
        // reported and the grid is still refilled.
        if (!formulario_->eliminar(this, clavesMarcadas()))
            return;
    } catch (const Fallo& fallo) {
        ReportarFallo(pantalla, fallo);
    }
    llenarGrilla();
}

void SysVisor::alMarcadas(
    std::function<void(QWidget*, const std::vector<QString>&)> FormularioTabla::*accion) {
    // A missing screen or an empty callback leaves the action silent.
    if (formulario_ == nullptr || !(formulario_->*accion))
        return;
    try {
        (formulario_->*accion)(this, clavesMarcadas());
    } catch (const Fallo& fallo) {
        ReportarFallo(pantalla, fallo);
    }
}

void SysVisor::exportar() {
    try {
        const QDateTime ahora = entorno().ahora();
        // Heading, date and time line, then an empty third line.
        const QStringList titulos{QStringLiteral("INFORME DE ") + titulo_.toUpper(),
                                  QStringLiteral("FECHA INFORME: ") +
                                      Formato(ahora.date(), u"DD-MM-YYYY") + QStringLiteral(" - ") +
                                      ahora.time().toString(QStringLiteral("HH:mm")),
                                  QString()};
        ExportarLista(LvGrilla, titulos, this, false);
    } catch (const Fallo& fallo) {
        ReportarFallo(pantalla, fallo);
    }
}

void SysVisor::buscar() {
    // Cleared first, so the grid is refilled only if the flag is true once the dialog has closed.
    BusquedaActiva = false;
    {
        // Scoped so the dialog is destroyed before the grid is refilled.
        SysBuscar busqueda(grilla_.campos, grilla_.tablas, grilla_.relaciones, this);
        busqueda.setWindowTitle(QStringLiteral("Buscador ") + titulo_);
        busqueda.exec();
    }
    if (BusquedaActiva)
        llenarGrilla();
}
