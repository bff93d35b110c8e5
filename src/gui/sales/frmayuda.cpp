/*
 * Builds and runs the generic lookup list. MostrarAyuda stores the table, fields and condition in
 * the shared Ayuda globals and runs the unfiltered query. It then parses the four column specs
 * into widths and captions and prepares the single kept frmAyuda. MostrarPantallaAyuda shows that
 * instance modally and destroys it. While the list is open, typing or changing the order combo
 * re-runs SentenciaAyuda through refrescar, and accepting a row writes its first column to
 * ValorAyuda and sets AyudaAceptada.
 */
#include "sales/frmayuda.h"

#include "data/acceso.h"
#include "data/parametros.h"
#include "data/sql.h"
#include "formatos/formatos.h"
#include "lists/lista.h"
#include "ui/controles.h"
#include "ui/convenciones.h"
#include "ui/fallos.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace {
// The single list instance lives from a successful MostrarAyuda until MostrarPantallaAyuda ends;
// it is null between lookups and after a query with no rows.
std::unique_ptr<frmAyuda> pantallaAyuda;
}

QString SentenciaAyuda(const QString& campos, const QString& tabla, const QString& condicion,
                       const QString& campo, const QString& busqueda) {
    QString sql = QStringLiteral("SELECT ") + campos + QStringLiteral(" FROM ") + tabla;
    // With a search text, the field filter is joined to any condition with "and": fields "a,b",
    // table "t", condition "x=1" and field "b" give "SELECT a,b FROM t WHERE x=1 and b like '%" +
    // TextoLike(text) + "%'  ORDER By b".
    if (!busqueda.isEmpty()) {
        sql += QStringLiteral(" WHERE ") +
               (condicion.isEmpty() ? QString() : condicion + QStringLiteral(" and ")) + campo +
               QStringLiteral(" like '%") + TextoLike(busqueda) + QStringLiteral("%'") +
               QStringLiteral("  ORDER By ") + campo;
    } else {
        // Without a search text only the condition filters, so an empty box lists every row the
        // condition allows, still ordered by the chosen field.
        if (!condicion.isEmpty())
            sql += QStringLiteral(" WHERE ") + condicion;
        sql += QStringLiteral(" ORDER By ") + campo;
    }
    return sql;
}

frmAyuda::frmAyuda(QWidget* padre) : Pantalla(padre) {
    setObjectName(QStringLiteral("frmAyuda"));
    FmeAyuda = new QGroupBox(QStringLiteral("Criterios de busqueda"), this);
    FmeAyuda->setObjectName(QStringLiteral("FmeAyuda"));
    CbAyuda = new QComboBox(FmeAyuda);
    CbAyuda->setObjectName(QStringLiteral("CbAyuda"));
    CbCriterio = new QComboBox(FmeAyuda);
    CbCriterio->setObjectName(QStringLiteral("CbCriterio"));
    CbCriterio->hide(); // it only mirrors CbAyuda with the field names
    txtBuscar = new QLineEdit(FmeAyuda);
    txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    auto* criterios = new QHBoxLayout(FmeAyuda);
    criterios->addWidget(new QLabel(QStringLiteral("Orden"), FmeAyuda));
    criterios->addWidget(CbAyuda);
    criterios->addWidget(new QLabel(QStringLiteral("Busqueda"), FmeAyuda));
    criterios->addWidget(txtBuscar, 1);
    DGAyuda = new Lista(this);
    DGAyuda->setObjectName(QStringLiteral("DGAyuda"));
    DGAyuda->setLineas(true);
    auto* Label3 = new QLabel(QStringLiteral("Doble click para  Acepta"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    cmdSalir = new QPushButton(QStringLiteral("&Salir"), this);
    cmdSalir->setObjectName(QStringLiteral("cmdSalir"));
    cmdSalir->setAutoDefault(false);
    auto* pie = new QHBoxLayout;
    pie->addWidget(Label3);
    pie->addStretch();
    pie->addWidget(cmdSalir);
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(FmeAyuda);
    capa->addWidget(DGAyuda, 1);
    capa->addLayout(pie);
    resize(700, 480);
    PrepararFormulario(this, true);
    setWindowTitle(QStringLiteral("Ayuda ") + TituloSistema);

    connect(txtBuscar, &QLineEdit::textChanged, this, &frmAyuda::refrescar);
    // CbCriterio holds the field names in the same order as CbAyuda's captions, so copying the
    // index turns the shown caption into the field used for searching and ordering.
    connect(CbAyuda, &QComboBox::currentIndexChanged, this, [this](int i) {
        CbCriterio->setCurrentIndex(i);
        LimitarAColumna(txtBuscar, AyudaTabla, CbCriterio->currentText());
        refrescar();
    });
    connect(DGAyuda, &Lista::filaActivada, this, &frmAyuda::aceptar);
    connect(cmdSalir, &QPushButton::clicked, this, &QDialog::reject);
}

bool frmAyuda::teclaPrevia(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        // Escape clears the accepted flag before rejecting, so a caller reading AyudaAceptada sees
        // no choice.
        AyudaAceptada = false;
        reject();
        return true;
    }
    // Enter on the grid accepts its row; elsewhere it moves on like Tab.
    if ((evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) && DGAyuda->hasFocus())
        return false;
    return EnterComoTab(evento, this);
}

void frmAyuda::mostrar(const RecordSet& rs) {
    DGAyuda->quitarColumnas();
    // The columns are removed first, so a closed or empty result leaves the grid with no columns
    // and no rows.
    if (!rs.abierto() || rs.cantidad() == 0)
        return;
    // Only the first four columns can take the widths parsed by MostrarAyuda; a zero width, or any
    // column from the fifth on, gets 1440.
    for (int c = 0; c < rs.columnas(); ++c)
        DGAyuda->agregarColumna(rs.nombreColumna(c),
                                c < 4 && AyudaAnchos[static_cast<size_t>(c)] > 0
                                    ? AyudaAnchos[static_cast<size_t>(c)]
                                    : 1440);
    std::vector<FilaNueva> filas(static_cast<size_t>(rs.cantidad()));
    for (qsizetype f = 0; f < rs.cantidad(); ++f)
        for (int c = 0; c < rs.columnas(); ++c)
            filas[static_cast<size_t>(f)].textos.push_back(rs.campo(f, c).texto());
    DGAyuda->agregarFilas(std::move(filas));
    // The first row is selected so that Enter or a double click can accept it at once.
    DGAyuda->seleccionarFila(0);
}

void frmAyuda::refrescar() {
    RecordSet rs; // stays closed, and the grid empty, when the query is refused
    Atender([&] {
        AbrirConsulta(rs, SentenciaAyuda(AyudaCampos, AyudaTabla, AyudaCondicion,
                                         CbCriterio->currentText(), txtBuscar->text()));
    });
    mostrar(rs);
}

void frmAyuda::aceptar() {
    const int fila = DGAyuda->filaSeleccionada();
    // With no row selected, nothing is stored and the list stays open.
    if (fila < 0)
        return;
    ValorAyuda = DGAyuda->texto(fila, 0);
    AyudaAceptada = true;
    accept();
}

bool MostrarAyuda(const QString& tabla, const QString& campos, const QString& condicion,
                  const QString& columna1, const QString& columna2, const QString& columna3,
                  const QString& columna4, qint16 columnaInicial) {
    AyudaTabla = tabla;
    AyudaCampos = campos;
    AyudaCondicion = condicion;
    ValorAyuda.clear();
    // The rows first: a refused query passes to the caller, which says it, before
    // anything of the list is prepared.
    QString sql = QStringLiteral("SELECT ") + campos + QStringLiteral(" FROM ") + tabla;
    if (!condicion.isEmpty())
        sql += QStringLiteral(" WHERE ") + condicion;
    RecordSet rs;
    // Unlike in refrescar, this query is not wrapped in Atender, so a failure leaves before the
    // widths, the combos or the instance are touched; the table, fields, condition and the cleared
    // ValorAyuda are already set.
    AbrirConsulta(rs, sql);
    // No rows also drops any previous instance, so a following MostrarPantallaAyuda shows nothing.
    if (rs.cantidad() == 0) {
        pantallaAyuda.reset();
        return false;
    }
    const QString columnas[] = {columna1, columna2, columna3, columna4};
    int total = 600;
    for (size_t i = 0; i < 4; ++i) {
        // Each column spec holds its width in its first four characters. Widths 1200, 3000, 0 and
        // 0 make total 600 + 4200 = 4800; the grid and frame get that width and the window gets
        // 5600.
        AyudaAnchos[i] = static_cast<qint16>(NumeroAlInicio(columnas[i].left(4)));
        total += AyudaAnchos[i];
    }
    if (!pantallaAyuda)
        pantallaAyuda = std::make_unique<frmAyuda>();
    frmAyuda& f = *pantallaAyuda;
    {
        // Blocking signals keeps clear() and addItem() from firing refrescar while the combos are
        // half filled.
        const QSignalBlocker a(f.CbAyuda), b(f.txtBuscar);
        f.CbAyuda->clear();
        f.CbCriterio->clear();
        f.txtBuscar->clear();
        // A spec counts as a column only when characters 4 to 23 are not blank. CbAyuda shows the
        // text from position 8 and CbCriterio takes it from position 4, and both loops use the
        // same test, so their indices match.
        for (const QString& c : columnas)
            if (!c.mid(4, 20).trimmed().isEmpty())
                f.CbAyuda->addItem(c.mid(8, 25).trimmed());
        for (const QString& c : columnas)
            if (!c.mid(4, 20).trimmed().isEmpty())
                f.CbCriterio->addItem(c.mid(4, 25).trimmed());
    }
    const int ancho = Lista::twipsAPixeles(total, &f);
    f.DGAyuda->setFixedWidth(ancho);
    f.FmeAyuda->setFixedWidth(ancho);
    f.setFixedWidth(Lista::twipsAPixeles(total + 800, &f));
    // When columnaInicial equals the index the combo already has, no signal fires and the grid is
    // not refreshed. Setting CbCriterio and limiting the search box again below covers that case.
    f.CbAyuda->setCurrentIndex(columnaInicial); // refreshes the grid
    f.CbCriterio->setCurrentIndex(columnaInicial);
    LimitarAColumna(f.txtBuscar, tabla, f.CbCriterio->currentText());

    // The first query's rows then replace whatever grid the index change drew.
    f.mostrar(rs);
    return true;
}

void MostrarPantallaAyuda() {
    if (!pantallaAyuda)
        return;
    pantallaAyuda->txtBuscar->setFocus();
    pantallaAyuda->exec();
    // The instance is released after every showing, so each lookup starts from a fresh
    // MostrarAyuda.
    pantallaAyuda.reset();
}
