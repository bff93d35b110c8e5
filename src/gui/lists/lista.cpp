/*
 * Implements Lista as a QTableView over a private ModeloLista that keeps columns and rows in plain
 * vectors. Lista's methods change those vectors directly and bracket each change with the model's
 * begin/end helpers or a dataChanged emission so the view stays in step; a change made outside
 * such a bracket would leave the view with stale counts or contents. Cell styles (tag, bold,
 * colour) live in a per-row vector created only on first write, so rows never styled carry none. A
 * check mark lives on its row and shows in column 0 only when casillas is on; changes through
 * setData reach marcaCambiada via the dataChanged handler set up in the constructor.
 */
#include "lists/lista.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>

// ---------------------------------------------------------------- the model

namespace {
struct EstiloCelda {
    QString tag;
    bool negrita = false;
    // Left invalid, the view's default text colour is used.
    QColor color;
};
struct Fila {
    // Sized to the column count when a row is added, though setTexto can grow it past that.
    std::vector<QString> textos;
    bool marcada = false;
    QIcon icono;
    std::unique_ptr<std::vector<EstiloCelda>> estilos; // only rows that carry any
};
} // namespace

// Its vectors are public and changed directly by Lista; the helpers at the end expose
// QAbstractItemModel's protected begin/end calls, which Lista cannot call itself.
class ModeloLista final : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    std::vector<ColumnaLista> columnas;
    std::vector<Fila> filas;
    // Changed only through setCasillas, which resets the model because flags and check state
    // change for every row.
    bool casillas = false;

    // A flat table: only the invisible root has rows or columns.
    int rowCount(const QModelIndex& padre) const override {
        return padre.isValid() ? 0 : static_cast<int>(filas.size());
    }
    int columnCount(const QModelIndex& padre) const override {
        return padre.isValid() ? 0 : static_cast<int>(columnas.size());
    }

    QVariant data(const QModelIndex& i, int rol) const override {
        // The index comes from the view, so its row is within filas; its column may still be past
        // a short textos vector.
        const Fila& f = filas[static_cast<size_t>(i.row())];
        const auto c = static_cast<size_t>(i.column());
        switch (rol) {
        case Qt::DisplayRole:
            return c < f.textos.size() ? f.textos[c] : QString();
        case Qt::CheckStateRole:
            // Rows always hold a check state, but it is shown only in column 0 and only with
            // casillas on.
            if (casillas && c == 0)
                return f.marcada ? Qt::Checked : Qt::Unchecked;
            return {};
        case Qt::DecorationRole:
            return c == 0 && !f.icono.isNull() ? QVariant(f.icono) : QVariant();
        case Qt::TextAlignmentRole:
            return QVariant(columnas[c].alineacion | Qt::AlignVCenter);
        case Qt::FontRole:
            // Only bold is set on the font; the item delegate resolves it over the view's font, so
            // family and size stay the view's.
            if (const EstiloCelda* e = estilo(f, c); e && e->negrita) {
                QFont negrita;
                negrita.setBold(true);
                return negrita;
            }
            return {};
        case Qt::ForegroundRole:
            if (const EstiloCelda* e = estilo(f, c); e && e->color.isValid())
                return e->color;
            return {};
        default:
            return {};
        }
    }

    // Only the check state of column 0 can be set, whether or not casillas is on. The dataChanged
    // carries CheckStateRole, which is what the constructor's handler turns into marcaCambiada.
    bool setData(const QModelIndex& i, const QVariant& valor, int rol) override {
        if (rol != Qt::CheckStateRole || i.column() != 0)
            return false;
        filas[static_cast<size_t>(i.row())].marcada = valor.toInt() == Qt::Checked;
        Q_EMIT dataChanged(i, i, {Qt::CheckStateRole});
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& i) const override {
        // No ItemIsEditable, matching NoEditTriggers in the view: texts change only through
        // setTexto.
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (casillas && i.column() == 0)
            f |= Qt::ItemIsUserCheckable;
        return f;
    }

    QVariant headerData(int seccion, Qt::Orientation o, int rol) const override {
        if (o != Qt::Horizontal || seccion < 0 || seccion >= static_cast<int>(columnas.size()))
            return {};
        if (rol == Qt::DisplayRole)
            return columnas[static_cast<size_t>(seccion)].titulo;
        if (rol == Qt::TextAlignmentRole)
            return QVariant(columnas[static_cast<size_t>(seccion)].alineacion | Qt::AlignVCenter);
        return {};
    }

    // Null means the cell has default style, either because the row has no style vector or because
    // it is shorter than c.
    static const EstiloCelda* estilo(const Fila& f, size_t c) {
        return f.estilos && c < f.estilos->size() ? &(*f.estilos)[c] : nullptr;
    }
    // Grows the row's style vector to c + 1 entries, so setting column 3 on a plain row creates 4
    // default entries. It emits nothing; callers signal the change.
    EstiloCelda& estiloEditable(int fila, int c) {
        Fila& f = filas[static_cast<size_t>(fila)];
        if (!f.estilos)
            f.estilos = std::make_unique<std::vector<EstiloCelda>>();
        if (f.estilos->size() <= static_cast<size_t>(c))
            f.estilos->resize(static_cast<size_t>(c) + 1);
        return (*f.estilos)[static_cast<size_t>(c)];
    }
    void celdaCambiada(int fila, int c) {
        const QModelIndex i = index(fila, c);
        Q_EMIT dataChanged(i, i);
    }
    void comenzarColumnas(int desde, int hasta) { beginInsertColumns({}, desde, hasta); }
    void terminarColumna() { endInsertColumns(); }
    void comenzarReinicio() { beginResetModel(); }
    void terminarReinicio() { endResetModel(); }
    void comenzarFilas(int desde, int hasta) { beginInsertRows({}, desde, hasta); }
    void terminarFilas() { endInsertRows(); }
    void comenzarQuitar(int fila) { beginRemoveRows({}, fila, fila); }
    void terminarQuitar() { endRemoveRows(); }
    // A reorder keeps row and column counts, so layout signals are enough and the view keeps its
    // column widths.
    void comenzarOrden() { Q_EMIT layoutAboutToBeChanged(); }
    void terminarOrden() { Q_EMIT layoutChanged(); }
};

// ---------------------------------------------------------------- the view

Lista::Lista(QWidget* padre) : QTableView(padre), modelo_(new ModeloLista(this)) {
    // Row heights are fixed at font height plus 6 pixels, so the view does not measure each row,
    // which keeps large lists fast to fill and scroll.
    setModel(modelo_);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setStretchLastSection(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list for the next control, as in any report-style list; the
    // arrow keys move within it.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setShowGrid(false);
    setAlternatingRowColors(false);
    // A header click is only forwarded; the list never sorts itself, and a caller that sorts
    // passes the result to reordenar.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &Lista::columnaPulsada);
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { Q_EMIT filaActivada(i.row()); });
    connect(modelo_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& a, const QModelIndex&, const QList<int>& roles) {
                if (roles.contains(Qt::CheckStateRole))
                    Q_EMIT marcaCambiada(a.row(), marcada(a.row()));
            });
}

Lista::~Lista() = default;

// 1440 twips per inch, converted by the widget's logical DPI through qint64 so the product does
// not overflow. At 96 DPI, 1100 twips become 1100 × 96 / 1440 = 73 pixels, truncated.
int Lista::twipsAPixeles(int twips, const QWidget* w) {
    return static_cast<int>(static_cast<qint64>(twips) * w->logicalDpiX() / 1440);
}

// The reverse truncates too: 73 pixels at 96 DPI give 1095 twips, so a width read back can differ
// slightly from the one set.
int Lista::pixelesATwips(int pixeles, const QWidget* w) {
    return static_cast<int>(static_cast<qint64>(pixeles) * 1440 / w->logicalDpiX());
}

// All columns go in one insert bracket, so the header is laid out once. Existing rows are widened
// before the bracket closes; widths are set only afterwards because the view must already know the
// new columns.
void Lista::agregarColumnas(const std::vector<ColumnaLista>& nuevas) {
    if (nuevas.empty())
        return;
    const int desde = columnas();
    modelo_->comenzarColumnas(desde, desde + static_cast<int>(nuevas.size()) - 1);
    modelo_->columnas.insert(modelo_->columnas.end(), nuevas.begin(), nuevas.end());
    for (Fila& f : modelo_->filas)
        f.textos.resize(modelo_->columnas.size());
    modelo_->terminarColumna();
    for (size_t i = 0; i < nuevas.size(); ++i)
        setColumnWidth(desde + static_cast<int>(i), twipsAPixeles(nuevas[i].anchoTwips, this));
}

void Lista::agregarColumna(const QString& titulo, int anchoTwips, Qt::Alignment alineacion,
                           const QString& tag) {
    agregarColumnas({{titulo, anchoTwips, alineacion, tag}});
}

// A reset, not a removal, since every row goes with the columns.
void Lista::quitarColumnas() {
    modelo_->comenzarReinicio();
    modelo_->columnas.clear();
    modelo_->filas.clear();
    modelo_->terminarReinicio();
}

int Lista::columnas() const {
    return static_cast<int>(modelo_->columnas.size());
}

// Returns a copy whose width is the one on screen now, so a user's resize reaches the export.
ColumnaLista Lista::columna(int c) const {
    ColumnaLista col = modelo_->columnas.at(static_cast<size_t>(c));
    col.anchoTwips = pixelesATwips(columnWidth(c), this);
    return col;
}

// No signal is emitted, as column tags are not displayed.
void Lista::setTagColumna(int c, const QString& tag) {
    modelo_->columnas.at(static_cast<size_t>(c)).tag = tag;
}

int Lista::filas() const {
    return static_cast<int>(modelo_->filas.size());
}

// Puts the text in the first column, leaves the others empty, and returns the new row's index.
int Lista::agregarFila(const QString& texto) {
    std::vector<FilaNueva> una(1);
    una[0].textos.push_back(texto);
    agregarFilas(std::move(una));
    return filas() - 1;
}

// Texts are moved in and then cut or padded to the column count: with 3 columns a row given 5
// texts keeps 3 and one given 1 gets 2 empty ones.
void Lista::agregarFilas(std::vector<FilaNueva>&& nuevas) {
    if (nuevas.empty())
        return;
    const int desde = filas();
    modelo_->comenzarFilas(desde, desde + static_cast<int>(nuevas.size()) - 1);
    modelo_->filas.reserve(modelo_->filas.size() + nuevas.size());
    for (FilaNueva& n : nuevas) {
        Fila f;
        f.textos = std::move(n.textos);
        f.textos.resize(modelo_->columnas.size());
        f.marcada = n.marcada;
        modelo_->filas.push_back(std::move(f));
    }
    modelo_->terminarFilas();
}

// The row must exist; the erase is bracketed by a single-row removal.
void Lista::quitarFila(int fila) {
    modelo_->comenzarQuitar(fila);
    modelo_->filas.erase(modelo_->filas.begin() + fila);
    modelo_->terminarQuitar();
}

// Clears rows only; columns and their widths stay.
void Lista::quitarFilas() {
    modelo_->comenzarReinicio();
    modelo_->filas.clear();
    modelo_->terminarReinicio();
}

// at() throws std::out_of_range for a row that does not exist, while a column past the row's texts
// gives an empty string.
QString Lista::texto(int fila, int c) const {
    const Fila& f = modelo_->filas.at(static_cast<size_t>(fila));
    return static_cast<size_t>(c) < f.textos.size() ? f.textos[static_cast<size_t>(c)] : QString();
}

// Writing past the row's texts grows them, so the cell then exists even beyond the column count.
void Lista::setTexto(int fila, int c, const QString& texto) {
    Fila& f = modelo_->filas.at(static_cast<size_t>(fila));
    if (f.textos.size() <= static_cast<size_t>(c))
        f.textos.resize(static_cast<size_t>(c) + 1);
    f.textos[static_cast<size_t>(c)] = texto;
    modelo_->celdaCambiada(fila, c);
}

bool Lista::marcada(int fila) const {
    return modelo_->filas.at(static_cast<size_t>(fila)).marcada;
}

// Goes through setData rather than setting the flag, so the change is shown and reaches
// marcaCambiada.
void Lista::setMarcada(int fila, bool marcada) {
    modelo_->setData(modelo_->index(fila, 0), marcada ? Qt::Checked : Qt::Unchecked,
                     Qt::CheckStateRole);
}

// All flags are set first, then one dataChanged covers column 0 of every row instead of one signal
// per row; an empty list emits nothing, as index(-1, 0) would be invalid.
void Lista::marcarTodas(bool marcada) {
    for (Fila& f : modelo_->filas)
        f.marcada = marcada;
    if (filas() > 0)
        Q_EMIT modelo_->dataChanged(modelo_->index(0, 0), modelo_->index(filas() - 1, 0),
                                    {Qt::CheckStateRole});
}

// The cell's own tag, separate from the column tag; an unstyled cell gives an empty string.
QString Lista::tag(int fila, int c) const {
    const EstiloCelda* e =
        ModeloLista::estilo(modelo_->filas.at(static_cast<size_t>(fila)), static_cast<size_t>(c));
    return e ? e->tag : QString();
}

void Lista::setTag(int fila, int c, const QString& tag) {
    modelo_->estiloEditable(fila, c).tag = tag;
}

bool Lista::negrita(int fila, int c) const {
    const EstiloCelda* e =
        ModeloLista::estilo(modelo_->filas.at(static_cast<size_t>(fila)), static_cast<size_t>(c));
    return e && e->negrita;
}

void Lista::setNegrita(int fila, int c, bool negrita) {
    modelo_->estiloEditable(fila, c).negrita = negrita;
    modelo_->celdaCambiada(fila, c);
}

QColor Lista::color(int fila, int c) const {
    const EstiloCelda* e =
        ModeloLista::estilo(modelo_->filas.at(static_cast<size_t>(fila)), static_cast<size_t>(c));
    return e ? e->color : QColor();
}

void Lista::setColor(int fila, int c, const QColor& color) {
    modelo_->estiloEditable(fila, c).color = color;
    modelo_->celdaCambiada(fila, c);
}

// Styles are written for every column from desde on, then one dataChanged covers the row's range;
// desde at or past the column count changes nothing.
void Lista::setEstiloFila(int fila, int desde, const QColor& color, bool negrita) {
    for (int c = desde; c < columnas(); ++c) {
        EstiloCelda& e = modelo_->estiloEditable(fila, c);
        e.color = color;
        e.negrita = negrita;
    }
    if (desde < columnas())
        Q_EMIT modelo_->dataChanged(modelo_->index(fila, desde),
                                    modelo_->index(fila, columnas() - 1));
}

void Lista::setIcono(int fila, const QIcon& icono) {
    modelo_->filas.at(static_cast<size_t>(fila)).icono = icono;
    modelo_->celdaCambiada(fila, 0);
}

int Lista::filaSeleccionada() const {
    const QModelIndex actual = currentIndex();
    return actual.isValid() ? actual.row() : -1;
}

// A row outside 0..filas()-1 clears both the current index and the selection.
void Lista::seleccionarFila(int fila) {
    if (fila < 0 || fila >= filas()) {
        setCurrentIndex({});
        clearSelection();
        return;
    }
    const QModelIndex i = modelo_->index(fila, 0);
    setCurrentIndex(i);
    selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(i);
}

void Lista::setCasillas(bool casillas) {
    // A call that does not change the setting returns early, avoiding a reset that would drop the
    // selection.
    if (modelo_->casillas == casillas)
        return;
    modelo_->comenzarReinicio();
    modelo_->casillas = casillas;
    modelo_->terminarReinicio();
}

bool Lista::casillas() const {
    return modelo_->casillas;
}

void Lista::setFilaCompleta(bool completa) {
    setSelectionBehavior(completa ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void Lista::setLineas(bool lineas) {
    setShowGrid(lineas);
}

// orden[i] is the old number of the row that goes to place i; rows are moved out of the old
// vector, so orden must hold each row number exactly once. The selection follows its row: with row
// 2 selected and orden {2, 0, 1}, row 0 is selected afterwards.
void Lista::reordenar(const std::vector<int>& orden, int columnaOrden) {
    const int actual = filaSeleccionada();
    modelo_->comenzarOrden();
    std::vector<Fila> ordenadas;
    ordenadas.reserve(modelo_->filas.size());
    int nuevaActual = -1;
    for (size_t i = 0; i < orden.size(); ++i) {
        ordenadas.push_back(std::move(modelo_->filas[static_cast<size_t>(orden[i])]));
        if (orden[i] == actual)
            nuevaActual = static_cast<int>(i);
    }
    modelo_->filas = std::move(ordenadas);
    modelo_->terminarOrden();
    horizontalHeader()->setSortIndicatorShown(true);
    // The arrow direction comes from ascendente_, which the caller sets through setOrdenAscendente
    // before calling.
    horizontalHeader()->setSortIndicator(columnaOrden,
                                         ascendente_ ? Qt::AscendingOrder : Qt::DescendingOrder);
    if (nuevaActual >= 0)
        seleccionarFila(nuevaActual);
}

void Lista::keyPressEvent(QKeyEvent* evento) {
    // Enter or Return on a selected row emits filaActivada, the same signal as a double click, and
    // the key is not passed on.
    if ((evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) &&
        filaSeleccionada() >= 0) {
        Q_EMIT filaActivada(filaSeleccionada());
        return;
    }
    // Space toggles the selected row's mark only when check boxes are shown; without them it falls
    // through to QTableView.
    if (evento->key() == Qt::Key_Space && casillas() && filaSeleccionada() >= 0) {
        setMarcada(filaSeleccionada(), !marcada(filaSeleccionada()));
        return;
    }
    QTableView::keyPressEvent(evento);
}
