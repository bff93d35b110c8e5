/*
 * Sales-note editor dialog made of a customer block, a line-entry row whose fields are checked as
 * focus leaves them, the list of lines, and a row of commands that are also bound to function
 * keys. On opening it either starts a new note or reads the note named by IdNotaVentaFicha. It
 * then keeps a snapshot of the content in guardado_ and turns read-only when the note's state no
 * longer allows changes. Lines move between the entry row and the list: agregarLinea checks a line
 * and then merges it into a row or appends it, and editarLinea takes a row back into the entry.
 * Saving, copying and printing an unsaved note all go through guardar, which checks the customer,
 * completeness and payments before handing a NotaVenta to GrabarNotaVenta. State is shared with
 * other screens through globals such as IdNotaVentaFicha, ModoNuevo, RecordsetGeneral and
 * AyudaProductosAbierta.
 */
#include "sales/nvenotaventa.h"

#include "admin/perfiles.h"
#include "customers/frmfichacliente.h"
#include "customers/frmnuevocliente.h"
#include "data/acceso.h"
#include "data/parametros.h"
#include "data/sesion.h"
#include "formatos/formatos.h"
#include "lists/exportar.h"
#include "lists/lista.h"
#include "lists/rutinas.h"
#include "parametric/metadatos.h"
#include "sales/frmayuda.h"
#include "sales/frmayudaproductos.h"
#include "sales/frmformaspago.h"
#include "sales/frmopcionesimpresion.h"
#include "sales/notaventa.h"
#include "ui/avisos.h"
#include "ui/controles.h"
#include "ui/convenciones.h"
#include "ui/fallos.h"
#include "ui/permisos.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Background that pintarPrecioLista gives the product's read-only fields when the product is sold
// at its list price.
const QColor amarilloClaro(255, 255, 128);
} // namespace

NVENotaVenta::NVENotaVenta(QWidget* padre) : Pantalla(padre) {
    setObjectName(QStringLiteral("NVENotaVenta"));
    setWindowTitle(QStringLiteral("Notas de ventas"));

    LblNVenta = new QLabel(QStringLiteral("Nota de Venta : "), this);
    LblNVenta->setObjectName(QStringLiteral("LblNVenta"));
    QFont grande = LblNVenta->font();
    grande.setPointSize(grande.pointSize() + 4);
    grande.setBold(true);
    LblNVenta->setFont(grande);
    ColorDeTexto(LblNVenta, ColorTitulo);
    // What a note that can only be read is: sent, annulled.
    LblEstado = new QLabel(this);
    LblEstado->setObjectName(QStringLiteral("LblEstado"));
    QFont aviso = LblEstado->font();
    aviso.setBold(true);
    LblEstado->setFont(aviso);
    ColorDeTexto(LblEstado, ColorAviso);
    LblEstado->hide();

    // Customer block: only txtID, txtObservacion and CbDespacho are typed in; RUT, name, address
    // and city are filled from the customer record.
    auto* Frame1 = new QGroupBox(QStringLiteral("Datos del cliente"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    txtID = NuevaCaja(Frame1, "txtID");
    txtID->setMaximumWidth(110);
    cmdAyuCli = NuevoBoton(Frame1, "cmdAyuCli", QStringLiteral("..."));
    cmdAyuCli->setFocusPolicy(Qt::NoFocus);
    cmdAyuCli->setMaximumWidth(40);
    txtRUT = NuevaCaja(Frame1, "txtRUT", true);
    txtNombre = NuevaCaja(Frame1, "txtNombre", true);
    txtDireccion = NuevaCaja(Frame1, "txtDireccion", true);
    txtCiudad = NuevaCaja(Frame1, "txtCiudad", true);
    txtObservacion = NuevaCaja(Frame1, "txtObservacion");
    CbDespacho = new QComboBox(Frame1);
    CbDespacho->setObjectName(QStringLiteral("CbDespacho"));
    auto* cliente = new QGridLayout(Frame1);
    auto etiqueta = [](const char* t) { return new QLabel(QString::fromUtf8(t)); };
    auto* id = new QHBoxLayout;
    id->addWidget(txtID);
    id->addWidget(cmdAyuCli);
    id->addStretch();
    cliente->addWidget(etiqueta("ID"), 0, 0);
    cliente->addLayout(id, 0, 1);
    cliente->addWidget(etiqueta("RUT"), 0, 2);
    cliente->addWidget(txtRUT, 0, 3);
    cliente->addWidget(etiqueta("Nombre del Cliente"), 1, 0);
    cliente->addWidget(txtNombre, 1, 1, 1, 3);
    cliente->addWidget(etiqueta("Dirección Cliente"), 2, 0);
    cliente->addWidget(txtDireccion, 2, 1);
    cliente->addWidget(etiqueta("Ciudad"), 2, 2);
    cliente->addWidget(txtCiudad, 2, 3);
    cliente->addWidget(etiqueta("Observacion"), 3, 0);
    cliente->addWidget(txtObservacion, 3, 1);
    cliente->addWidget(etiqueta("Despacho"), 3, 2);
    cliente->addWidget(CbDespacho, 3, 3);
    cliente->setColumnStretch(1, 3);
    cliente->setColumnStretch(3, 1);

    auto* Frame2 = new QGroupBox(this);
    // Kept so that soloLectura can disable the whole line-entry row with one call instead of field
    // by field.
    marcoLinea_ = Frame2;
    Frame2->setObjectName(QStringLiteral("Frame2"));
    txtPLU = NuevaCaja(Frame2, "txtPLU");
    cmdAyuPro = NuevoBoton(Frame2, "cmdAyuPro", QStringLiteral("..."));
    cmdAyuPro->setFocusPolicy(Qt::NoFocus);
    cmdAyuPro->setMaximumWidth(40);
    txtDescripcion = NuevaCaja(Frame2, "txtDescripcion", true);
    txtStock = NuevaCaja(Frame2, "txtStock", true);
    txtPLista = NuevaCaja(Frame2, "txtPLista", true);
    txtCantidad = NuevaCaja(Frame2, "txtCantidad");
    txtDescuento = NuevaCaja(Frame2, "txtDescuento");
    txtSubTotal = NuevaCaja(Frame2, "txtSubTotal", true);
    txtCantEmb = NuevaCaja(Frame2, "txtCantEmb", true);
    cmdOK = NuevoBoton(Frame2, "cmdOK", QStringLiteral("Ok"));
    auto* entrada = new QGridLayout(Frame2);
    // Each pair gives a grid column: its title above the widget. The 10 in the loop below is the
    // count of these pairs, so both must change together.
    const std::pair<const char*, QWidget*> columnas[] = {{"PLU", txtPLU},
                                                         {"", cmdAyuPro},
                                                         {"Descripcion", txtDescripcion},
                                                         {"Stock", txtStock},
                                                         {"P.Lista", txtPLista},
                                                         {"Cantidad", txtCantidad},
                                                         {"%Descto", txtDescuento},
                                                         {"Total", txtSubTotal},
                                                         {"Can x Emb", txtCantEmb},
                                                         {"", cmdOK}};
    for (int i = 0; i < 10; ++i) {
        auto* l = etiqueta(columnas[i].first);
        if (columnas[i].second == txtCantEmb)
            l->setObjectName(QStringLiteral("lblCantX"));
        entrada->addWidget(l, 0, i);
        entrada->addWidget(columnas[i].second, 1, i);
    }
    entrada->setColumnStretch(2, 4);
    // PLU keeps left alignment like a code; the other fields hold amounts and align right like the
    // list's numeric columns.
    for (QLineEdit* c :
         {txtPLU, txtStock, txtPLista, txtCantidad, txtDescuento, txtSubTotal, txtCantEmb}) {
        c->setMaximumWidth(95);
        if (c != txtPLU)
            c->setAlignment(Qt::AlignRight);
    }

    // The lines of the note. Columns 0 to 8 are code, description, stock, unit price, quantity,
    // discount, line total, units per pack and bar code, and the code below reads them by these
    // indexes.
    LvDetalle = new Lista(this);
    LvDetalle->setObjectName(QStringLiteral("LvDetalle"));
    LvDetalle->setLineas(true);
    // Each column is given a title, a width, an alignment and a tag; the tag is what
    // TextoNumeroColumna formats a number by in agregarLinea.
    const std::tuple<const char*, int, Qt::Alignment, const char*> detalle[] = {
        {"ID", 900, Qt::AlignLeft, "N109"},           {"Descripcion", 4200, Qt::AlignLeft, "T100"},
        {"Stock", 1000, Qt::AlignRight, "N100"},      {"Unitario", 1100, Qt::AlignRight, "N100"},
        {"Cantidad", 1000, Qt::AlignRight, "N100"},   {"% Descto", 1000, Qt::AlignRight, "N102"},
        {"Total", 1300, Qt::AlignRight, "N100S"},     {"Can x Emb", 1000, Qt::AlignRight, "N100"},
        {"Codigo Barra", 1800, Qt::AlignLeft, "N109"}};
    std::vector<ColumnaLista> columnasDetalle;
    for (const auto& [titulo, ancho, alineacion, tag] : detalle)
        columnasDetalle.push_back(
            {QString::fromUtf8(titulo), ancho, alineacion, QString::fromLatin1(tag)});
    LvDetalle->agregarColumnas(columnasDetalle);

    txtTotal = NuevaCaja(this, "txtTotal", true);
    txtTotal->setAlignment(Qt::AlignRight);
    txtTotal->setMaximumWidth(150);
    QFont negrita = txtTotal->font();
    negrita.setBold(true);
    txtTotal->setFont(negrita);
    // Sized to fit the widest total the screen expects, written with thousand separators.
    AnchoParaCifra(txtTotal, QStringLiteral("999.999.999"));
    cmdGrabar = NuevoBoton(this, "cmdGrabar", QStringLiteral("Grabar [F4]"));
    cmdRepitePedido = NuevoBoton(this, "cmdRepitePedido", QStringLiteral("Repetir pedido"));
    cmdNCliente = NuevoBoton(this, "cmdNCliente", QStringLiteral("Nuevo Cliente [F5]"));
    cmdExportar = NuevoBoton(this, "cmdExportar", QStringLiteral("Exportar [F6]"));
    cmdImprimir = NuevoBoton(this, "cmdImprimir", QStringLiteral("Imprimir [F7]"));
    cmdOpcionesImpresion =
        NuevoBoton(this, "cmdOpcionesImpresion", QStringLiteral("Opciones Impresión [F8]"));
    cmdFormasPago = NuevoBoton(this, "cmdFormasPago", QStringLiteral("Formas de pago [F9]"));
    cmdSalir = NuevoBoton(this, "cmdSalir", QStringLiteral("Salir [F10]"));
    // How the note is paid: each method and its amount.
    LblPagos = new QLabel(this);
    LblPagos->setObjectName(QStringLiteral("LblPagos"));
    LblPagos->setWordWrap(true);
    // Saving, exporting, printing and leaving read the lines, not the entry fields:
    // they never wait for them.
    for (QWidget* w : std::initializer_list<QWidget*>{
             cmdSalir, cmdGrabar, cmdRepitePedido, cmdExportar, cmdImprimir, cmdOpcionesImpresion,
             cmdFormasPago})
        SinValidar(w);
    // Foot order on screen: the commands, a stretch, then the note's total at the right.
    auto* pie = new QHBoxLayout;
    for (QPushButton* b : {cmdGrabar, cmdRepitePedido, cmdNCliente, cmdExportar, cmdImprimir,
                           cmdOpcionesImpresion, cmdFormasPago, cmdSalir})
        pie->addWidget(b);
    pie->addStretch();
    pie->addWidget(new QLabel(QStringLiteral("Total Nota")));
    pie->addWidget(txtTotal);

    auto* capa = new QVBoxLayout(this);
    auto* cabecera = new QHBoxLayout;
    cabecera->addWidget(LblNVenta);
    cabecera->addStretch();
    cabecera->addWidget(LblEstado);
    capa->addLayout(cabecera);
    capa->addWidget(Frame1);
    capa->addWidget(Frame2);
    capa->addWidget(LvDetalle, 1);
    capa->addWidget(LblPagos);
    capa->addLayout(pie);
    resize(1100, 700);

    // Tab order covers only the fields a salesperson types in, skipping the read-only customer and
    // product fields.
    setTabOrder(txtID, txtObservacion);
    setTabOrder(txtObservacion, CbDespacho);
    setTabOrder(CbDespacho, txtPLU);
    setTabOrder(txtPLU, txtCantidad);
    setTabOrder(txtCantidad, txtDescuento);
    setTabOrder(txtDescuento, cmdOK);
    setTabOrder(cmdOK, LvDetalle);
    setTabOrder(LvDetalle, cmdGrabar);

    // Field conventions.
    LimitarAColumna(txtID, QStringLiteral("mae_clientes"), QStringLiteral("cli_id"));
    // Each field is capped to the column it is saved into, so that typed text cannot exceed what
    // the table holds.
    LimitarAColumna(txtObservacion, QStringLiteral("nve_nota_venta"),
                    QStringLiteral("nve_observacion"));
    LimitarAColumna(txtPLU, QStringLiteral("mae_productos"), QStringLiteral("pro_codigo_plu"));
    LimitarAColumna(txtCantidad, QStringLiteral("nve_nota_venta_mov"),
                    QStringLiteral("nvm_cantidad"));
    LimitarAColumna(txtDescuento, QStringLiteral("nve_nota_venta_mov"),
                    QStringLiteral("nvm_descuento"));
    // Numeric filter on the id, product code, quantity and discount; text that is still not a
    // number is turned into "0" by the validators.
    for (QLineEdit* c : {txtID, txtPLU, txtCantidad, txtDescuento})
        FiltroNumerico(c);
    for (QLineEdit* c : {txtCantidad, txtDescuento, txtID, txtObservacion, txtPLU})
        SeleccionarAlEntrar(c);
    // While the id or PLU field has focus, its "..." button reads "F2", the key that teclaPrevia
    // maps to the matching search.
    AlEntrar(txtID, [this] { cmdAyuCli->setText(QStringLiteral("F2")); });
    AlSalir(txtID, [this] { cmdAyuCli->setText(QStringLiteral("...")); });
    AlEntrar(txtPLU, [this] { cmdAyuPro->setText(QStringLiteral("F2")); });
    AlSalir(txtPLU, [this] { cmdAyuPro->setText(QStringLiteral("...")); });
    // The observation is shown upper-cased on leaving; guardar and contenido upper-case it too, so
    // what is shown, compared and saved agree.
    AlSalir(txtObservacion, [this] { txtObservacion->setText(txtObservacion->text().toUpper()); });
    // Each validator runs when focus leaves its field; returning false keeps focus in that field.
    ValidarAlSalir(txtID, [this] { return validarCliente(); });
    ValidarAlSalir(txtPLU, [this] { return validarProducto(); });
    ValidarAlSalir(txtCantidad, [this] { return validarCantidad(); });
    ValidarAlSalir(txtDescuento, [this] { return validarDescuento(); });

    connect(cmdAyuCli, &QPushButton::clicked, this, &NVENotaVenta::buscarCliente);
    connect(cmdAyuPro, &QPushButton::clicked, this, &NVENotaVenta::buscarProducto);
    connect(cmdOK, &QPushButton::clicked, this, &NVENotaVenta::agregarLinea);
    connect(LvDetalle, &Lista::filaActivada, this, &NVENotaVenta::editarLinea);
    connect(cmdGrabar, &QPushButton::clicked, this, &NVENotaVenta::grabar);
    connect(cmdRepitePedido, &QPushButton::clicked, this, &NVENotaVenta::repetirPedido);
    // Exports the lines with a heading of the note's label, the customer and the observation,
    // taken from the fields as they stand, saved or not.
    connect(cmdExportar, &QPushButton::clicked, this, [this] {
        const QStringList titulos{LblNVenta->text().toUpper(),
                                  QStringLiteral("RUT: ") + txtRUT->text() + u' ' +
                                      txtNombre->text(),
                                  QStringLiteral("DIRECCION: ") + txtDireccion->text(),
                                  QStringLiteral("CIUDAD: ") + txtCiudad->text(),
                                  QStringLiteral("OBSERVACION: ") + txtObservacion->text()};
        ExportarNotaVenta(LvDetalle, titulos, this, 4, false, 10);
    });
    connect(cmdImprimir, &QPushButton::clicked, this, &NVENotaVenta::imprimir);
    connect(cmdOpcionesImpresion, &QPushButton::clicked, this, [this] {
        // A new note has no number yet, so the options preview falls back to the workstation's
        // latest note.
        AbrirOpcionesImpresion(this, ModoNuevo ? std::nullopt : std::optional(numeroNota()));
    });
    // Leaving rejects the dialog without saving; changes that were not saved are dropped.
    connect(cmdSalir, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdFormasPago, &QPushButton::clicked, this, &NVENotaVenta::abrirPagos);
    connect(cmdNCliente, &QPushButton::clicked, this, [this] {
        if (!ExigirPermiso(Opcion::Clientes))
            return;
        frmNuevoCliente editorClientes(this);
        editorClientes.exec();
    });

    // While the products help is open (buscarProducto sets the flag), an editor built then does
    // not load a note.
    if (!AyudaProductosAbierta)
        cargarNota();
}

// Function keys act like their buttons. Every case returns true, so the key goes no further. Any
// other key falls through to the Enter handling and EnterComoTab.
bool NVENotaVenta::teclaPrevia(QKeyEvent* evento) {
    switch (evento->key()) {
    case Qt::Key_Escape:
        TeclaFormulario(this);
        return true;
    case Qt::Key_F10:
        cmdSalir->click();
        return true;
    // F4 calls grabar directly rather than clicking the button; both end in the same method.
    case Qt::Key_F4:
        grabar();
        return true;
    case Qt::Key_F5:
        cmdNCliente->click();
        return true;
    case Qt::Key_F6:
        cmdExportar->click();
        return true;
    case Qt::Key_F7:
        cmdImprimir->click();
        return true;
    case Qt::Key_F8:
        cmdOpcionesImpresion->click();
        return true;
    case Qt::Key_F9:
        cmdFormasPago->click();
        return true;
    // F2 opens the search that belongs to the focused field; anywhere else it is swallowed.
    case Qt::Key_F2:
        if (txtID->hasFocus())
            buscarCliente();
        else if (txtPLU->hasFocus())
            buscarProducto();
        return true;
    default:
        if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
            // Enter on the lines takes the line back for editing.
            if (LvDetalle->hasFocus())
                return false;
            // With no product being entered, Enter leaves the line entry for the lines,
            // or for "Grabar" when there are none.
            if (txtPLU->hasFocus() && lineaVacia()) {
                (LvDetalle->filas() > 0 ? static_cast<QWidget*>(LvDetalle) : cmdGrabar)
                    ->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        // Any other key, and Enter in a field, goes to EnterComoTab.
        return EnterComoTab(evento, this);
    }
}

// Resets the screen to an empty note, then, when not new, reads the note and decides between
// editable and read-only. The order matters: limpiarEntrada and the payment reset must come before
// leerNota fills them.
void NVENotaVenta::cargarNota() {
    PrepararFormulario(this, true);
    rapel_ = false;
    // The six delivery days, Monday to Saturday. leerNota selects the saved one with findText, so
    // these texts must match what is saved.
    CbDespacho->addItems({QStringLiteral("LUNES"), QStringLiteral("MARTES"),
                          QStringLiteral("MIERCOLES"), QStringLiteral("JUEVES"),
                          QStringLiteral("VIERNES"), QStringLiteral("SABADO")});
    CbDespacho->setCurrentIndex(0);
    cmdRepitePedido->hide();
    limpiarEntrada();
    txtTotal->setText(QStringLiteral("0"));
    pagos_.clear();
    mostrarPagos();
    estado_ = EstadoEditada;
    // A new note keeps guardado_ empty; imprimir then treats it as unsaved anyway because
    // ModoNuevo is checked first.
    if (ModoNuevo) {
        LblNVenta->setText(QStringLiteral("N° N.Venta : Automatico"));
        return;
    }
    cmdRepitePedido->show();
    LblNVenta->setText(QStringLiteral("N° N.Venta : ") + TextoDecimal(numeroNota()));
    // Atender returns false when the read failed.
    if (!Atender([&] { leerNota(numeroNota()); })) {
        // Said once; a note that could not be read is not shown, lest a save replace it
        // with what the screen holds.
        estado_.clear();
        // Queued so that the reject arrives from the dialog's event loop after construction, not
        // from inside the constructor.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    // Snapshot of what the database holds, compared in imprimir to decide whether the note must be
    // saved before printing.
    guardado_ = contenido();
    if (!NotaModificable(estado_))
        soloLectura();
}

// The note's editable content as one string, used only to compare with guardado_.
QString NVENotaVenta::contenido() const {
    QStringList partes{txtID->text(), txtObservacion->text().toUpper(), CbDespacho->currentText()};
    for (int f = 0; f < LvDetalle->filas(); ++f)
        for (int c = 0; c < 7; ++c)
            partes << LvDetalle->texto(f, c);
    for (const LineaPago& pago : pagos_) {
        partes << QString::number(pago.forma) << QString::number(pago.monto);
        for (const auto& [campo, valor] : pago.valores)
            partes << QString::number(campo) << valor;
    }
    // The 0x1F separator keeps fields from running together: "1","23" and "12","3" give different
    // strings.
    return partes.join(QChar(0x1f));
}

// The number at the start of IdNotaVentaFicha; for a new note the editor is opened with "0".
qint64 NVENotaVenta::numeroNota() const {
    return static_cast<qint64>(NumeroAlInicio(IdNotaVentaFicha));
}

// Prints the note as saved. When it is new or differs from guardado_, it is saved first on the
// salesperson's Yes, and declining or a failed save prints nothing.
void NVENotaVenta::imprimir() {
    if (!ExigirPermiso(Opcion::Imprimir))
        return;
    // The copy shows the note as the database holds it: a new or changed note is
    // saved first, and then, as after "Grabar", the editor closes.
    const bool guardada = !ModoNuevo && contenido() == guardado_;
    if (!guardada) {
        if (Mensaje(QStringLiteral("LA NOTA DE VENTA SE DEBE GRABAR ANTES DE IMPRIMIR. "
                                   "¿GRABAR E IMPRIMIR?"),
                    Icono::Pregunta, TituloSistema, Botones::SiNo) == Respuesta::No ||
            !guardar())
            return;
    }
    // Printing goes by number, so it reads the note back from the database.
    ImprimirNotasDesde(this, {numeroNota()});
    // Closes only when the save happened here, mirroring grabar. It stays open while the products
    // help is open.
    if (!guardada && !AyudaProductosAbierta)
        accept();
}

// Shows why the note cannot change, disables the customer, the day and the whole entry row, and
// leaves the lines list enabled for reading, since editarLinea refuses rows itself.
void NVENotaVenta::soloLectura() {
    LblEstado->setText(LeyendaEstadoNota(estado_));
    LblEstado->show();
    for (QWidget* w : std::initializer_list<QWidget*>{txtID, cmdAyuCli, CbDespacho, marcoLinea_})
        w->setEnabled(false);
    txtObservacion->setReadOnly(true);
    cmdSalir->setFocus();
}

// Fills the screen from the saved note.
void NVENotaVenta::leerNota(qint64 numero) {
    NotaGuardada nota = LeerNotaVenta(numero);
    // The note as saved, whatever the master tables hold now; no row: it is gone.
    estado_.clear();
    retirados_.clear();
    // Codes of lines whose product no longer exists; editarLinea refuses to take these back into
    // the entry.
    for (const qint64 codigo : nota.productosRetirados)
        retirados_ << QString::number(codigo);
    if (nota.cabecera.cantidad() > 0) {
        nota.cabecera.primero();
        const RecordSet& rs = nota.cabecera;
        txtID->setText(rs[QStringLiteral("cli_id")].texto());
        txtRUT->setText(rs[QStringLiteral("cli_rut")].texto());
        txtNombre->setText(rs[QStringLiteral("cli_nombre")].texto());
        txtDireccion->setText(rs[QStringLiteral("cli_direccion")].texto());
        txtCiudad->setText(rs[QStringLiteral("cli_ciudad")].texto());
        txtTotal->setText(Formato(rs[QStringLiteral("nve_total")].numero(), u"#,##0"));
        txtObservacion->setText(rs[QStringLiteral("nve_observacion")].texto());
        // findText gives -1 for a day that is not in the six, which leaves the combo with no
        // selection.
        CbDespacho->setCurrentIndex(CbDespacho->findText(rs[QStringLiteral("nve_dia")].texto()));
        estado_ = rs[QStringLiteral("nve_estado")].texto();
        // The customer's price list and rebate are taken as when its id is typed, so
        // that a reopened note prices its lines like a new one.  A customer blocked
        // or gone since keeps what the note shows; saving will refuse it.
        RecordsetGeneral = LeerClienteNota(static_cast<qint64>(NumeroOCero(txtID->text())));
        (void)aplicarCliente();
    }
    // The lines as saved, whatever the product table holds now.
    LlenarLista(nota.lineas, this, LvDetalle, false, true, true, true, true);
    pagos_ = LeerPagosNota(numero);
    // The payment method names are read only when there are payments to describe.
    if (!pagos_.empty())
        formasPago_ = LeerFormasPago(ConexionLocal);
    mostrarPagos();
    // A message listing what the note refers to that is missing now, shown after the screen is
    // filled.
    if (const QString faltantes = FaltantesNota(nota); !faltantes.isEmpty())
        Mensaje(faltantes, Icono::Exclamacion, TituloSistema);
}

// Looks the customer up and applies it. Fallo when the query failed: the fields then keep what
// they had.
NVENotaVenta::Cliente NVENotaVenta::tomarCliente(double id) {
    if (!Atender([id] { RecordsetGeneral = LeerClienteNota(static_cast<qint64>(std::trunc(id))); }))
        return Cliente::Fallo;
    // The previous customer's data, price list and rebate flag are cleared first, so a missing or
    // blocked customer leaves none of them behind.
    for (QLineEdit* c : {txtRUT, txtNombre, txtDireccion, txtCiudad})
        c->clear();
    listaPrecios_ = 0;
    rapel_ = false;
    return aplicarCliente();
}

// Applies the first row of RecordsetGeneral, the customer that tomarCliente or leerNota just read,
// to the fields, the price list and the rebate flag.
NVENotaVenta::Cliente NVENotaVenta::aplicarCliente() {
    if (RecordsetGeneral.cantidad() == 0)
        return Cliente::NoExiste;
    RecordsetGeneral.primero();
    const RecordSet& rs = RecordsetGeneral;
    // Only a leading 1 in cli_activo counts as active; any other value, or none, is blocked.
    if (NumeroAlInicio(rs[QStringLiteral("cli_activo")].texto()) != 1)
        return Cliente::Bloqueado;
    listaPrecios_ = static_cast<qint16>(rs[QStringLiteral("lpr_id")].entero());
    txtRUT->setText(rs[QStringLiteral("cli_rut")].texto());
    txtNombre->setText(rs[QStringLiteral("cli_nombre")].texto());
    txtDireccion->setText(rs[QStringLiteral("cli_direccion")].texto());
    txtCiudad->setText(rs[QStringLiteral("cli_ciudad")].texto());
    rapel_ = NumeroAlInicio(rs[QStringLiteral("cli_rapel")].texto()) == 1;
    return Cliente::Activo;
}

// Check run when the id field is left and by guardar. Text that is not a number becomes "0".
bool NVENotaVenta::validarCliente() {
    if (!EsNumero(txtID->text()))
        txtID->setText(QStringLiteral("0"));
    const double id = NumeroDe(txtID);
    // Zero means no customer yet and lets focus move on. guardar refuses a zero id as an
    // incomplete note.
    if (id == 0)
        return true;
    switch (tomarCliente(id)) {
    case Cliente::Activo:
        return true;
    case Cliente::NoExiste:
        Mensaje(QStringLiteral("CLIENTE NO EXISTE !!!"), Icono::Critico, TituloSistema);
        return false;
    case Cliente::Bloqueado:
        Mensaje(QStringLiteral("CLIENTE BLOQUEADO !!!\r") +
                    RecordsetGeneral[QStringLiteral("cli_motivo_bloqueo")].texto(),
                Icono::Informacion, TituloSistema);
        return false;
    case Cliente::Fallo:
        // The failure was already reported by Atender; the field keeps focus.
        break;
    }
    return false;
}

// true marks the product fields as a list-price sale; false restores the button color. Only
// agregarLinea passes false.
void NVENotaVenta::pintarPrecioLista(bool lista) {
    for (QLineEdit* c : {txtDescripcion, txtStock, txtPLista, txtSubTotal, txtCantEmb}) {
        QPalette p = c->palette();
        p.setColor(QPalette::Base, lista ? amarilloClaro : palette().color(QPalette::Button));
        c->setPalette(p);
    }
}

// First row whose code column equals the code exactly, or -1. It compares text, so it relies on
// the code being written the same way as in comprobarProducto.
int NVENotaVenta::filaDelProducto(const QString& codigo) const {
    for (int f = 0; f < LvDetalle->filas(); ++f)
        if (LvDetalle->texto(f, 0) == codigo)
            return f;
    return -1;
}

// false also when the query failed inside Atender, since valido keeps its initial value.
bool NVENotaVenta::validarProducto() {
    bool valido = false;
    Atender([&] { valido = comprobarProducto(); });
    return valido;
}

// Looks up the typed PLU with the customer's price list and fills the entry row. true lets focus
// leave the field.
bool NVENotaVenta::comprobarProducto() {
    // An empty code has nothing to check: the salesperson may leave the line entry.
    if (txtPLU->text().isEmpty())
        return true;
    // Text that is not a number becomes "0" and is then refused below with no message.
    if (!EsNumero(txtPLU->text()))
        txtPLU->setText(QStringLiteral("0"));
    const double codigo = NumeroDe(txtPLU);
    if (codigo == 0)
        return false;
    // Discount limits are reset first, so that a product not found leaves no limit from the
    // previous one.
    limiteGeneral_ = limiteRapel_ = 0;
    // The code truncated to a whole number, written back to the field at the end, so the list's
    // code column and filaDelProducto see one spelling of it.
    const QString plu = TextoDecimal(std::trunc(codigo));
    const std::optional<ProductoLinea> producto = LeerProductoLinea(plu, listaPrecios_);
    if (!producto) {
        txtDescripcion->clear();
        for (QLineEdit* c :
             {txtStock, txtPLista, txtCantidad, txtDescuento, txtSubTotal, txtCantEmb})
            c->setText(QStringLiteral("0"));
        Mensaje(QStringLiteral("PRODUCTO NO EXISTE !!!"), Icono::Critico, TituloSistema);
        return false;
    }
    txtDescripcion->setText(producto->descripcion);
    txtPLista->setText(Formato(producto->precio, u"#,##0"));
    txtCantEmb->setText(Formato(producto->embalaje, u"#,##0"));
    txtStock->setText(Formato(producto->saldo, u"#0.#0"));
    limiteGeneral_ = producto->limiteGeneral;
    limiteRapel_ = producto->limiteRapel;
    if (producto->precioLista)
        pintarPrecioLista(true);
    // A repeat is only announced; agregarLinea adds its quantity to the existing row.
    if (filaDelProducto(plu) >= 0)
        Mensaje(QStringLiteral("PRODUCTO ESTA SOLICITADO EN ESTA NOTA DE VENTA !!!"),
                Icono::Informacion, TituloSistema);
    txtPLU->setText(plu);
    return true;
}

// The entry row counts as empty when no PLU is typed, whatever the other fields hold.
bool NVENotaVenta::lineaVacia() const {
    return txtPLU->text().isEmpty();
}

// A nonzero quantity no larger than the shown stock.
bool NVENotaVenta::validarCantidad() {
    // Without a product there is no line to ask a quantity for.
    if (lineaVacia())
        return true;
    if (!EsNumero(txtCantidad->text()))
        txtCantidad->setText(QStringLiteral("0"));
    if (NumeroDe(txtCantidad) == 0) {
        Mensaje(QStringLiteral("DEBE INGRESAR CANTIDAD !!!"), Icono::Critico, TituloSistema);
        return false;
    }
    // Rounded to a whole number before the stock comparison.
    txtCantidad->setText(Formato(NumeroDe(txtCantidad), u"#,##0"));
    // With stock 10, a quantity of 10 passes and 11 is refused. A pass also refreshes the line
    // total.
    if (NumeroDe(txtStock) >= NumeroDe(txtCantidad)) {
        TotalLinea();
        return true;
    }
    Mensaje(QStringLiteral("SALDO INSUFICIENTE PARA PEDIDO !!!"), Icono::Informacion,
            TituloSistema);
    return false;
}

// On a refused discount the field is reset to 0 and keeps focus.
bool NVENotaVenta::validarDescuento() {
    if (lineaVacia())
        return true;
    if (Valida_Descuento())
        return true;
    Mensaje(QStringLiteral("DESCUENTO NO AUTORIZADO A ESTE PRODUCTO !!!"), Icono::Critico,
            TituloSistema);
    txtDescuento->setText(QStringLiteral("0"));
    return false;
}

// Formats the discount and checks it against the product's limit. When it passes, the line total
// is recomputed.
bool NVENotaVenta::Valida_Descuento() {
    if (!EsNumero(txtDescuento->text()))
        txtDescuento->setText(QStringLiteral("0"));
    txtDescuento->setText(Formato(NumeroDe(txtDescuento), u"#0.#0"));
    const double descuento = NumeroDe(txtDescuento);
    // Customers with rebate use limiteRapel_, others limiteGeneral_; the DescuentoSinLimite
    // permission skips the check. With a general limit of 10 and no rebate, 12 is refused; with
    // rebate and a rebate limit of 15, 12 passes.
    if (descuento > 0 && !Permite(Opcion::DescuentoSinLimite) &&
        descuento > (rapel_ ? limiteRapel_ : limiteGeneral_))
        return false;
    TotalLinea();
    return true;
}

// The line total from list price, quantity and discount, computed by TotalLineaNota.
void NVENotaVenta::TotalLinea() {
    txtSubTotal->setText(
        Formato(TotalLineaNota(NumeroDe(txtPLista), NumeroDe(txtCantidad), NumeroDe(txtDescuento)),
                u"#,##0"));
}

// The note's total as the rounded sum of column 6 of every row.
void NVENotaVenta::Totaliza() {
    double total = 0;
    for (int f = 0; f < LvDetalle->filas(); ++f)
        total = SumarRedondeado(total, NumeroOCero(LvDetalle->texto(f, 6)));
    txtTotal->setText(Formato(total, u"#,##0"));
}

QString NVENotaVenta::totalNota() const {
    return txtTotal->text();
}

// Also drops the code and bar code remembered by editarLinea, so a later unrelated line does not
// take that bar code.
void NVENotaVenta::limpiarEntrada() {
    codigoDevuelto_.clear();
    barraDevuelta_.clear();
    txtPLU->clear();
    txtDescripcion->clear();
    for (QLineEdit* c : {txtStock, txtPLista, txtCantidad, txtDescuento, txtSubTotal, txtCantEmb})
        c->setText(QStringLiteral("0"));
}

// Adds the entry row to the lines after checking it again, since the fields' own validators run
// only when focus leaves them.
void NVENotaVenta::agregarLinea() {
    // The list-price color is reset before anything else, so it is cleared even when the line is
    // refused.
    pintarPrecioLista(false);
    if (txtPLU->text().isEmpty() || NumeroDe(txtCantidad) == 0 || NumeroDe(txtPLista) == 0 ||
        NumeroDe(txtSubTotal) == 0) {
        Mensaje(QStringLiteral("FALTAN DATOS REQUERIDOS !!!"), Icono::Critico, TituloSistema);
        txtPLU->setFocus();
        return;
    }
    // Re-checked here because stock and quantity can have changed since the quantity field was
    // left.
    if (NumeroDe(txtCantidad) > NumeroDe(txtStock)) {
        Mensaje(QStringLiteral("NO EXISTE SALDO SUFICIENTE PARA SU PEDIDO !!!"), Icono::Critico,
                TituloSistema);
        txtPLU->setFocus();
        return;
    }
    if (!Valida_Descuento()) {
        Mensaje(QStringLiteral("DESCUENTO NO AUTORIZADO A ESTE PRODUCTO !!!"), Icono::Critico,
                TituloSistema);
        txtDescuento->setText(QStringLiteral("0"));
        txtDescuento->setFocus();
        return;
    }
    // A product already on the note gets one row, not two.
    const int fila = filaDelProducto(txtPLU->text());
    if (fila >= 0) {
        // The quantities add up: a row of 5 plus an entry of 3 becomes 8. Price and discount are
        // replaced by the entry's, and the total is recomputed from the row.
        const double cantidad = NumeroOCero(LvDetalle->texto(fila, 4)) + NumeroDe(txtCantidad);
        LvDetalle->setTexto(fila, 3, txtPLista->text());
        LvDetalle->setTexto(fila, 4, TextoNumeroColumna(cantidad, LvDetalle->columna(4).tag));
        LvDetalle->setTexto(fila, 5, txtDescuento->text());
        LvDetalle->setTexto(fila, 6,
                            Formato(TotalLineaNota(NumeroOCero(LvDetalle->texto(fila, 3)), cantidad,
                                                   NumeroOCero(LvDetalle->texto(fila, 5))),
                                    u"#,##0"));
    } else {
        // A new row, with each number formatted by its column's tag.
        const int nueva = LvDetalle->agregarFila(txtPLU->text());
        LvDetalle->setTexto(nueva, 1, txtDescripcion->text());
        // The numbers as a line loaded from the database shows them.
        const QLineEdit* numeros[] = {txtStock,     txtPLista,   txtCantidad,
                                      txtDescuento, txtSubTotal, txtCantEmb};
        for (int c = 2; c < 8; ++c)
            LvDetalle->setTexto(
                nueva, c,
                TextoNumeroColumna(NumeroOCero(numeros[c - 2]->text()), LvDetalle->columna(c).tag));
        // A line taken back by editarLinea and re-added with the same code keeps its bar code.
        if (txtPLU->text() == codigoDevuelto_)
            LvDetalle->setTexto(nueva, 8, barraDevuelta_);
    }
    limpiarEntrada();
    Totaliza();
    txtPLU->setFocus();
    // The total changed, so payments already given may no longer add up to it.
    revisarPagos();
}

// Activated row: moves it back into the entry row for editing. Ignored when the note cannot be
// changed.
void NVENotaVenta::editarLinea(int fila) {
    if (fila < 0 || !NotaModificable(estado_))
        return;
    // A line whose product is gone could not be entered again: taken back, it would be
    // lost.  It stays as saved unless the salesperson removes it knowingly.
    if (const QString codigo = LvDetalle->texto(fila, 0); retirados_.contains(codigo)) {
        if (Mensaje(QStringLiteral("EL PRODUCTO ") + codigo +
                        QStringLiteral(" YA NO EXISTE EN LA TABLA DE PRODUCTOS: SU LINEA NO SE "
                                       "PUEDE VOLVER A INGRESAR.\r¿QUITARLA DE LA NOTA?"),
                    Icono::Pregunta, TituloSistema, Botones::SiNo) == Respuesta::Si) {
            LvDetalle->quitarFila(fila);
            Totaliza();
            revisarPagos();
        }
        return;
    }
    QLineEdit* campos[] = {txtPLU,      txtDescripcion, txtStock,    txtPLista,
                           txtCantidad, txtDescuento,   txtSubTotal, txtCantEmb};
    // Columns 0 to 7 go to the entry fields in the same order as the list.
    for (int c = 0; c < 8; ++c)
        campos[c]->setText(LvDetalle->texto(fila, c));
    // Stock is reformatted to the format comprobarProducto uses, so validarCantidad reads it the
    // same way.
    txtStock->setText(Formato(NumeroOCero(LvDetalle->texto(fila, 2)), u"#0.#0"));
    // Remembered so that agregarLinea can restore the bar code when this line is added back.
    codigoDevuelto_ = LvDetalle->texto(fila, 0);
    barraDevuelta_ = LvDetalle->texto(fila, 8);
    // The row leaves the list until it is added again; closing the screen now would drop it.
    LvDetalle->quitarFila(fila);
    Totaliza();
    txtPLU->setFocus();
}

// Shows the customers help; a chosen customer is checked and its record is opened.
void NVENotaVenta::buscarCliente() {
    bool hay = false;
    const bool leida = Atender([&] {
        hay = MostrarAyuda(QStringLiteral("mae_clientes"),
                           QStringLiteral("cli_id,cli_rut,cli_nombre,cli_direccion"),
                           QStringLiteral("1=1"), QStringLiteral("1000cli_id"),
                           QStringLiteral("1200cli_rut"), QStringLiteral("3500cli_nombre"),
                           QStringLiteral("3000cli_direccion"), 2);
    });
    // The query failed and was already reported; focus returns to the id with its text selected.
    if (!leida) {
        SeleccionarTexto(txtID);
        txtID->setFocus();
        return;
    }
    if (!hay) {
        Mensaje(QStringLiteral("NO HAY NADA QUE MOSTRAR !!!"), Icono::Informacion, TituloSistema);
        SeleccionarTexto(txtID);
        txtID->setFocus();
        return;
    }
    // MostrarPantallaAyuda reports through the globals AyudaAceptada and ValorAyuda.
    AyudaAceptada = false;
    MostrarPantallaAyuda();
    if (!AyudaAceptada)
        return;
    txtID->setText(ValorAyuda);
    validarCliente(); // a refused customer is shown by its message; nothing more
    txtObservacion->setFocus();
    // The customer's record opens after the choice even when validarCliente refused it.
    frmFichaCliente ficha(static_cast<qint32>(NumeroOCero(txtID->text())), this);
    ficha.exec();
}

// Opens the products help with the customer's rebate flag and price list.
void NVENotaVenta::buscarProducto() {
    AyudaProductosAbierta = true;
    {
        FrmAyudaProductos ayuda(this, rapel_, listaPrecios_);
        ayuda.exec();
    }
    txtPLU->setFocus();
    AyudaProductosAbierta = false;
}

// Saves and then closes the editor. The returned bool is what repetirPedido checks.
bool NVENotaVenta::grabar() {
    if (!ExigirPermiso(Opcion::NotasVenta))
        return false;
    if (!guardar())
        return false;
    // While the products help is open, the editor saves but stays open.
    if (!AyudaProductosAbierta)
        accept();
    return true;
}

// Checks and saves the note. true leaves the screen showing the saved note with its number.
bool NVENotaVenta::guardar() {
    if (!NotaModificable(estado_)) {
        Mensaje(MotivoNotaCerrada(estado_), Icono::Exclamacion, TituloSistema);
        return false;
    }
    // The note is saved for the customer whose id is typed: that id passes the same
    // check as when the field is left, and the screen shows that customer.
    if (!txtID->text().isEmpty() && !validarCliente()) {
        txtID->setFocus();
        SeleccionarTexto(txtID);
        return false;
    }
    // Complete means a customer with RUT and name, at least one line and a nonzero total.
    if (NumeroOCero(txtID->text()) == 0 || txtRUT->text().isEmpty() ||
        txtNombre->text().isEmpty() || LvDetalle->filas() == 0 ||
        NumeroOCero(txtTotal->text()) == 0) {
        Mensaje(QStringLiteral("NOTA DE VENTA NO ESTA COMPLETA !!!"), Icono::Critico,
                TituloSistema);
        txtID->setFocus();
        SeleccionarTexto(txtID);
        return false;
    }
    // Payments, when given, must sum to the whole total; revisarPagos may open the payment dialog
    // first.
    if (!revisarPagos())
        return false;
    NotaVenta nota;
    // nueva and numero tell GrabarNotaVenta whether to insert a note or write over the one with
    // that number.
    nota.nueva = ModoNuevo;
    nota.numero = static_cast<qint32>(NumeroAlInicio(IdNotaVentaFicha));
    nota.cliente = txtID->text();
    nota.observacion = txtObservacion->text().toUpper();
    nota.dia = CbDespacho->currentText();
    nota.total = txtTotal->text();
    nota.pagos = pagos_;
    for (int f = 0; f < LvDetalle->filas(); ++f)
        nota.lineas.push_back({LvDetalle->texto(f, 0), LvDetalle->texto(f, 1),
                               LvDetalle->texto(f, 2), LvDetalle->texto(f, 3),
                               LvDetalle->texto(f, 4), LvDetalle->texto(f, 5),
                               LvDetalle->texto(f, 6)});
    try {
        // sinConfirmar_ is passed along and read again in the handler below to tell an unconfirmed
        // commit from other failures.
        const qint32 numero = GrabarNotaVenta(nota, sinConfirmar_);
        ModoNuevo = false;
        IdNotaVentaFicha = QString::number(numero);
        LblNVenta->setText(QStringLiteral("N° N.Venta : ") + IdNotaVentaFicha);
        cmdRepitePedido->show();
        // The saved content becomes the new reference for imprimir.
        guardado_ = contenido();
    } catch (const Fallo& fallo) {
        if (fallo.numero() == FalloNotaCerrada) {
            // Sent or annulled since it was opened: from now on it is only read.
            Mensaje(fallo.descripcion(), Icono::Exclamacion, TituloSistema);
            // Reread to show the note's new state. If even that read fails, the cleared state
            // refuses later saves.
            if (!Atender([&] { leerNota(numeroNota()); }))
                estado_.clear();
            if (!NotaModificable(estado_))
                soloLectura();
            return false;
        }
        if (fallo.numero() == FalloDescuentoNota) {
            Mensaje(fallo.descripcion(), Icono::Critico, TituloSistema);
            return false;
        }
        if (fallo.numero() == FalloPagosNota) {
            Mensaje(fallo.descripcion(), Icono::Critico, TituloSistema);
            // The payments were refused, so their dialog opens for correction.
            abrirPagos();
            return false;
        }
        if (sinConfirmar_) {
            // Its commit sent and never answered: the next F4 finds whether it took.
            AvisarFalloRegistrado(
                QStringLiteral("NVENotaVenta"),
                QStringLiteral("NO SE SABE SI LA NOTA QUEDO GRABADA: SE PERDIO LA CONEXION CON LA "
                               "BASE DE DATOS AL CONFIRMARLA. VUELVA A GRABAR [F4] CUANDO LA "
                               "BASE RESPONDA: SI QUEDO GRABADA SE GRABA SOBRE ELLA, SIN "
                               "DUPLICARLA !!!"),
                fallo);
            return false;
        }
        AvisarFalloRegistrado(QStringLiteral("NVENotaVenta"),
                              QStringLiteral("OCURRIO UN ERROR AL GRABAR NOTA DE VENTA !!!"), fallo);
        return false;
    }
    return true;
}

// Saves the lines on screen as a new note. When that fails from a note that could be edited, the
// screen stays a new note with the same lines and no payments.
void NVENotaVenta::repetirPedido() {
    // A copy is a new note, whatever became of the one it copies; it copies the lines,
    // not how that note was paid.
    const QString estado = estado_;
    // Payments are taken out and kept, so that a read-only original can have them back.
    std::vector<LineaPago> pagos = std::exchange(pagos_, {});
    mostrarPagos();
    ModoNuevo = true;
    estado_ = EstadoEditada;
    LblNVenta->setText(QStringLiteral("N° N.Venta : Automatico"));
    // A successful copy has already closed the editor through grabar, unless the products help is
    // open.
    if (grabar() || NotaModificable(estado))
        return;
    // Not copied: the screen shows the note it read, as it was.
    ModoNuevo = false;
    estado_ = estado;
    pagos_ = std::move(pagos);
    mostrarPagos();
    LblNVenta->setText(QStringLiteral("N° N.Venta : ") + IdNotaVentaFicha);
}

// The total text as a whole number, the unit in which the payments are summed and compared.
qint64 NVENotaVenta::totalEntero() const {
    return static_cast<qint64>(std::trunc(NumeroOCero(txtTotal->text())));
}

// Edits the payments against the note's total. Cancelling keeps the previous ones.
void NVENotaVenta::abrirPagos() {
    if (!Atender([this] { formasPago_ = LeerFormasPago(ConexionLocal); }))
        return;
    // When the note cannot change, the dialog gets the note's state legend.
    FrmFormasPago pagos(this, totalEntero(), formasPago_, pagos_,
                        NotaModificable(estado_) ? QString() : LeyendaEstadoNota(estado_));
    if (pagos.exec() == QDialog::Accepted) {
        pagos_ = pagos.pagos();
        mostrarPagos();
    }
}

// Accepts no payments, or payments that sum to the total. Otherwise it says so and opens the
// dialog once: payments of 10000 against a total of 12000 must be corrected or cleared there for
// this to pass.
bool NVENotaVenta::revisarPagos() {
    if (pagos_.empty() || SumaPagos(pagos_) == totalEntero())
        return true;
    Mensaje(QStringLiteral("LOS PAGOS YA NO CORRESPONDEN A LA NOTA: SUMAN $ %1 Y LA NOTA $ %2. "
                           "REVISE LAS FORMAS DE PAGO !!!")
                .arg(TextoMontoPago(SumaPagos(pagos_)), txtTotal->text()),
            Icono::Exclamacion, TituloSistema);
    abrirPagos();
    // Checked again after the dialog; cancelling leaves the mismatch and returns false.
    return pagos_.empty() || SumaPagos(pagos_) == totalEntero();
}

// One line: the payments summarized with formasPago_'s names, or a hint that F9 opens them.
void NVENotaVenta::mostrarPagos() {
    LblPagos->setText(pagos_.empty()
                          ? QStringLiteral("Forma de pago: no indicada [F9]")
                          : QStringLiteral("Forma de pago: ") + ResumenPagos(pagos_, formasPago_));
}
