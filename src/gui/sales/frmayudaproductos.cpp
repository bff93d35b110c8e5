/*
 * The product lookup of a sales note editor. The user filters active products by name, picks a
 * row, and enters a quantity and a discount that are checked against stock and the allowed
 * discounts. OK stores them into that row; Aplicar then merges every row with a quantity into the
 * editor's note lines, and totals and saves the note. The list rows are the working state: their
 * Cantidad, Descto. and S.Total columns start at zero from the query, are filled by ok(), and are
 * read by Sumar, aplicar and reject. SentenciaSQL and RecordsetGeneral are shared and reused by
 * buscar and elegir.
 */
#include "sales/frmayudaproductos.h"

#include "admin/perfiles.h"
#include "data/acceso.h"
#include "data/parametros.h"
#include "data/sesion.h"
#include "data/sql.h"
#include "formatos/formatos.h"
#include "lists/lista.h"
#include "sales/notaventa.h"
#include "sales/nvenotaventa.h"
#include "ui/avisos.h"
#include "ui/controles.h"
#include "ui/convenciones.h"
#include "ui/fallos.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// At or below the critical level the colour is red, above the minimum green, and in between
// yellow: with minimo 10 and critico 2, saldo 2 is red, 5 yellow and 11 green.
QColor ColorSaldo(double saldo, double minimo, double critico) {
    if (saldo <= critico)
        return QColor(255, 0, 0);
    return saldo > minimo ? QColor(29, 149, 0) : QColor(192, 192, 0);
}

namespace {
// Columns of the result list.
enum { cPLU, cNombre, cPrecio, cDG, cDRapel, cUxE, cSaldo, cCantidad, cDescto, cCB, cSTotal };
} // namespace

// The note editor is both the parent and the target of aplicar. rapel_ picks which discount limit
// validarDescuento applies, and listaPrecios_ picks the price list elegir consults.
FrmAyudaProductos::FrmAyudaProductos(NVENotaVenta* editor, bool rapel, qint16 listaPrecios)
    : Pantalla(editor), editor_(editor), rapel_(rapel), listaPrecios_(listaPrecios) {
    setObjectName(QStringLiteral("FrmAyudaProductos"));
    setWindowTitle(QStringLiteral("Ayuda de productos"));

    txtFiltro = NuevaCaja(this, "txtFiltro");
    ChkSaldo = new QCheckBox(QStringLiteral("Solo productos c/Saldo"), this);
    ChkSaldo->setObjectName(QStringLiteral("ChkSaldo"));
    auto* cmdBuscar = NuevoBoton(this, "cmdBuscar", QStringLiteral("Buscar"));
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel(QStringLiteral("Filtro")));
    arriba->addWidget(txtFiltro, 1);
    arriba->addWidget(ChkSaldo);
    arriba->addWidget(cmdBuscar);

    LvDetalleAyuda = new Lista(this);
    LvDetalleAyuda->setObjectName(QStringLiteral("LvDetalleAyuda"));
    LvDetalleAyuda->setLineas(true);
    // The loop below aligns a column right when its width is at most 1100 and not 900. That makes
    // Precio, DG, DRAPEL, U.x.E., Descto. and S.Total right-aligned, and PLU, Nombre Producto,
    // Saldo, Cantidad and CB left-aligned.
    const std::pair<const char*, int> columnas[] = {
        {"PLU", 900},   {"Nombre Producto", 4000}, {"Precio", 1000},
        {"DG", 700},    {"DRAPEL", 800},           {"U.x.E.", 700},
        {"Saldo", 900}, {"Cantidad", 900},         {"Descto.", 800},
        {"CB", 1700},   {"S.Total", 1100}};
    std::vector<ColumnaLista> nuevas;
    for (const auto& [titulo, ancho] : columnas)
        nuevas.push_back({QString::fromUtf8(titulo),
                          ancho,
                          ancho <= 1100 && ancho != 900 ? Qt::AlignRight : Qt::AlignLeft,
                          {}});
    LvDetalleAyuda->agregarColumnas(nuevas);

    auto* entrada = new QGroupBox(this);
    // Only txtCantidad and txtDescuento are editable; the other boxes show the chosen product and
    // its subtotal.
    txtPLU = NuevaCaja(entrada, "txtPLU", true);
    txtNombre = NuevaCaja(entrada, "txtNombre", true);
    txtPrecio = NuevaCaja(entrada, "txtPrecio", true);
    txtUxE = NuevaCaja(entrada, "txtUxE", true);
    txtSaldo = NuevaCaja(entrada, "txtSaldo", true);
    txtCantidad = NuevaCaja(entrada, "txtCantidad");
    txtDescuento = NuevaCaja(entrada, "txtDescuento");
    txtSTotal = NuevaCaja(entrada, "txtSTotal", true);
    auto* cmdOk = NuevoBoton(entrada, "cmdOk", QStringLiteral("OK"));
    auto* fila = new QGridLayout(entrada);
    const std::pair<const char*, QWidget*> campos[] = {
        {"PLU", txtPLU},           {"Nombre", txtNombre},  {"Precio", txtPrecio},
        {"U.x.E.", txtUxE},        {"Saldo", txtSaldo},    {"Cantidad", txtCantidad},
        {"Descto.", txtDescuento}, {"S.Total", txtSTotal}, {"", cmdOk}};
    // Each of the nine entries puts its caption in row 0 and its box in row 1 of the same grid
    // column; column 1, the name, takes the spare width.
    for (int i = 0; i < 9; ++i) {
        fila->addWidget(new QLabel(QString::fromUtf8(campos[i].first)), 0, i);
        fila->addWidget(campos[i].second, 1, i);
    }
    fila->setColumnStretch(1, 4);

    txtDMaximo = NuevaCaja(this, "txtDMaximo", true);
    txtDMinimo = NuevaCaja(this, "txtDMinimo", true);
    txtCBarra = NuevaCaja(this, "txtCBarra", true);
    txtTotal = NuevaCaja(this, "txtTotal", true);
    for (QLineEdit* c : {txtPrecio, txtUxE, txtSaldo, txtCantidad, txtDescuento, txtSTotal,
                         txtDMaximo, txtDMinimo, txtTotal})
        c->setAlignment(Qt::AlignRight);
    auto* leyenda = new QHBoxLayout;
    const std::tuple<const char*, const char*, QColor> colores[] = {
        {"XPButton1", "STOCK CRITICO", QColor(255, 0, 0)},
        {"XPButton2", "STOCK MINIMO", QColor(192, 192, 0)},
        {"XPButton3", "STOCK ACEPTABLE", QColor(29, 149, 0)}};
    // The swatches cannot take focus, so Tab passes over them; their colours are the ones
    // ColorSaldo paints on the list.
    for (const auto& [nombre, texto, color] : colores) {
        auto* muestra = new QPushButton(this);
        muestra->setObjectName(QString::fromLatin1(nombre));
        muestra->setFixedSize(22, 16);
        muestra->setFocusPolicy(Qt::NoFocus);
        muestra->setStyleSheet(
            QStringLiteral("background: %1; border: 1px solid #555;").arg(color.name()));
        leyenda->addWidget(muestra);
        leyenda->addWidget(new QLabel(QString::fromLatin1(texto)));
    }
    leyenda->addStretch();
    auto* limites = new QGridLayout;
    limites->addWidget(new QLabel(QStringLiteral("Descuento Máximo")), 0, 0);
    limites->addWidget(txtDMaximo, 0, 1);
    limites->addWidget(new QLabel(QStringLiteral("Descuento Rapel")), 0, 2);
    limites->addWidget(txtDMinimo, 0, 3);
    limites->addWidget(new QLabel(QStringLiteral("Código Barra")), 0, 4);
    limites->addWidget(txtCBarra, 0, 5);
    limites->addWidget(new QLabel(QStringLiteral("Total Nota")), 0, 6);
    limites->addWidget(txtTotal, 0, 7);
    auto* cmdAplicar = NuevoBoton(this, "cmdAplicar", QStringLiteral("Aplicar"));
    auto* cmdSalir = NuevoBoton(this, "cmdSalir", QStringLiteral("Salir"));
    SinValidar(cmdSalir);
    leyenda->addWidget(cmdAplicar);
    leyenda->addWidget(cmdSalir);

    auto* capa = new QVBoxLayout(this);
    capa->addLayout(arriba);
    capa->addWidget(LvDetalleAyuda, 1);
    capa->addWidget(entrada);
    capa->addLayout(limites);
    capa->addLayout(leyenda);
    resize(1150, 640);

    // The tab chain gives a keyboard path: filter, stock check, Buscar, list, quantity, discount,
    // OK, Aplicar.
    setTabOrder(txtFiltro, ChkSaldo);
    setTabOrder(ChkSaldo, cmdBuscar);
    setTabOrder(cmdBuscar, LvDetalleAyuda);
    setTabOrder(LvDetalleAyuda, txtCantidad);
    setTabOrder(txtCantidad, txtDescuento);
    setTabOrder(txtDescuento, cmdOk);
    setTabOrder(cmdOk, cmdAplicar);
    LimitarAColumna(txtFiltro, QStringLiteral("mae_productos"),
                    QStringLiteral("pro_nombre_producto"));
    LimitarAColumna(txtCantidad, QStringLiteral("nve_nota_venta_mov"),
                    QStringLiteral("nvm_cantidad"));
    LimitarAColumna(txtDescuento, QStringLiteral("nve_nota_venta_mov"),
                    QStringLiteral("nvm_descuento"));
    // Both boxes start at "0" so that SubTotal and ok always find numbers.
    for (QLineEdit* c : {txtCantidad, txtDescuento}) {
        FiltroNumerico(c);
        SeleccionarAlEntrar(c);
        c->setText(QStringLiteral("0"));
    }
    txtSTotal->setText(QStringLiteral("0"));
    // The filter text is uppercased on leaving, as Enter does in teclaPrevia.
    AlSalir(txtFiltro, [this] { txtFiltro->setText(txtFiltro->text().toUpper()); });
    ValidarAlSalir(txtCantidad, [this] { return validarCantidad(); });
    ValidarAlSalir(txtDescuento, [this] { return validarDescuento(); });

    connect(cmdBuscar, &QPushButton::clicked, this, &FrmAyudaProductos::buscar);
    // Both mouse clicks and keyboard moves of the current row refresh the discount limits, so the
    // limits always match the highlighted product.
    connect(LvDetalleAyuda, &QAbstractItemView::clicked, this, &FrmAyudaProductos::Descuentos);
    connect(LvDetalleAyuda->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &FrmAyudaProductos::Descuentos);
    connect(LvDetalleAyuda, &Lista::filaActivada, this, &FrmAyudaProductos::elegir);
    connect(cmdOk, &QPushButton::clicked, this, &FrmAyudaProductos::ok);
    connect(cmdAplicar, &QPushButton::clicked, this, &FrmAyudaProductos::aplicar);
    connect(cmdSalir, &QPushButton::clicked, this, &FrmAyudaProductos::reject);

    PrepararFormulario(this, false);
    Sumar();
    txtFiltro->setFocus();
}

bool FrmAyudaProductos::teclaPrevia(QKeyEvent* evento) {
    const bool enter = evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter;
    if (enter && txtFiltro->hasFocus()) {
        txtFiltro->setText(txtFiltro->text().toUpper());
        buscar();
        return true;
    }
    if (enter && LvDetalleAyuda->hasFocus())
        return false; // Enter on the list chooses its row
    // Elsewhere Enter moves on like Tab (and presses a focused button), so that a
    // quantity and a discount are entered from the keyboard alone.
    return EnterComoTab(evento, this);
}

void FrmAyudaProductos::buscar() {
    LvDetalleAyuda->quitarFilas();
    // An empty filter only clears the list; no query runs.
    if (txtFiltro->text().isEmpty())
        return;
    // The HAVING clause filters on the computed saldo alias, so with the box ticked only products
    // with a balance above zero come back.
    const QString having = ChkSaldo->isChecked() ? QStringLiteral("HAVING Saldo>0 ") : QString();
    SentenciaSQL =
        QStringLiteral(
            "SELECT pro_codigo_plu,pro_nombre_producto,pro_precio_fiscal,pro_descto_general,"
            "pro_descto_rapel,pro_unidades_embalaje,") +
        SaldoProductoSql +
        QStringLiteral(" as saldo,0,0,pro_codigo_barra,0,pro_stock_minimo, "
                       "pro_stock_critico ") +
        QStringLiteral("FROM mae_productos ") +
        QStringLiteral("WHERE pro_nombre_producto LIKE '%") + TextoLike(txtFiltro->text()) +
        QStringLiteral("%' AND pro_activo = 1 ") + having +
        QStringLiteral("ORDER BY pro_nombre_producto");
    // The three zero columns fill the list's Cantidad, Descto. and S.Total. Columns 11 and 12
    // carry the stock minimum and critical levels, which are read below for the colour but not
    // copied into the list. A refused query leaves the list empty.
    if (!Atender([] { AbrirConsulta(RecordsetGeneral, SentenciaSQL); }))
        return;
    const RecordSet& rs = RecordsetGeneral;
    const qsizetype n = rs.cantidad();
    std::vector<FilaNueva> filas(static_cast<size_t>(n));
    for (qsizetype f = 0; f < n; ++f)
        for (int c = 0; c <= cSTotal; ++c)
            filas[static_cast<size_t>(f)].textos.push_back(rs.campo(f, c).texto());
    LvDetalleAyuda->agregarFilas(std::move(filas));
    // Only column 1, the product name, is coloured by stock level, read from the still-open
    // RecordsetGeneral.
    for (int f = 0; f < static_cast<int>(n); ++f) {
        const QColor color = ColorSaldo(rs.campo(f, cSaldo).numero(), rs.campo(f, 11).numero(),
                                        rs.campo(f, 12).numero());
        LvDetalleAyuda->setEstiloFila(f, 1, color, true);
    }
    // With rows, focus moves to the list with its first row selected, so Enter or a double click
    // chooses it directly.
    if (n > 0) {
        LvDetalleAyuda->setFocus();
        LvDetalleAyuda->seleccionarFila(0);
    }
}

void FrmAyudaProductos::Descuentos() {
    // Both limits are reset first, so with no selected row they read zero, and a discount above
    // zero is refused unless DescuentoSinLimite is allowed.
    txtDMaximo->setText(Formato(0, u"#0.#0"));
    txtDMinimo->setText(Formato(0, u"#0.#0"));
    const int f = LvDetalleAyuda->filaSeleccionada();
    if (f < 0)
        return;
    txtDMaximo->setText(Formato(NumeroOCero(LvDetalleAyuda->texto(f, cDG)), u"#0.#0"));
    txtDMinimo->setText(Formato(NumeroOCero(LvDetalleAyuda->texto(f, cDRapel)), u"#0.#0"));
    txtCBarra->setText(LvDetalleAyuda->texto(f, cCB));
}

void FrmAyudaProductos::pintarPrecioLista(bool lista) {
    // The light yellow background marks boxes whose product takes the customer's list price;
    // otherwise they take the window's button colour.
    for (QLineEdit* c : {txtPLU, txtNombre, txtPrecio, txtUxE, txtSaldo, txtSTotal, txtDescuento}) {
        QPalette p = c->palette();
        p.setColor(QPalette::Base,
                   lista ? QColor(255, 255, 128) : palette().color(QPalette::Button));
        c->setPalette(p);
    }
    // A list price rules out a discount, which elegir has already set to 0.
    txtDescuento->setReadOnly(lista);
}

void FrmAyudaProductos::elegir(int f) {
    // Out-of-range rows from the activation signal are ignored.
    if (f < 0 || f >= LvDetalleAyuda->filas())
        return;
    LvDetalleAyuda->seleccionarFila(f); // "OK" stores into the chosen row
    const auto texto = [&](int c) { return LvDetalleAyuda->texto(f, c); };
    // The boxes take the row's stored values, so reopening a row already confirmed with OK shows
    // its quantity and discount again.
    txtPLU->setText(texto(cPLU));
    txtNombre->setText(texto(cNombre));
    txtPrecio->setText(Formato(NumeroOCero(texto(cPrecio)), u"#,##0"));
    txtUxE->setText(texto(cUxE));
    txtSaldo->setText(Formato(NumeroOCero(texto(cSaldo)), u"#,##0"));
    txtCantidad->setText(Formato(NumeroOCero(texto(cCantidad)), u"#,##0"));
    txtDescuento->setText(Formato(NumeroOCero(texto(cDescto)), u"#0.#0"));
    // The customer's list price, prepared once.
    SentenciaSQL = QStringLiteral(
        "SELECT lpm_precio FROM mae_lista_precios_mov WHERE lpr_id=? AND pro_codigo_plu=?");
    // The PLU is truncated to a whole number before binding: "1234" binds 1234 and "12.7" binds
    // 12.
    const QString plu = TextoDecimal(std::trunc(NumeroOCero(texto(cPLU))));
    // Without its list price the product is taken at its own.
    const bool lista = Atender([&] {
                           AbrirConsulta(RecordsetGeneral, SentenciaSQL, {listaPrecios_, plu});
                       }) &&
                       RecordsetGeneral.cantidad() > 0;
    // On a hit the price box takes the list price and the discount is forced to 0; a refused query
    // or no row leaves the product's own price and discount.
    if (lista) {
        RecordsetGeneral.primero();
        txtPrecio->setText(
            Formato(RecordsetGeneral[QStringLiteral("lpm_precio")].numero(), u"#,##0"));
        txtDescuento->setText(QStringLiteral("0"));
    }
    pintarPrecioLista(lista);
    // Focus moves to the quantity so that typing the amount follows the choice directly.
    txtCantidad->setFocus();
}

bool FrmAyudaProductos::validarCantidad() {
    // Text that is not a number becomes 0 before it is formatted.
    if (!EsNumero(txtCantidad->text()))
        txtCantidad->setText(QStringLiteral("0"));
    txtCantidad->setText(Formato(NumeroDe(txtCantidad), u"#,##0"));
    bool aceptada = true;
    // With saldo 10, a quantity of 12 warns, resets the box to 0 and returns false; a quantity of
    // 8 passes.
    if (NumeroDe(txtCantidad) > NumeroDe(txtSaldo)) {
        Mensaje(QStringLiteral("SALDO INSUFICIENTE PARA PEDIDO !!!"), Icono::Informacion,
                TituloSistema);
        txtCantidad->setText(QStringLiteral("0"));
        aceptada = false;
    }
    // The subtotal is recomputed on both paths, so it also follows a quantity reset to 0.
    SubTotal();
    return aceptada;
}

bool FrmAyudaProductos::validarDescuento() {
    if (!EsNumero(txtDescuento->text()))
        txtDescuento->setText(QStringLiteral("0"));
    txtDescuento->setText(Formato(NumeroDe(txtDescuento), u"#0.#0"));
    bool aceptado = true;
    // The limit is the rapel discount for a rapel customer and the maximum otherwise. With rapel_
    // false and a maximum of 5.00, entering 7 is refused and reset to 0; the DescuentoSinLimite
    // option skips the check.
    if (!Permite(Opcion::DescuentoSinLimite) &&
        NumeroDe(txtDescuento) > (rapel_ ? NumeroDe(txtDMinimo) : NumeroDe(txtDMaximo))) {
        Mensaje(QStringLiteral("DESCUENTO NO AUTORIZADO !!!"), Icono::Critico, TituloSistema);
        txtDescuento->setText(QStringLiteral("0"));
        aceptado = false;
    }
    SubTotal();
    return aceptado;
}

void FrmAyudaProductos::SubTotal() {
    // The note's own rule: what is shown here is what the line will hold.
    txtSTotal->setText(
        Formato(TotalLineaNota(NumeroDe(txtPrecio), NumeroDe(txtCantidad), NumeroDe(txtDescuento)),
                u"#,##0"));
}

void FrmAyudaProductos::ok() {
    // The list-price colouring and lock are cleared before any early return, so the entry boxes go
    // back to normal even when nothing is stored.
    pintarPrecioLista(false);
    txtDescuento->setReadOnly(false);
    for (QLineEdit* c : {txtCantidad, txtDescuento})
        if (!EsNumero(c->text()))
            c->setText(QStringLiteral("0"));
    const int f = LvDetalleAyuda->filaSeleccionada();
    // A zero quantity or no selected row stores nothing and leaves the entered values in place.
    if (NumeroDe(txtCantidad) == 0 || f < 0)
        return;
    // The row keeps the price shown in the box, so a list price chosen in elegir reaches the note
    // through this column.
    LvDetalleAyuda->setTexto(f, cCantidad, txtCantidad->text());
    LvDetalleAyuda->setTexto(f, cDescto, txtDescuento->text());
    LvDetalleAyuda->setTexto(f, cSTotal, txtSTotal->text());
    LvDetalleAyuda->setTexto(f, cPrecio, txtPrecio->text());
    // The entry boxes are then emptied and the numeric ones reset to "0" for the next product.
    for (QLineEdit* c : {txtPLU, txtNombre, txtPrecio, txtUxE, txtSaldo})
        c->clear();
    for (QLineEdit* c : {txtCantidad, txtDescuento, txtSTotal})
        c->setText(QStringLiteral("0"));
    LvDetalleAyuda->setFocus();
    Sumar();
}

void FrmAyudaProductos::Sumar() {
    // Starts from the note's current total, truncated, and adds every list row's S.Total; rows not
    // yet confirmed with OK add 0. A note of 10,000 with rows of 1,500 and 0 shows 11,500.
    double total = std::trunc(NumeroOCero(editor_->totalNota()));
    for (int f = 0; f < LvDetalleAyuda->filas(); ++f)
        total = SumarRedondeado(total, NumeroOCero(LvDetalleAyuda->texto(f, cSTotal)));
    txtTotal->setText(Formato(total, u"#,##0"));
}

void FrmAyudaProductos::aplicar() {
    Lista* lineas = editor_->lineas();
    for (int f = 0; f < LvDetalleAyuda->filas(); ++f) {
        const auto texto = [&](int c) { return LvDetalleAyuda->texto(f, c); };
        // Rows without a positive quantity, never confirmed with OK, are skipped.
        if (NumeroOCero(texto(cCantidad)) <= 0)
            continue;
        // Rows are matched to note lines by the PLU in column 0; when several lines match, the
        // loop keeps the last one.
        int linea = -1;
        for (int l = 0; l < lineas->filas(); ++l)
            if (lineas->texto(l, 0) == texto(cPLU))
                linea = l;
        if (linea < 0) {
            // A new line takes name, saldo, price, quantity, discount, units per package and bar
            // code in columns 1 to 5, 7 and 8; column 6 is filled below.
            linea = lineas->agregarFila(texto(cPLU));
            lineas->setTexto(linea, 1, texto(cNombre));
            lineas->setTexto(linea, 2, texto(cSaldo));
            lineas->setTexto(linea, 3, texto(cPrecio));
            lineas->setTexto(linea, 4, texto(cCantidad));
            lineas->setTexto(linea, 5, texto(cDescto));
            lineas->setTexto(linea, 7, texto(cUxE));
            lineas->setTexto(linea, 8, texto(cCB));
        } else {
            // An existing line takes the new price and discount and adds the quantity: a line
            // holding 3 plus a row of 2 becomes 5.
            lineas->setTexto(linea, 3, texto(cPrecio));
            lineas->setTexto(
                linea, 4,
                Formato(NumeroOCero(lineas->texto(linea, 4)) + NumeroOCero(texto(cCantidad)),
                        u"#,##0"));
            lineas->setTexto(linea, 5, texto(cDescto));
        }
        // The line total in column 6 is recomputed from the line's own price, quantity and
        // discount with the same TotalLineaNota that SubTotal uses.
        lineas->setTexto(linea, 6,
                         Formato(TotalLineaNota(NumeroOCero(lineas->texto(linea, 3)),
                                                NumeroOCero(lineas->texto(linea, 4)),
                                                NumeroOCero(lineas->texto(linea, 5))),
                                 u"#,##0"));
    }
    // The editor totals and saves the note before the list is emptied, so rows are dropped only
    // after they have been handed over.
    editor_->Totaliza();
    editor_->grabar();
    // Emptying the list also clears the pending rows that reject would warn about.
    LvDetalleAyuda->quitarFilas();
    txtDMaximo->setText(QStringLiteral("0"));
    txtDMinimo->setText(QStringLiteral("0"));
    for (QLineEdit* c : {txtFiltro, txtPLU, txtNombre, txtPrecio, txtUxE, txtSaldo})
        c->clear();
    txtCantidad->setText(QStringLiteral("0"));
    txtDescuento->setText(QStringLiteral("0"));
    txtFiltro->setFocus();
}

void FrmAyudaProductos::reject() {
    bool pendientes = false;
    // A row is pending when its S.Total is above zero, which only ok() sets.
    for (int f = 0; f < LvDetalleAyuda->filas(); ++f)
        pendientes = pendientes || NumeroOCero(LvDetalleAyuda->texto(f, cSTotal)) > 0;
    // Answering No keeps the window open; answering Sí, or having nothing pending, closes it
    // through Pantalla::reject.
    if (pendientes &&
        Mensaje(
            QStringLiteral("PRECAUCION !!!\rHAY PRODUCTOS SIN GRABAR EN LA NOTA DE VENTA\rDESEA "
                           "SALIR DE TODAS FORMAS"),
            Icono::Pregunta, TituloSistema, Botones::SiNo) == Respuesta::No)
        return;
    Pantalla::reject();
}
