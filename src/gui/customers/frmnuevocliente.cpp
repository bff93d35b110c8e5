/*
 * Creates and edits customers of mae_clientes. Leaving txtId after typing an id runs validarId,
 * which loads that customer; Nuevo clears the screen and takes the next id from
 * SiguienteIdCliente; grabar checks the fields and writes them through GrabarCliente as a new or
 * as the loaded customer. idCargado_ holds the id that the shown data belongs to, nuevo_ says
 * whether Nuevo numbered it, and limpiar resets both. Each text box's cargado property keeps its
 * stored value, so unchanged text is saved as stored while typed text goes to upper case, and the
 * state button's tag property holds the state that is saved.
 */
#include "customers/frmnuevocliente.h"

#include "customers/clientes.h"
#include "customers/rut.h"
#include "data/acceso.h"
#include "data/parametros.h"
#include "data/sql.h"
#include "formatos/formatos.h"
#include "lists/lista.h"
#include "ui/avisos.h"
#include "ui/controles.h"
#include "ui/convenciones.h"
#include "ui/fallos.h"
#include "ui/permisos.h"

#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Clears a screen: text boxes to "" (or "0" when tagged "N"), date pickers to
// today, drop-down lists to no selection, lists emptied; controls tagged "B" keep
// what they hold.
void Limpia_Controles(QWidget* pantalla) {
    // Visits every descendant widget, including those on tabs not shown.
    for (QWidget* w : pantalla->findChildren<QWidget*>()) {
        // Compared in upper case, so tags b and n count as well.
        const QString tag = w->property("tag").toString().toUpper();
        // The text boxes inside date pickers and combo boxes belong to them.
        if (tag == u"B" || qobject_cast<QAbstractSpinBox*>(w->parentWidget()) ||
            qobject_cast<QComboBox*>(w->parentWidget()))
            continue;
        // A date picker goes to today here, not to the blank sinFecha date.
        if (auto* caja = qobject_cast<QLineEdit*>(w))
            caja->setText(tag == u"N" ? QStringLiteral("0") : QString());
        else if (auto* fecha = qobject_cast<QDateEdit*>(w))
            fecha->setDate(entorno().ahora().date());
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            combo->setCurrentIndex(-1);
        else if (auto* lista = qobject_cast<Lista*>(w))
            lista->quitarFilas();
    }
}

} // namespace

namespace {
// Indexed both by the stored cli_activo value and by the state button's tag.
const char* const estados[] = {"ELIMINADO", "ACTIVO", "BLOQUEADO"};
// The first day the birth-date picker allows. It stands for no known date, is shown blank and is
// never saved.
const QDate sinFecha(1900, 1, 1);

// What a text box holds for the save: a value loaded from the customer's row and
// left alone as it was stored, anything else in upper case.
QString textoEscrito(const QLineEdit* caja) {
    const QVariant cargado = caja->property("cargado");
    // For example, a box loaded with Calle Uno and left alone keeps Calle Uno, but once edited to
    // calle dos it gives CALLE DOS. A box with no cargado property is always upper-cased.
    return cargado.isValid() && cargado.toString() == caja->text() ? caja->text()
                                                                   : caja->text().toUpper();
}

// A numeric box: cleared to "0" by Limpia_Controles.
QLineEdit* cajaNumerica(QWidget* padre, const char* nombre) {
    QLineEdit* caja = NuevaCaja(padre, nombre);
    caja->setProperty("tag", QStringLiteral("N"));
    return caja;
}
} // namespace

frmNuevoCliente::frmNuevoCliente(QWidget* padre) : Pantalla(padre) {
    setObjectName(QStringLiteral("frmNuevoCliente"));
    setWindowTitle(QStringLiteral("Nuevo cliente"));

    txtId = NuevaCaja(this, "txtId");
    FondoBoton(txtId);
    cmdNuevo = NuevoBoton(this, "cmdNuevo", QStringLiteral("&Nuevo"));
    auto* Label16 = new QLabel(
        QStringLiteral(
            "El ID del cliente será creados temporalmente hasta ser enviados al servidor KELT"),
        this);
    Label16->setObjectName(QStringLiteral("Label16"));
    ColorDeTexto(Label16, ColorAviso);

    TabClie = new QTabWidget(this);
    TabClie->setObjectName(QStringLiteral("TabClie"));
    auto* general = new QWidget;
    auto* credito = new QWidget;
    TabClie->addTab(general, QStringLiteral("Datos generales"));
    TabClie->addTab(credito, QStringLiteral("Datos de credito y cuentas corrientes"));

    txtRut = NuevaCaja(general, "txtRut");
    txtNombre = NuevaCaja(general, "txtNombre");
    txtDireccion = NuevaCaja(general, "txtDireccion");
    txtCiudad = NuevaCaja(general, "txtCiudad");
    txtSucursal = NuevaCaja(general, "txtSucursal");
    txtGiro = NuevaCaja(general, "txtGiro");
    txtContacto = NuevaCaja(general, "txtContacto");
    txtCargo = NuevaCaja(general, "txtCargo");
    txtTelefono = NuevaCaja(general, "txtTelefono");
    txtFonoFax = NuevaCaja(general, "txtFonoFax");
    txtCelular = NuevaCaja(general, "txtCelular");
    txtMail = NuevaCaja(general, "txtMail");
    cbTipo = new QComboBox(general);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    dtFechaNacimiento = new QDateEdit(general);
    dtFechaNacimiento->setObjectName(QStringLiteral("dtFechaNacimiento"));
    dtFechaNacimiento->setCalendarPopup(true);
    dtFechaNacimiento->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    // A customer without a known date shows an empty picker: its first day.
    dtFechaNacimiento->setMinimumDate(sinFecha);
    dtFechaNacimiento->setSpecialValueText(QStringLiteral(" "));
    // Starts on today; limpiar, run at the end of the constructor, sets it to today again.
    dtFechaNacimiento->setDate(entorno().ahora().date());
    txtDescuento = cajaNumerica(general, "txtDescuento");
    txtSobrecargo = cajaNumerica(general, "txtSobrecargo");
    auto* datos = new QFormLayout(general);
    const std::pair<const char*, QWidget*> filas[] = {{"RUT", txtRut},
                                                      {"Nombre", txtNombre},
                                                      {"Dirección", txtDireccion},
                                                      {"Ciudad", txtCiudad},
                                                      {"Sucursal", txtSucursal},
                                                      {"Giro", txtGiro},
                                                      {"Contacto", txtContacto},
                                                      {"Cargo", txtCargo},
                                                      {"Telefono", txtTelefono},
                                                      {"Fono - Fax", txtFonoFax},
                                                      {"Celular", txtCelular},
                                                      {"Mail", txtMail},
                                                      {"Tipo", cbTipo},
                                                      {"F.Nacimiento", dtFechaNacimiento},
                                                      {"Descuento", txtDescuento},
                                                      {"Sobrecargo", txtSobrecargo}};
    for (const auto& [etiqueta, control] : filas) {
        auto* l = new QLabel(QString::fromUtf8(etiqueta));
        // Name, address and city are bold because grabar refuses to save without them.
        if (control == txtNombre || control == txtDireccion || control == txtCiudad) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        datos->addRow(l, control);
    }

    auto* marcoCredito = new QGroupBox(QStringLiteral("Datos del crédito"), credito);
    txtLimite = cajaNumerica(marcoCredito, "txtLimite");
    txtAcumulado = cajaNumerica(marcoCredito, "txtAcumulado");
    txtDisponible = cajaNumerica(marcoCredito, "txtDisponible");
    // The accumulated and available amounts are shown read-only; the available amount is
    // recomputed from the limit.
    for (QLineEdit* c : {txtAcumulado, txtDisponible}) {
        FondoBoton(c);
        c->setReadOnly(true);
    }
    auto* formaCredito = new QFormLayout(marcoCredito);
    formaCredito->addRow(QStringLiteral("Límite de crédito"), txtLimite);
    formaCredito->addRow(QStringLiteral("Acumulado"), txtAcumulado);
    formaCredito->addRow(QStringLiteral("Cupo disponible"), txtDisponible);
    auto* marcoPendientes = new QGroupBox(QStringLiteral("Resumen de cuentas pendientes"), credito);
    auto* LvPendientes = new Lista(marcoPendientes);
    LvPendientes->setObjectName(QStringLiteral("LvPendientes"));
    for (const char* t : {"Documento", "Número", "Fecha", "Monto", "Abono", "Saldo"})
        LvPendientes->agregarColumna(QString::fromUtf8(t), 1300);
    (new QVBoxLayout(marcoPendientes))->addWidget(LvPendientes);
    auto* capaCredito = new QVBoxLayout(credito);
    capaCredito->addWidget(marcoCredito);
    capaCredito->addWidget(marcoPendientes, 1);

    cmdEstado = NuevoBoton(this, "cmdEstado", QString());
    // The tag holds the state that is saved: 1 (ACTIVO) while the button's text is still empty.
    cmdEstado->setProperty("tag", QStringLiteral("1"));
    cmdEstado->setMinimumWidth(110);
    cmdGrabar = NuevoBoton(this, "cmdGrabar", QStringLiteral("&Grabar"));
    auto* cmdEliminar = NuevoBoton(this, "cmdEliminar", QStringLiteral("&Eliminar"));
    cmdEliminar->setEnabled(false);
    auto* cmdImprimir = NuevoBoton(this, "cmdImprimir", QStringLiteral("&Imprimir"));
    cmdImprimir->setEnabled(false);
    auto* cmdRetornar = NuevoBoton(this, "cmdRetornar", QStringLiteral("&Retornar"));
    men = new QMenu(this);
    men->setObjectName(QStringLiteral("men"));
    // Menu entry i sets state i through ponerEstado.
    for (int i = 0; i < 3; ++i) {
        QAction* a = men->addAction(QString::fromLatin1(estados[i]));
        a->setObjectName(QStringLiteral("mA(%1)").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { ponerEstado(i); });
    }

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel(QStringLiteral("Id Cliente")));
    arriba->addWidget(txtId);
    arriba->addWidget(cmdNuevo);
    arriba->addWidget(cmdEstado);
    arriba->addStretch();
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    for (QPushButton* b : {cmdGrabar, cmdEliminar, cmdImprimir, cmdRetornar})
        botones->addWidget(b);
    auto* capa = new QVBoxLayout(this);
    capa->addLayout(arriba);
    capa->addWidget(Label16);
    capa->addWidget(TabClie, 1);
    capa->addLayout(botones);
    resize(720, 640);

    QWidget* orden[] = {txtId,        txtRut,        txtNombre,   txtDireccion, txtCiudad,
                        txtSucursal,  txtGiro,       txtContacto, txtCargo,     txtTelefono,
                        txtFonoFax,   txtCelular,    txtMail,     cbTipo,       dtFechaNacimiento,
                        txtDescuento, txtSobrecargo, txtLimite};
    // Chains each control to the next, from the id down to the credit limit.
    for (size_t i = 1; i < std::size(orden); ++i)
        setTabOrder(orden[i - 1], orden[i]);

    const std::pair<QLineEdit*, const char*> numeros[] = {{txtId, "cli_id"},
                                                          {txtDescuento, "cli_descuento_venta"},
                                                          {txtSobrecargo, "cli_sobrecargo"},
                                                          {txtLimite, "cli_limite_credito"}};
    // The id and numeric boxes are limited to their mae_clientes columns, and the text boxes are
    // limited below through textos.
    for (const auto& [caja, columna] : numeros)
        LimitarAColumna(caja, QStringLiteral("mae_clientes"), QString::fromLatin1(columna));
    for (const auto& [caja, columna] : textos())
        LimitarAColumna(caja, QStringLiteral("mae_clientes"), QString::fromLatin1(columna));
    for (QLineEdit* c : {txtNombre, txtDireccion, txtCiudad, txtSucursal, txtGiro, txtContacto,
                         txtCargo, txtTelefono, txtFonoFax, txtCelular, txtMail}) {
        SeleccionarAlEntrar(c);
        // What the user typed goes to upper case; a loaded value stays as stored.
        AlSalir(c, [c] { c->setText(textoEscrito(c)); });
    }
    for (QLineEdit* c : {txtDescuento, txtSobrecargo, txtLimite}) {
        SeleccionarAlEntrar(c);
        FiltroNumerico(c);
    }
    for (QLineEdit* c : {txtDescuento, txtSobrecargo})
        ValidarAlSalir(c, [c] {
            c->setText(Formato(NumeroOCero(c->text()), u"##0.#0"));
            return true;
        });
    // A non-numeric limit becomes 0, and the available credit is then the limit less the
    // accumulated amount: a limit of 500000 with 120000 accumulated gives 380000. This check
    // always passes.
    ValidarAlSalir(txtLimite, [this] {
        if (!EsNumero(txtLimite->text()))
            txtLimite->setText(QStringLiteral("0"));
        txtDisponible->setText(
            TextoNumero(NumeroOCero(txtLimite->text()) - NumeroOCero(txtAcumulado->text())));
        return true;
    });
    // A RUT that RutValido rejects shows a message and fails the check.
    ValidarAlSalir(txtRut, [this] { return validarRut(); });
    // This check is what loads a customer when the id box is left.
    ValidarAlSalir(txtId, [this] { return validarId(); });
    // "Nuevo" and "Retornar" work while the empty id holds the focus.
    SinValidar(cmdNuevo);
    SinValidar(cmdRetornar);

    connect(cmdNuevo, &QPushButton::clicked, this, &frmNuevoCliente::nuevo);
    // The state menu opens at the pointer, and only once a RUT is present.
    connect(cmdEstado, &QPushButton::clicked, this, [this] {
        if (!txtRut->text().isEmpty())
            men->popup(QCursor::pos());
    });
    connect(cmdGrabar, &QPushButton::clicked, this, &frmNuevoCliente::grabar);
    connect(cmdRetornar, &QPushButton::clicked, this, &QDialog::reject);

    PrepararFormulario(this, true);
    // Starts empty, with nothing loaded, waiting for an id.
    limpiar();
    txtId->setFocus();
}

// Besides clearing the controls, forgets which customer is shown, so the next save needs an id
// loaded or numbered again. It also drops every cargado value, so later text goes to upper case.
// The state button is not a control that Limpia_Controles clears, so its tag stays.
void frmNuevoCliente::limpiar() {
    Limpia_Controles(this);
    idCargado_.clear();
    nuevo_ = false;
    for (const auto& [c, columna] : textos())
        c->setProperty("cargado", QVariant());
}

// Each text box paired with its mae_clientes column. The same list serves the length limits, the
// loading in validarId and the clearing of cargado values.
std::vector<std::pair<QLineEdit*, const char*>> frmNuevoCliente::textos() const {
    return {{txtRut, "cli_rut"},
            {txtNombre, "cli_nombre"},
            {txtDireccion, "cli_direccion"},
            {txtSucursal, "cli_sucursal"},
            {txtCiudad, "cli_ciudad"},
            {txtGiro, "cli_giro"},
            {txtContacto, "cli_nombre_contacto"},
            {txtCargo, "cli_cargo"},
            {txtTelefono, "cli_telefono"},
            {txtFonoFax, "cli_fax"},
            {txtCelular, "cli_celular"},
            {txtMail, "cli_mail"}};
}

bool frmNuevoCliente::teclaPrevia(QKeyEvent* evento) {
    // Enter in the birth-date picker runs ValidarSalida and moves to the discount only when it
    // returns true; the key is consumed either way. Any other key goes to EnterComoTab.
    if ((evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) &&
        dtFechaNacimiento->hasFocus()) {
        if (ValidarSalida())
            txtDescuento->setFocus();
        return true;
    }
    return EnterComoTab(evento, this);
}

void frmNuevoCliente::ponerEstado(int estado) {
    // estado must be 0, 1 or 2, because it indexes estados. Callers pass a menu index, a loaded
    // state already checked to be in that range, or 1.
    cmdEstado->setText(QString::fromLatin1(estados[estado]));
    cmdEstado->setProperty("tag", QString::number(estado));
}

bool frmNuevoCliente::validarRut() {
    if (RutValido(txtRut->text()))
        return true;
    Mensaje(QStringLiteral("RUT NO ES VALIDO !!!"), Icono::Critico, TituloPrograma());
    return false;
}

bool frmNuevoCliente::validarId() {
    // An empty id fails the check with no message.
    if (txtId->text().isEmpty())
        return false;
    // The customer on the screen (loaded, or new from "Nuevo") keeps what was typed.
    if (txtId->text() == idCargado_)
        return true;
    // The typed id is quoted and passed through TextoSql before it enters the statement.
    SentenciaSQL = QStringLiteral("SELECT * ") + QStringLiteral("FROM mae_clientes ") +
                   QStringLiteral("WHERE cli_id='") + TextoSql(txtId->text()) + u'\'';
    RecordSet rs;
    // A failed query fails the check and leaves the screen as it was.
    if (!Atender([&] { AbrirConsulta(rs, SentenciaSQL); }))
        return false;
    if (rs.cantidad() == 0) {
        Mensaje(QStringLiteral("CILENTE NO EXISTE, PARA CREAR UN NUEVO CLIENTE\rDEBE PRESIONAR EL "
                               "BOTON NUEVO !!!"),
                Icono::Informacion, TituloPrograma());
        return false;
    }
    rs.primero();
    // The state is the number at the start of cli_activo, so 2 selects BLOQUEADO. An eliminated
    // customer is warned about but still loaded, and a value outside 0 to 2 leaves the state
    // button as it was.
    const double estado = NumeroAlInicio(rs[QStringLiteral("cli_activo")].texto());
    if (estado == 0)
        Mensaje(QStringLiteral("EL CLIENTE HA SIDO ELIMINADO !!!"), Icono::Critico, TituloSistema);
    if (estado == 0 || estado == 1 || estado == 2)
        ponerEstado(static_cast<int>(estado));
    for (const auto& [c, columna] : textos()) {
        c->setText(rs[QString::fromLatin1(columna)].texto());
        // Each loaded value is remembered in its box so that textoEscrito can tell it apart from
        // an edit.
        c->setProperty("cargado", c->text());
    }
    // Everything the update writes back is loaded, so that saving an unchanged
    // customer leaves its row as it was.  The type list has no entries, so the
    // update keeps the stored type.
    const Campo nacimiento = rs[QStringLiteral("cli_fecha_nacimiento")];
    // A null date shows the blank sinFecha, which grabar then does not save.
    dtFechaNacimiento->setDate(nacimiento.esNulo() ? sinFecha : nacimiento.fecha());
    txtLimite->setText(TextoNumero(rs[QStringLiteral("cli_limite_credito")].numero()));
    // The same computation as when leaving the limit box.
    txtDisponible->setText(
        TextoNumero(NumeroOCero(txtLimite->text()) - NumeroOCero(txtAcumulado->text())));
    // Only from here does the screen belong to this id, as an existing customer.
    idCargado_ = txtId->text();
    nuevo_ = false;
    txtRut->setFocus();
    return true;
}

void frmNuevoCliente::nuevo() {
    // Clears first, so nothing from a customer shown before is saved under the new id, and starts
    // the new customer as ACTIVO.
    limpiar();
    ponerEstado(1);
    // The id and the new mark are set only if SiguienteIdCliente returns. When Atender reports a
    // failure, the screen stays cleared with no id and the focus stays where it was.
    if (!Atender([this] {
            txtId->setText(QString::number(SiguienteIdCliente()));
            idCargado_ = txtId->text();
            nuevo_ = true;
        }))
        return;
    txtRut->setFocus();
}

// Returns true only after a save, and each refusal puts the focus on the field to fix. The checks
// run in this order: permission, an id, an id matching the shown customer, a RUT, the required
// name, address and city, the RUT's validity, and ValidarSalida.
bool frmNuevoCliente::grabar() {
    if (!ExigirPermiso(Opcion::Clientes))
        return false;
    if (txtId->text().isEmpty()) {
        Mensaje(QStringLiteral("DEBE INGRESAR ID DEL CLIENTE PRESIONANDO BOTON NUEVO !!!"),
                Icono::Critico, TituloSistema);
        cmdNuevo->setFocus();
        return false;
    }
    // What the screen shows belongs to the customer loaded (or numbered by "Nuevo"): an
    // id typed over it since, wherever the focus has gone, is checked and loaded
    // instead, and nothing is written over that customer.
    if (txtId->text() != idCargado_) {
        validarId();
        txtId->setFocus();
        SeleccionarTexto(txtId);
        return false;
    }
    if (txtRut->text().isEmpty()) {
        Mensaje(QStringLiteral("DEBE INGRESAR UN RUT !!!"), Icono::Informacion, TituloSistema);
        txtRut->setFocus();
        return false;
    }
    if (txtNombre->text().isEmpty() || txtDireccion->text().isEmpty() ||
        txtCiudad->text().isEmpty()) {
        Mensaje(QStringLiteral("FALTA UN DATO REQUERIDO !!!"), Icono::Informacion, TituloSistema);
        txtNombre->setFocus();
        return false;
    }
    // The RUT's own check, also when the focus is no longer in it.
    if (!validarRut()) {
        txtRut->setFocus();
        SeleccionarTexto(txtRut);
        return false;
    }
    if (!ValidarSalida())
        return false;
    DatosCliente c;
    c.id = txtId->text();
    // The RUT is saved as typed; only the boxes read through textoEscrito follow its upper-case
    // rule.
    c.rut = txtRut->text();
    c.nombre = textoEscrito(txtNombre);
    c.direccion = textoEscrito(txtDireccion);
    c.sucursal = textoEscrito(txtSucursal);
    c.ciudad = textoEscrito(txtCiudad);
    c.contacto = textoEscrito(txtContacto);
    c.cargo = textoEscrito(txtCargo);
    c.telefono = textoEscrito(txtTelefono);
    c.fax = textoEscrito(txtFonoFax);
    c.celular = textoEscrito(txtCelular);
    c.mail = textoEscrito(txtMail);
    c.giro = textoEscrito(txtGiro);
    // 0, 1 or 2, set by ponerEstado or the default 1.
    c.estado = cmdEstado->property("tag").toString();
    // With nothing selected, the type is left unset.
    if (cbTipo->currentIndex() >= 0)
        c.tipo = cbTipo->currentData().toInt();
    // The blank sinFecha is left unset rather than saved.
    if (dtFechaNacimiento->date() != sinFecha)
        c.nacimiento = dtFechaNacimiento->date();
    c.limite = txtLimite->text();
    ClienteGrabado grabado;
    try {
        // Saved as a new customer only when Nuevo numbered it; today's date goes along with it.
        grabado = GrabarCliente(c, nuevo_ ? IdCliente::Nuevo : IdCliente::Cargado,
                                entorno().ahora().date());
    } catch (const Fallo& fallo) {
        // A thrown failure is reported through AvisarFalloRegistrado under this screen's name, and
        // nothing is cleared.
        AvisarFalloRegistrado(QStringLiteral("frmNuevoCliente"),
                              QStringLiteral("NO SE PUDO GRABAR EL CLIENTE !!!"), fallo);
        return false;
    }
    // Refused without a thrown failure: the reason comes in aviso and the screen keeps its data.
    if (!grabado.grabado) {
        Mensaje(grabado.aviso, Icono::Critico, TituloSistema);
        return false;
    }
    // Saved under another id than the one shown: the salesperson learns which.
    if (!grabado.aviso.isEmpty())
        Mensaje(grabado.aviso, Icono::Informacion, TituloSistema);
    // After a save, the state button goes back to ACTIVO with no text, the screen is cleared and
    // the first tab is shown, ready for the next id.
    cmdEstado->setProperty("tag", QStringLiteral("1"));
    cmdEstado->setText(QString());
    limpiar();
    TabClie->setCurrentIndex(0);
    txtId->setFocus();
    return true;
}
