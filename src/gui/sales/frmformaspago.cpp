/*
 * Lets the user split a note's total over payment methods and edit those lines before handing them
 * back through pagos(). The constructor builds one page of fields per offered method with panelDe,
 * which appends each field to campos_ in page order; the field handlers reach their field by its
 * index there. Choosing a method switches the page and offers the amount still to cover,
 * agregarLinea checks the entry and appends it to pagos_, tomarLinea and quitarLinea take lines
 * out, and mostrarLineas redraws the list and the totals from pagos_. aceptar keeps a pending
 * entry, then checks every line before accepting; reject asks before dropping changes measured
 * against originales_.
 */
#include "sales/frmformaspago.h"

#include "data/parametros.h"
#include "lists/lista.h"
#include "ui/avisos.h"
#include "ui/controles.h"
#include "ui/convenciones.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace {

// A card's box: at most four digits.  What would make it longer (a whole card number
// typed or pasted) is refused, and the box says so, so that it never holds more than
// the last four digits nor keeps the first four of a number.
class DigitosTarjeta : public QValidator {
public:
    using QValidator::QValidator;
    // Empty text passes, since all_of over no characters is true and its size is 0. "1234" is
    // Acceptable; "12345" is Invalid with demasiados set; "12a" is Invalid with demasiados
    // cleared, so only an over-long run of digits gets the card warning.
    State validate(QString& texto, int&) const override {
        const bool digitos = std::all_of(texto.begin(), texto.end(),
                                         [](QChar c) { return c >= u'0' && c <= u'9'; });
        demasiados = digitos && texto.size() > 4;
        return digitos && !demasiados ? Acceptable : Invalid;
    }
    // Mutable because validate is const; rechazado reads it after the box signals inputRejected,
    // so it describes the last refusal only.
    mutable bool demasiados = false; // what was last refused was too many digits
};

// What each kind of field lets be typed at all; the rest of its check is
// ProblemaCampoPago's.
QString caracteresPermitidos(const CampoPago& campo) {
    // An empty pattern means no validator, and panelDe then caps the box with LargoMaximo instead.
    switch (campo.tipo) {
    case TipoCampoPago::Entero:
        return QStringLiteral("[0-9]{0,%1}").arg(campo.largo);
    case TipoCampoPago::Monto:
        // Room for thousands separators: a largo of 9 allows 9 + 3 = 12 characters, enough for
        // "123.456.789".
        return QStringLiteral("[0-9.]{0,%1}").arg(campo.largo + campo.largo / 3);
    case TipoCampoPago::Fecha:
        return QStringLiteral("[0-9/-]{0,10}");
    case TipoCampoPago::Rut:
        return QStringLiteral("[0-9.kK-]{0,%1}").arg(campo.largo);
    default:
        return {};
    }
}

} // namespace

QWidget* FrmFormasPago::Campo::control() const {
    // panelDe sets exactly one of caja and lista, so this is the field's single widget.
    return caja ? static_cast<QWidget*>(caja) : lista;
}

QString FrmFormasPago::Campo::valor() const {
    // Only typed text is trimmed; a list's text is taken as shown.
    return caja ? caja->text().trimmed() : lista->currentText();
}

void FrmFormasPago::Campo::poner(const QString& valor) const {
    if (caja) {
        caja->setText(valor);
        return;
    }
    // A value that is no longer one of the options is still shown as it was kept.
    if (lista->findText(valor) < 0)
        lista->addItem(valor);
    // An empty value selects the blank first item that panelDe puts in every list, which is how
    // limpiarEntrada clears a list.
    lista->setCurrentIndex(lista->findText(valor));
}

// originales_ is copied from pagos_ after the move, so hayCambios compares against the lines the
// screen opened with.
FrmFormasPago::FrmFormasPago(QWidget* padre, qint64 total, std::vector<FormaPago> formas,
                             std::vector<LineaPago> pagos, const QString& leyendaSoloLectura)
    : Pantalla(padre), total_(total), formas_(std::move(formas)), pagos_(std::move(pagos)),
      originales_(pagos_), soloLectura_(!leyendaSoloLectura.isEmpty()) {
    setObjectName(QStringLiteral("frmFormasPago"));
    setWindowTitle(QStringLiteral("Formas de pago"));

    auto* LblEstado = new QLabel(leyendaSoloLectura, this);
    LblEstado->setObjectName(QStringLiteral("LblEstado"));
    QFont negrita = LblEstado->font();
    negrita.setBold(true);
    LblEstado->setFont(negrita);
    ColorDeTexto(LblEstado, ColorAviso);
    LblEstado->setVisible(soloLectura_);

    txtTotalNota = NuevaCaja(this, "txtTotalNota", true);
    txtPagado = NuevaCaja(this, "txtPagado", true);
    txtPorCubrir = NuevaCaja(this, "txtPorCubrir", true);
    for (QLineEdit* c : {txtTotalNota, txtPagado, txtPorCubrir}) {
        c->setAlignment(Qt::AlignRight);
        c->setMaximumWidth(140);
        c->setFont(negrita);
    }
    auto* totales = new QHBoxLayout;
    for (const auto& [titulo, caja] : {std::pair{"Total Nota", txtTotalNota},
                                       std::pair{"Pagado", txtPagado},
                                       std::pair{"Por cubrir", txtPorCubrir}}) {
        totales->addWidget(new QLabel(QString::fromUtf8(titulo), this));
        totales->addWidget(caja);
    }
    totales->addStretch();

    // The line being entered: the method, its amount and its fields.
    auto* Frame1 = new QGroupBox(QStringLiteral("Pago"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    CbForma = new QComboBox(Frame1);
    CbForma->setObjectName(QStringLiteral("CbForma"));
    CbForma->setMinimumWidth(200);
    txtMonto = NuevaCaja(Frame1, "txtMonto");
    txtMonto->setAlignment(Qt::AlignRight);
    txtMonto->setMaximumWidth(140);
    txtMonto->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9.,]{0,18}")), txtMonto));
    SeleccionarAlEntrar(txtMonto);
    cmdOK = NuevoBoton(Frame1, "cmdOK", QStringLiteral("Ok"));
    pilaCampos_ = new QStackedWidget(Frame1);
    pilaCampos_->setObjectName(QStringLiteral("pilaCampos"));
    // Page 0 pairs with the blank item 0 of CbForma; each method below adds one combo item and one
    // page together, so combo index i shows page i, which formaCambiada relies on.
    pilaCampos_->addWidget(new QWidget(pilaCampos_)); // no method chosen: no fields
    // The methods offered: the active ones, and those a line of the note already has.
    CbForma->addItem(QString(), 0);
    // A method that is inactive but used by an existing line is still offered, so that line can be
    // shown and taken back for editing.
    for (const FormaPago& forma : formas_) {
        const bool usada = std::any_of(pagos_.begin(), pagos_.end(),
                                       [&](const LineaPago& p) { return p.forma == forma.id; });
        if (!forma.activa && !usada)
            continue;
        CbForma->addItem(forma.nombre, forma.id);
        pilaCampos_->addWidget(panelDe(forma));
    }
    auto* entrada = new QGridLayout(Frame1);
    entrada->addWidget(new QLabel(QStringLiteral("Forma de pago"), Frame1), 0, 0);
    entrada->addWidget(CbForma, 0, 1);
    entrada->addWidget(new QLabel(QStringLiteral("Monto"), Frame1), 0, 2);
    entrada->addWidget(txtMonto, 0, 3);
    entrada->addWidget(cmdOK, 0, 4);
    entrada->addWidget(pilaCampos_, 1, 0, 1, 5);
    entrada->setColumnStretch(5, 1);

    // What is wrong with the field being typed, as it is typed.
    LblAviso = new QLabel(this);
    LblAviso->setObjectName(QStringLiteral("LblAviso"));
    LblAviso->setFont(negrita);
    LblAviso->setWordWrap(true);
    ColorDeTexto(LblAviso, ColorAviso);

    LvPagos = new Lista(this);
    LvPagos->setObjectName(QStringLiteral("LvPagos"));
    LvPagos->setLineas(true);
    LvPagos->setFilaCompleta(true);
    LvPagos->agregarColumnas({{QStringLiteral("Forma de pago"), 2200, Qt::AlignLeft, {}},
                              {QStringLiteral("Monto"), 1500, Qt::AlignRight, {}},
                              {QStringLiteral("Detalle"), 7000, Qt::AlignLeft, {}}});
    // The detail takes what the screen's width leaves.
    LvPagos->horizontalHeader()->setStretchLastSection(true);

    cmdAceptar = NuevoBoton(this, "cmdAceptar", QStringLiteral("Aceptar [F4]"));
    cmdQuitar = NuevoBoton(this, "cmdQuitar", QStringLiteral("Quitar [Supr]"));
    cmdSalir = NuevoBoton(this, "cmdSalir", QStringLiteral("Salir [F10]"));
    SinValidar(cmdSalir);
    auto* pie = new QHBoxLayout;
    for (QPushButton* b : {cmdAceptar, cmdQuitar, cmdSalir})
        pie->addWidget(b);
    pie->addStretch();

    auto* capa = new QVBoxLayout(this);
    capa->addWidget(LblEstado);
    capa->addLayout(totales);
    capa->addWidget(Frame1);
    capa->addWidget(LblAviso);
    capa->addWidget(LvPagos, 1);
    capa->addLayout(pie);

    // Tab order: the method, the amount, the chosen method's fields (the others are
    // hidden), "Ok", the lines, the buttons.
    QWidget* anterior = txtMonto;
    // campos_ is complete only after the loop above has built every page; fields on hidden pages
    // do not take focus.
    setTabOrder(CbForma, txtMonto);
    for (const Campo& campo : campos_) {
        setTabOrder(anterior, campo.control());
        anterior = campo.control();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{cmdOK, LvPagos, cmdAceptar, cmdQuitar,
                                                      cmdSalir}) {
        setTabOrder(anterior, w);
        anterior = w;
    }

    connect(CbForma, &QComboBox::currentIndexChanged, this, &FrmFormasPago::formaCambiada);
    // The amount is reformatted on leaving it, but an empty box is left empty rather than being
    // rewritten.
    ValidarAlSalir(txtMonto, [this] {
        const std::optional<qint64> monto = LeerMontoPago(txtMonto->text());
        if (!monto) {
            avisar(MontoSinDecimales);
            Mensaje(MontoSinDecimales, Icono::Critico, TituloSistema);
            return false;
        }
        if (!txtMonto->text().trimmed().isEmpty())
            txtMonto->setText(TextoMontoPago(*monto));
        return true;
    });
    connect(cmdOK, &QPushButton::clicked, this, &FrmFormasPago::agregarLinea);
    connect(LvPagos, &Lista::filaActivada, this, &FrmFormasPago::tomarLinea);
    connect(cmdQuitar, &QPushButton::clicked, this, &FrmFormasPago::quitarLinea);
    connect(cmdAceptar, &QPushButton::clicked, this, &FrmFormasPago::aceptar);
    connect(cmdSalir, &QPushButton::clicked, this, &FrmFormasPago::reject);

    // Read-only keeps only "Salir" usable, so focus goes there instead of to the method.
    if (soloLectura_) {
        for (QWidget* w : std::initializer_list<QWidget*>{Frame1, cmdAceptar, cmdQuitar})
            w->setEnabled(false);
    }
    mostrarLineas();
    PrepararFormulario(this, false);
    resize(960, 560);
    (soloLectura_ ? static_cast<QWidget*>(cmdSalir) : CbForma)->setFocus();
}

// Builds one method's page: a label (bold when required) and a widget per field, in the order of
// the method's description.
QWidget* FrmFormasPago::panelDe(const FormaPago& forma) {
    auto* panel = new QWidget(pilaCampos_);
    panel->setObjectName(QStringLiteral("panelForma_%1").arg(forma.id));
    auto* rejilla = new QGridLayout(panel);
    rejilla->setContentsMargins(0, 0, 0, 0);
    int fila = 0;
    for (const CampoPago& descripcion : forma.campos) {
        Campo campo{forma.id, descripcion, nullptr, nullptr};
        const QString sufijo = QStringLiteral("_%1_%2").arg(forma.id).arg(descripcion.id);
        // List fields get no validator or typing checks; their value is always one of the options
        // or a value set by poner.
        if (descripcion.tipo == TipoCampoPago::Lista) {
            campo.lista = new QComboBox(panel);
            campo.lista->setObjectName(QStringLiteral("cbCampo") + sufijo);
            campo.lista->addItem(QString());
            campo.lista->addItems(descripcion.opciones);
            campo.lista->setMinimumWidth(220);
        } else {
            campo.caja = new QLineEdit(panel);
            campo.caja->setObjectName(QStringLiteral("txtCampo") + sufijo);
            if (descripcion.tipo == TipoCampoPago::Tarjeta)
                campo.caja->setValidator(new DigitosTarjeta(campo.caja));
            else if (const QString permitidos = caracteresPermitidos(descripcion);
                     permitidos.isEmpty())
                LargoMaximo(campo.caja, descripcion.largo);
            else
                campo.caja->setValidator(
                    new QRegularExpressionValidator(QRegularExpression(permitidos), campo.caja));
            if (descripcion.tipo == TipoCampoPago::Fecha)
                campo.caja->setPlaceholderText(QStringLiteral("DD-MM-AAAA"));
            else if (descripcion.tipo == TipoCampoPago::Tarjeta)
                campo.caja->setPlaceholderText(QStringLiteral("últimos 4"));
            // Width in '0' characters is largo clamped to 4..30 plus 3: a largo of 2 gives 7
            // characters, a largo of 50 gives 33.
            campo.caja->setMaximumWidth(
                fontMetrics().horizontalAdvance(u'0') * (std::clamp(descripcion.largo, 4, 30) + 3));
            SeleccionarAlEntrar(campo.caja);
            // The handlers capture an index, not a reference, because later push_back calls can
            // reallocate campos_; the index is taken before the push_back below, so it is this
            // field's final position.
            const size_t indice = campos_.size();
            connect(campo.caja, &QLineEdit::inputRejected, this,
                    [this, indice] { rechazado(campos_[indice]); });
            connect(campo.caja, &QLineEdit::textEdited, this,
                    [this, indice] { revisarAlEscribir(campos_[indice]); });
            ValidarAlSalir(campo.caja, [this, indice] { return validarCampo(campos_[indice]); });
        }
        auto* etiqueta = new QLabel(descripcion.etiqueta, panel);
        QFont fuente = etiqueta->font();
        fuente.setBold(descripcion.requerido);
        etiqueta->setFont(fuente);
        rejilla->addWidget(etiqueta, fila, 0);
        rejilla->addWidget(campo.control(), fila, 1, Qt::AlignLeft);
        ++fila;
        campos_.push_back(campo);
    }
    rejilla->setColumnStretch(1, 1);
    rejilla->setRowStretch(fila, 1);
    return panel;
}

// Returns true when the key is handled here; F4 in read-only mode is swallowed without doing
// anything.
bool FrmFormasPago::teclaPrevia(QKeyEvent* evento) {
    switch (evento->key()) {
    case Qt::Key_Escape:
        TeclaFormulario(this);
        return true;
    case Qt::Key_F4:
        if (!soloLectura_)
            aceptar();
        return true;
    case Qt::Key_F10:
        cmdSalir->click();
        return true;
    case Qt::Key_Delete:
        // Delete only removes a line when the list has focus; elsewhere it stays an editing key.
        if (!LvPagos->hasFocus())
            return false;
        quitarLinea();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on a line takes it back; with no method chosen, Enter leaves the entry
        // for "Aceptar".
        if (LvPagos->hasFocus())
            return false;
        if (CbForma->hasFocus() && !formaElegida()) {
            cmdAceptar->setFocus(Qt::TabFocusReason);
            return true;
        }
        return EnterComoTab(evento, this);
    default:
        return false;
    }
}

const FormaPago* FrmFormasPago::formaElegida() const {
    // Looks the id kept as the current item's data up in formas_; the callers treat a null result
    // as no method chosen.
    return BuscarFormaPago(formas_, CbForma->currentData().toInt());
}

void FrmFormasPago::formaCambiada() {
    const FormaPago* forma = formaElegida();
    int pagina = 0;
    // Finds the page of the chosen method by matching item data; with no method the blank page 0
    // stays.
    for (int i = 1; i < CbForma->count(); ++i)
        if (forma && CbForma->itemData(i).toInt() == forma->id)
            pagina = i;
    pilaCampos_->setCurrentIndex(pagina);
    avisar({});
    // A new line is offered what is still to cover.
    const qint64 porCubrir = total_ - SumaPagos(pagos_);
    // Only an amount that reads as 0 is replaced, so a typed amount survives a change of method.
    // With a total of 10000 and lines of 6000, 4000 is offered; when nothing is left to cover
    // nothing is offered.
    if (forma && LeerMontoPago(txtMonto->text()) == 0 && porCubrir > 0)
        txtMonto->setText(TextoMontoPago(porCubrir));
}

void FrmFormasPago::avisar(const QString& texto) {
    LblAviso->setText(texto);
}

void FrmFormasPago::revisarAlEscribir(const Campo& campo) {
    const QString valor = campo.valor();
    // An empty field clears the warning while typing; required fields are checked only when the
    // line is kept.
    avisar(valor.isEmpty() ? QString() : ProblemaCampoPago(campo.descripcion, valor));
}

void FrmFormasPago::rechazado(const Campo& campo) {
    // Every refused key or paste beeps; only the card box with too many digits is also cleared and
    // warned about.
    entornoPantalla().pitido();
    // More digits than a card's last four: a whole card number is being typed.  The box
    // is emptied, so that its first four digits are not kept as if they were the last.
    if (const auto* tarjeta = dynamic_cast<const DigitosTarjeta*>(campo.caja->validator());
        tarjeta && tarjeta->demasiados) {
        campo.caja->clear();
        avisar(campo.descripcion.etiqueta.toUpper() +
               QStringLiteral(": SOLO LOS ULTIMOS 4 DIGITOS DE LA TARJETA, NUNCA EL NUMERO "
                              "COMPLETO !!!"));
    }
}

bool FrmFormasPago::validarCampo(const Campo& campo) {
    // An empty field may be left: a required one is asked for when the line is kept.
    const QString valor = campo.valor();
    if (valor.isEmpty())
        return true;
    if (const QString problema = ProblemaCampoPago(campo.descripcion, valor);
        !problema.isEmpty()) {
        avisar(problema);
        Mensaje(problema, Icono::Critico, TituloSistema);
        return false;
    }
    // The accepted value is written back normalized by ValorCampoPago, so the box shows what the
    // line will keep.
    campo.poner(ValorCampoPago(campo.descripcion, valor));
    avisar({});
    return true;
}

bool FrmFormasPago::agregarLinea() {
    const FormaPago* forma = formaElegida();
    if (!forma) {
        Mensaje(QStringLiteral("ELIJA UNA FORMA DE PAGO !!!"), Icono::Critico, TituloSistema);
        CbForma->setFocus();
        return false;
    }
    const std::optional<qint64> monto = LeerMontoPago(txtMonto->text());
    if (!monto) {
        avisar(MontoSinDecimales);
        Mensaje(MontoSinDecimales, Icono::Critico, TituloSistema);
        txtMonto->setFocus();
        SeleccionarTexto(txtMonto);
        return false;
    }
    LineaPago linea{forma->id, *monto, {}};
    QWidget* primerProblema = nullptr;
    // Only the chosen method's fields are read; values are normalized first and empty ones are
    // left out of valores.
    for (const Campo& campo : campos_) {
        if (campo.forma != forma->id)
            continue;
        const QString valor = ValorCampoPago(campo.descripcion, campo.valor());
        if (!valor.isEmpty())
            linea.valores[campo.descripcion.id] = valor;
        if (!primerProblema && !ProblemaCampoPago(campo.descripcion, valor).isEmpty())
            primerProblema = campo.control();
    }
    // ProblemaPagoNuevo judges the line against the lines already kept and the total;
    // primerProblema only decides where the cursor goes.
    if (const QString problema = ProblemaPagoNuevo(linea, *forma, pagos_, total_);
        !problema.isEmpty()) {
        avisar(problema);
        Mensaje(problema, Icono::Critico, TituloSistema);
        // The amount when it is the problem, else the first field with one.
        QWidget* donde =
            linea.monto > 0 && primerProblema ? primerProblema : static_cast<QWidget*>(txtMonto);
        donde->setFocus();
        if (auto* caja = qobject_cast<QLineEdit*>(donde))
            SeleccionarTexto(caja);
        return false;
    }
    pagos_.push_back(std::move(linea));
    // limpiarEntrada clears the amount before resetting the method, so the resulting formaCambiada
    // offers nothing.
    limpiarEntrada();
    mostrarLineas();
    // The new line is the last row because mostrarLineas lists pagos_ in order.
    LvPagos->seleccionarFila(LvPagos->filas() - 1);
    CbForma->setFocus();
    return true;
}

void FrmFormasPago::tomarLinea(int fila) {
    if (soloLectura_ || fila < 0 || fila >= static_cast<int>(pagos_.size()))
        return;
    // A line already being entered goes to the list first, lest it be lost.
    if (formaElegida() && !agregarLinea())
        return;
    // Copied before erase, since the erase would invalidate a reference into pagos_.
    const LineaPago linea = pagos_[static_cast<size_t>(fila)];
    pagos_.erase(pagos_.begin() + fila);
    // The method is set before the amount, so the remainder offered by formaCambiada is replaced
    // by the line's own amount; fields the line has no value for are emptied.
    CbForma->setCurrentIndex(CbForma->findData(linea.forma));
    txtMonto->setText(TextoMontoPago(linea.monto));
    for (const Campo& campo : campos_)
        if (campo.forma == linea.forma) {
            const auto valor = linea.valores.find(campo.descripcion.id);
            campo.poner(valor == linea.valores.end() ? QString() : valor->second);
        }
    mostrarLineas();
    txtMonto->setFocus();
}

void FrmFormasPago::quitarLinea() {
    // Rows match pagos_ one to one, so the selected row is also the index to erase.
    const int fila = LvPagos->filaSeleccionada();
    if (soloLectura_ || fila < 0 || fila >= static_cast<int>(pagos_.size()))
        return;
    pagos_.erase(pagos_.begin() + fila);
    mostrarLineas();
    if (LvPagos->filas() > 0)
        LvPagos->seleccionarFila(std::min(fila, LvPagos->filas() - 1));
    else
        CbForma->setFocus();
}

void FrmFormasPago::limpiarEntrada() {
    // Clears the fields of every method, not only the chosen one, so no stale values wait on
    // hidden pages.
    for (const Campo& campo : campos_)
        campo.poner(QString());
    txtMonto->clear();
    CbForma->setCurrentIndex(0);
    avisar({});
}

void FrmFormasPago::mostrarLineas() {
    // Rebuilt from scratch each time, which keeps row i equal to pagos_[i] for tomarLinea and
    // quitarLinea.
    LvPagos->quitarFilas();
    for (const LineaPago& pago : pagos_) {
        const int fila = LvPagos->agregarFila(NombreFormaPago(formas_, pago.forma));
        LvPagos->setTexto(fila, 1, TextoMontoPago(pago.monto));
        LvPagos->setTexto(fila, 2, TextoCamposPago(pago, BuscarFormaPago(formas_, pago.forma)));
    }
    const qint64 pagado = SumaPagos(pagos_);
    txtTotalNota->setText(TextoMontoPago(total_));
    txtPagado->setText(TextoMontoPago(pagado));
    txtPorCubrir->setText(TextoMontoPago(total_ - pagado));
}

void FrmFormasPago::aceptar() {
    // A line being entered is part of what is kept.
    if (formaElegida() && !agregarLinea())
        return;
    // Every line is checked together against the methods and the total before the dialog accepts.
    if (const QString problema = ProblemaPagos(pagos_, formas_, total_); !problema.isEmpty()) {
        avisar(problema);
        Mensaje(problema, Icono::Critico, TituloSistema);
        CbForma->setFocus();
        return;
    }
    Pantalla::accept();
}

bool FrmFormasPago::hayCambios() const {
    // A chosen method counts as a change even with no line added. A line taken back and added
    // again moves to the end, so the order differs and this also counts.
    return pagos_ != originales_ || formaElegida() != nullptr;
}

void FrmFormasPago::reject() {
    // In read-only mode, or when nothing differs, the screen closes without asking.
    if (!soloLectura_ && hayCambios() &&
        Mensaje(QStringLiteral("LOS CAMBIOS EN LAS FORMAS DE PAGO NO SE GUARDARAN.\r¿SALIR DE "
                               "TODAS FORMAS?"),
                Icono::Pregunta, TituloSistema, Botones::SiNo) == Respuesta::No)
        return;
    Pantalla::reject();
}
