/*
 * A dialog that lets the user attach a criterion to each field of the parametric table and shows,
 * live, the search statement those criteria produce. The constructor loads the field descriptions
 * into both the list's rows and info_, kept index-aligned so that row f of LvBuscar is described
 * by info_[f]. Selecting a row runs mostrarFila, which loads that row's stored cells into the
 * operator combo and criterion controls; aplicarOperador then shows only the controls that
 * operator needs. agregarCriterio and borrarCriterio write back to the row and call reconstruir,
 * which rebuilds the statement from every row, runs it and shows the count and time. "Buscar"
 * hands the statement out through SqlBusqueda.
 */
#include "parametric/sysbuscar.h"

#include "data/acceso.h"
#include "data/parametros.h"
#include "formatos/formatos.h"
#include "lists/lista.h"
#include "parametric/metadatos.h"
#include "ui/avisos.h"
#include "ui/combos.h"
#include "ui/controles.h"
#include "ui/convenciones.h"
#include "ui/fallos.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

namespace {
// Columns of the field list.
enum { cNombre, cOperador, cCriterio1, cCriterio2, cNombreCampo, cTipoDato, cSigno };

// Rows with a criterion show the style's apply icon, and the other rows show its file icon.
QIcon icono(bool conCriterio) {
    return QApplication::style()->standardIcon(conCriterio ? QStyle::SP_DialogApplyButton
                                                           : QStyle::SP_FileIcon);
}

// Creates a child of padre carrying the given object name.
template <typename T> T* control(QWidget* padre, const char* nombre) {
    auto* c = new T(padre);
    c->setObjectName(QString::fromLatin1(nombre));
    return c;
}
} // namespace

// Builds the layout, fills the field list, then connects the signals. mostrarFila and reconstruir
// run last, so the controls reflect the first row and the statement is already run once when the
// screen opens.
SysBuscar::SysBuscar(const QString& campos, const QString& tablas, const QString& relaciones,
                     QWidget* padre)
    : Pantalla(padre), campos_(campos), tablas_(tablas), relaciones_(relaciones) {
    setObjectName(QStringLiteral("SysBuscar"));

    auto* Frame1 = new QGroupBox(QStringLiteral("Campos para busqueda"), this);
    LvBuscar = control<Lista>(Frame1, "LvBuscar");
    LvBuscar->setLineas(true);
    // The column order must match the enum above, because cells are read and written by those
    // indices.
    const std::pair<const char*, int> columnas[] = {
        {"Nombre", 2600},       {"Operador", 1000}, {"Criterio1", 1800}, {"Criterio2", 1800},
        {"Nombre Campo", 2800}, {"Tipo Dato", 900}, {"Signo", 900}};
    for (const auto& [titulo, ancho] : columnas)
        LvBuscar->agregarColumna(QString::fromLatin1(titulo), ancho);
    (new QVBoxLayout(Frame1))->addWidget(LvBuscar);

    auto* Frame2 = new QGroupBox(QStringLiteral("Criterio de busqueda"), this);
    auto* Label1 = new QLabel(QStringLiteral("Operador lógico"), Frame2);
    CbOperador = control<QComboBox>(Frame2, "CbOperador");
    LblCriterio1 = new QLabel(QStringLiteral("Criterio 1"), Frame2);
    LblCriterio1->setObjectName(QStringLiteral("LblCriterio1"));
    LblCriterio2 = new QLabel(QStringLiteral("Criterio 2"), Frame2);
    LblCriterio2->setObjectName(QStringLiteral("LblCriterio2"));
    txtCriterio1 = control<QLineEdit>(Frame2, "txtCriterio1");
    txtCriterio2 = control<QLineEdit>(Frame2, "txtCriterio2");
    CbCriterio1 = control<QComboBox>(Frame2, "CbCriterio1");
    DtCriterio1 = control<QDateEdit>(Frame2, "DtCriterio1");
    DTCriterio2 = control<QDateEdit>(Frame2, "DTCriterio2");
    for (QDateEdit* d : {DtCriterio1, DTCriterio2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    }
    auto* cmdAddCriterio = new QPushButton(QStringLiteral("Agregar"), Frame2);
    cmdAddCriterio->setObjectName(QStringLiteral("cmdAddCriterio"));
    auto* cmdDelCriterio = new QPushButton(QStringLiteral("Borrar"), Frame2);
    cmdDelCriterio->setObjectName(QStringLiteral("cmdDelCriterio"));
    auto* criterio = new QGridLayout(Frame2);
    criterio->addWidget(Label1, 0, 0);
    criterio->addWidget(CbOperador, 0, 1);
    criterio->addWidget(LblCriterio1, 1, 0);
    criterio->addWidget(txtCriterio1, 1, 1);
    // The three first-criterion controls share one grid cell; aplicarOperador shows at most one of
    // them at a time.
    criterio->addWidget(CbCriterio1, 1, 1);
    criterio->addWidget(DtCriterio1, 1, 1);
    criterio->addWidget(LblCriterio2, 2, 0);
    criterio->addWidget(txtCriterio2, 2, 1);
    criterio->addWidget(DTCriterio2, 2, 1);
    criterio->addWidget(cmdAddCriterio, 3, 0);
    criterio->addWidget(cmdDelCriterio, 3, 1, Qt::AlignLeft);
    criterio->setColumnStretch(1, 1);

    auto* Frame3 = new QGroupBox(QStringLiteral("Consulta automática"), this);
    txtConsulta = control<QPlainTextEdit>(Frame3, "txtConsulta");
    // Read-only: only reconstruir writes the statement, and "Buscar" takes it as shown.
    txtConsulta->setReadOnly(true);
    txtConsulta->setMaximumHeight(70);
    txtDevuelto = control<QLineEdit>(Frame3, "txtDevuelto");
    txtTiempo = control<QLineEdit>(Frame3, "txtTiempo");
    for (QLineEdit* c : {txtDevuelto, txtTiempo}) {
        c->setReadOnly(true);
        c->setAlignment(Qt::AlignRight);
        c->setMaximumWidth(140);
    }
    auto* resultados = new QGridLayout(Frame3);
    resultados->addWidget(txtConsulta, 0, 0, 1, 2);
    resultados->addWidget(new QLabel(QStringLiteral("Registros devueltos por la busqueda"), Frame3),
                          1, 0);
    resultados->addWidget(txtDevuelto, 1, 1);
    resultados->addWidget(
        new QLabel(QStringLiteral("Tiempo estimado de respuesta desde el servidor"), Frame3), 2, 0);
    resultados->addWidget(txtTiempo, 2, 1);

    auto* cmdBuscar = new QPushButton(QStringLiteral("Buscar"), this);
    cmdBuscar->setObjectName(QStringLiteral("cmdBuscar"));
    auto* cmdRetornar = new QPushButton(QStringLiteral("Retornar"), this);
    cmdRetornar->setObjectName(QStringLiteral("cmdRetornar"));
    SinValidar(cmdRetornar);
    for (QPushButton* b : {cmdAddCriterio, cmdDelCriterio, cmdBuscar, cmdRetornar})
        b->setAutoDefault(false);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdBuscar);
    botones->addWidget(cmdRetornar);
    auto* derecha = new QVBoxLayout;
    derecha->addWidget(Frame2);
    derecha->addWidget(Frame3);
    auto* centro = new QHBoxLayout;
    centro->addWidget(Frame1, 3);
    centro->addLayout(derecha, 2);
    auto* capa = new QVBoxLayout(this);
    capa->addLayout(centro, 1);
    capa->addLayout(botones);
    resize(1150, 560);

    PrepararFormulario(this, true);
    txtCriterio1->clear();
    txtCriterio2->clear();
    CbCriterio1->setCurrentIndex(-1);
    // Both pickers start on the current date until mostrarFila finds a stored date in a row.
    DtCriterio1->setDate(entorno().ahora().date());
    DTCriterio2->setDate(entorno().ahora().date());
    for (QLineEdit* caja : {txtCriterio1, txtCriterio2}) {
        SeleccionarAlEntrar(caja);
        // Each box is validated on leaving through validarValor, which lets hidden boxes pass.
        ValidarAlSalir(caja, [this, caja] { return validarValor(caja); });
    }

    // Reads the field descriptions of the table IdTablaParametrica. The positions in this SELECT
    // are what t(n) indexes below: 0 table, 1 field, 2 title, 3 type, 4 control, 5 length, and 6
    // to 11 the combo settings and how the field is saved.
    SentenciaSQL =
        QStringLiteral("SELECT tpa_tabla_origen,tpm_nombre_campo,tpm_titulo_campo,tpm_tipo_dato,"
                       "tpm_tipo_control,tpm_longitud_control,") +
        QStringLiteral("tpm_indice_combo,tpm_cadena_combo,tpm_tabla_combo,tpm_filtro_combo,"
                       "tpm_orden_combo,tpm_graba_del_control ") +
        QStringLiteral("FROM sys_tabla_parametrica_mov a,sys_tabla_parametrica b ") +
        QStringLiteral("WHERE a.tpa_id=") + QString::number(IdTablaParametrica) +
        QStringLiteral(" and a.tpa_id=b.tpa_id");
    RecordSet rs;
    // Rows are added only when Atender reports that the query ran; otherwise the list stays empty
    // and the screen still opens.
    if (Atender([&] { AbrirConsulta(rs, SentenciaSQL); })) {
        for (qsizetype f = 0; f < rs.cantidad(); ++f) {
            auto t = [&](int c) { return rs.campo(f, c).texto(); };
            const int n = LvBuscar->agregarFila(t(2));
            LvBuscar->setIcono(n, icono(false));
            // Operator "0" marks a row without a criterion.
            LvBuscar->setTexto(n, cOperador, QStringLiteral("0"));
            // Qualified as table.column, the form that aplicarOperador splits to limit the
            // criterion boxes.
            LvBuscar->setTexto(n, cNombreCampo, t(0) + u'.' + t(1));
            // info_ gets one entry per row, in row order, so a row index also indexes info_.
            info_.push_back({t(1), t(3), t(4), t(6), t(7), t(8), t(9), t(10), t(11),
                             static_cast<int>(NumeroOCero(t(5)))});
        }
    }
    // Selecting row 0 lets the mostrarFila call at the end show a field.
    if (LvBuscar->filas() > 0)
        LvBuscar->seleccionarFila(0);

    // Both clicks and keyboard moves of the current row refresh the controls. A click on the row
    // that is already current refreshes them too.
    connect(LvBuscar, &QAbstractItemView::clicked, this, &SysBuscar::mostrarFila);
    connect(LvBuscar->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &SysBuscar::mostrarFila);
    connect(CbOperador, &QComboBox::currentIndexChanged, this, &SysBuscar::aplicarOperador);
    connect(cmdAddCriterio, &QPushButton::clicked, this, &SysBuscar::agregarCriterio);
    connect(cmdDelCriterio, &QPushButton::clicked, this, &SysBuscar::borrarCriterio);
    // Hands the statement as shown through the globals SqlBusqueda and BusquedaActiva, then closes
    // with accept.
    connect(cmdBuscar, &QPushButton::clicked, this, [this] {
        SqlBusqueda = txtConsulta->toPlainText();
        BusquedaActiva = true;
        accept();
    });
    connect(cmdRetornar, &QPushButton::clicked, this, &QDialog::reject);
    mostrarFila();
    reconstruir();
}

// Escape is consumed and passed to TeclaFormulario; any other key goes to EnterComoTab, whose
// result is returned.
bool SysBuscar::teclaPrevia(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        TeclaFormulario(this);
        return true;
    }
    return EnterComoTab(evento, this);
}

int SysBuscar::fila() const {
    return LvBuscar->filaSeleccionada();
}

// Null when no row is selected or the row has no info_ entry. Every handler checks for this before
// using a field.
const SysBuscar::InfoCampo* SysBuscar::campoActual() const {
    const int f = fila();
    return f >= 0 && f < static_cast<int>(info_.size()) ? &info_[static_cast<size_t>(f)] : nullptr;
}

// Rebuilds the operator list for the field's control type, reloads the criterion controls from the
// row's cells, and reselects the stored operator. The blocker silences CbOperador until the method
// ends, so clearing, refilling and reselecting trigger nothing, and aplicarOperador runs once at
// the end.
void SysBuscar::mostrarFila() {
    const InfoCampo* campo = campoActual();
    if (!campo)
        return;
    const int f = fila();
    const QSignalBlocker bloqueo(CbOperador);
    CbOperador->clear();
    CbOperador->addItems(OperadoresPara(campo->control));
    const QString c1 = LvBuscar->texto(f, cCriterio1), c2 = LvBuscar->texto(f, cCriterio2);
    // Combo fields reload their items from the field's combo settings each time the row is shown;
    // an empty filter becomes "1=1".
    if (campo->control.toUpper() == u"COMBOBOX") {
        Atender([&] {
            LlenarCombo(campo->indiceCombo, campo->cadenaCombo, campo->tablaCombo, CbCriterio1,
                        campo->filtro.trimmed().isEmpty() ? QStringLiteral("1=1") : campo->filtro,
                        -1, campo->orden, QString());
        });
        // With graba "INDICE", the stored criterion is the item's number and is selected by value.
        // Otherwise it is the shown text and is found by text; if the text is absent, findText
        // gives -1 and nothing is selected.
        if (campo->graba.toUpper() == u"INDICE")
            SeleccionarEnCombo(CbCriterio1, static_cast<qint32>(NumeroOCero(c1)));
        else
            CbCriterio1->setCurrentIndex(CbCriterio1->findText(c1));
    }
    // Every control gets the stored values even when hidden, so whichever control the operator
    // shows already holds the row's criterion.
    txtCriterio1->setText(c1);
    txtCriterio2->setText(c2);
    // A stored text that does not read as a date leaves the picker on its previous date.
    if (const auto d = LeerFecha(c1))
        DtCriterio1->setDate(d->date());
    if (const auto d = LeerFecha(c2))
        DTCriterio2->setDate(d->date());
    // Numeric fields restrict both boxes to numbers and right-align them.
    const bool numero = campo->tipo == u"N";
    for (QLineEdit* caja : {txtCriterio1, txtCriterio2}) {
        FiltroNumerico(caja, numero);
        caja->setAlignment(numero ? Qt::AlignRight : Qt::AlignLeft);
    }
    // The operator is stored as the combo index, so "0" selects the first entry, which hides every
    // criterion control.
    CbOperador->setCurrentIndex(static_cast<int>(NumeroOCero(LvBuscar->texto(f, cOperador))));
    aplicarOperador();
}

// Hides all criterion controls, then shows only what the selected operator and the field's control
// type need. Index 0 or no selection shows nothing. Operator 7 shows two boxes for TEXT and two
// date pickers for any other control type. Any other operator shows one box, combo or date picker.
void SysBuscar::aplicarOperador() {
    const InfoCampo* campo = campoActual();
    const QString control = campo ? campo->control.toUpper() : QString();
    // A criterion takes no more than its column holds ("table.column").
    const QStringList nombre =
        campo ? LvBuscar->texto(fila(), cNombreCampo).split(u'.') : QStringList();
    for (QLineEdit* caja : {txtCriterio1, txtCriterio2})
        LimitarAColumna(caja, nombre.value(0), nombre.value(1));
    const int operador = CbOperador->currentIndex();
    for (QWidget* w :
         std::initializer_list<QWidget*>{LblCriterio1, LblCriterio2, txtCriterio1, txtCriterio2,
                                         CbCriterio1, DtCriterio1, DTCriterio2})
        w->setVisible(false);
    if (operador <= 0)
        return;
    LblCriterio1->setVisible(true);
    if (operador == 7) {
        LblCriterio2->setVisible(true);
        const bool texto = control == u"TEXT";
        txtCriterio1->setVisible(texto);
        txtCriterio2->setVisible(texto);
        DtCriterio1->setVisible(!texto);
        DTCriterio2->setVisible(!texto);
        return;
    }
    txtCriterio1->setVisible(control == u"TEXT");
    CbCriterio1->setVisible(control == u"COMBOBOX");
    // Any control type other than TEXT and COMBOBOX gets the date picker.
    DtCriterio1->setVisible(control != u"TEXT" && control != u"COMBOBOX");
}

// Runs as a box loses focus; hidden boxes, or having no field selected, pass. In a numeric field a
// value NumeroOCero reads as 0 is refused and reset to "0"; other values are rewritten with
// "#,##0.#0". Text criteria must be non-empty and are upper-cased.
bool SysBuscar::validarValor(QLineEdit* caja) {
    const InfoCampo* campo = campoActual();
    if (!campo || !caja->isVisible())
        return true;
    auto refusar = [&] {
        Mensaje(QStringLiteral("DEBE INGRESAR UN CRITERIO !!!"), Icono::Critico, TituloSistema);
        return false;
    };
    if (campo->tipo == u"N") {
        const double valor = NumeroOCero(caja->text());
        if (valor == 0) {
            caja->setText(QStringLiteral("0"));
            return refusar();
        }
        caja->setText(Formato(valor, u"#,##0.#0"));
        return true;
    }
    if (caja->text().isEmpty())
        return refusar();
    caja->setText(caja->text().toUpper());
    return true;
}

// Writes to the selected row only after every check passes: a field, an operator above 0,
// ValidarSalida, non-empty visible boxes and a chosen combo item. Criterio2 is cleared first, so a
// row moving from operator 7 to a one-value operator loses its old second value.
void SysBuscar::agregarCriterio() {
    const InfoCampo* campo = campoActual();
    const int operador = CbOperador->currentIndex();
    if (!campo || operador <= 0 || !ValidarSalida())
        return;
    for (QLineEdit* caja : {txtCriterio1, txtCriterio2})
        if (caja->isVisible() && caja->text().isEmpty())
            return;
    if (CbCriterio1->isVisible() && CbCriterio1->currentIndex() < 0)
        return;
    const int f = fila();
    LvBuscar->setTexto(f, cOperador, QString::number(operador));
    // The row keeps both the operator index and its sign, and reconstruir hands both to
    // ConstruirBusqueda.
    LvBuscar->setTexto(f, cSigno, SignoOperador(operador));
    LvBuscar->setTexto(f, cCriterio2, QString());
    if (txtCriterio1->isVisible()) {
        LvBuscar->setTexto(f, cCriterio1, txtCriterio1->text());
        if (operador == 7)
            LvBuscar->setTexto(f, cCriterio2, txtCriterio2->text());
        // The type column records the field's type for text boxes. Below, it records "N" or "T"
        // for combos depending on whether the index or the text is saved, and "F" for dates.
        LvBuscar->setTexto(f, cTipoDato, campo->tipo);
    } else if (CbCriterio1->isVisible()) {
        const bool indice = campo->graba.toUpper() == u"INDICE";
        LvBuscar->setTexto(f, cCriterio1,
                           indice ? QString::number(CbCriterio1->currentData().toInt())
                                  : CbCriterio1->currentText());
        LvBuscar->setTexto(f, cTipoDato, indice ? QStringLiteral("N") : QStringLiteral("T"));
    } else {
        // Dates are stored in the row as DD-MM-YYYY, the same day-month-year order the pickers
        // display.
        LvBuscar->setTexto(f, cCriterio1, Formato(DtCriterio1->date(), u"DD-MM-YYYY"));
        if (operador == 7)
            LvBuscar->setTexto(f, cCriterio2, Formato(DTCriterio2->date(), u"DD-MM-YYYY"));
        LvBuscar->setTexto(f, cTipoDato, QStringLiteral("F"));
    }
    LvBuscar->setIcono(f, icono(true));
    reconstruir();
}

// Returns the row to the no-criterion state the constructor gives it (operator "0", empty cells,
// plain icon). It also moves the operator combo back to its first entry.
void SysBuscar::borrarCriterio() {
    const int f = fila();
    if (f < 0)
        return;
    LvBuscar->setIcono(f, icono(false));
    LvBuscar->setTexto(f, cOperador, QStringLiteral("0"));
    for (int c : {cCriterio1, cCriterio2, cTipoDato, cSigno})
        LvBuscar->setTexto(f, c, QString());
    CbOperador->setCurrentIndex(0);
    reconstruir();
}

// Collects one Criterio per row, including rows with operator 0, and lets ConstruirBusqueda decide
// which ones count. The statement is then run into RecordsetGeneral. The count shows 0 on a
// failure or when no rows come back, and the time shown covers the query whether or not it
// succeeded.
void SysBuscar::reconstruir() {
    std::vector<Criterio> criterios;
    for (int f = 0; f < LvBuscar->filas(); ++f)
        criterios.push_back({LvBuscar->texto(f, cNombreCampo),
                             static_cast<int>(NumeroOCero(LvBuscar->texto(f, cOperador))),
                             LvBuscar->texto(f, cSigno), LvBuscar->texto(f, cCriterio1),
                             LvBuscar->texto(f, cCriterio2), LvBuscar->texto(f, cTipoDato)});
    txtConsulta->setPlainText(ConstruirBusqueda(campos_, tablas_, relaciones_, criterios));
    QElapsedTimer reloj;
    reloj.start();
    txtDevuelto->setText(QStringLiteral("0"));
    if (Atender([this] { AbrirConsulta(RecordsetGeneral, txtConsulta->toPlainText()); }) &&
        RecordsetGeneral.cantidad() > 0)
        txtDevuelto->setText(
            Formato(static_cast<double>(RecordsetGeneral.cantidad()), u"#,##0.##0"));
    // Nanoseconds divided by 1e9 give seconds; for example, 1,250,000,000 ns is 1.25 seconds
    // before formatting.
    txtTiempo->setText(Formato(static_cast<double>(reloj.nsecsElapsed()) / 1e9, u"#,##0.##0"));
}
