/*
 * Turns a query result into rows of a Lista, and provides the routines that sort, search and edit
 * those rows in place. LlenarLista works out one FormatoCelda per column from the column's tag
 * through formatoDe, formats every field with textoCelda, and hands all rows to the list in one
 * agregarFilas call. OrdenarColumna and BuscarEnLista read back the displayed texts, so sorting
 * numbers and dates relies on order keys built from those texts. AvisarFallo is the shared failure
 * message, and EditarCelda lays a text box over a list cell.
 */
#include "lists/rutinas.h"

#include "data/registroerror.h"
#include "data/odbc.h"
#include "data/parametros.h"
#include "formatos/formatos.h"
#include "lists/claves.h"
#include "lists/lista.h"
#include "ui/avisos.h"
#include "ui/convenciones.h"
#include "ui/ocupado.h"

#include <QApplication>
#include <QCollator>
#include <QLineEdit>
#include <algorithm>
#include <numeric>

namespace {

// How the cells of one column are written, from its tag.
struct FormatoCelda {
    // The type letter from TipoTag. textoCelda writes anything other than 'N' or 'F' as text,
    // including the empty letter.
    QChar tipo;        // 'T', 'N', 'F' or 0 for none
    // Returned in place of a formatted value when the field is null. Only numeric columns set it,
    // to "0", so a null number reads as zero.
    QString textoNulo; // text of a null value
    // The format string given to Formato. For text columns the value ">" is never given to
    // Formato; instead it makes textoCelda upper-case the text.
    QString patron;    // display format
};

// Picks the format of one column from its tag. An empty tag gives an untyped column that
// upper-cases its text, as 'T' does. A numeric tag starts from "#,##0" and appends the decimals
// from DecimalesTag: 2 decimals give "#,##0.00", and a decimals digit of 9 replaces the pattern
// with "##0". Any other letter returns `anterior` unchanged, so in LlenarLista such a column
// inherits the previous column's format.
FormatoCelda formatoDe(const QString& tag, const FormatoCelda& anterior) {
    const QChar tipo = TipoTag(tag);
    FormatoCelda f;
    if (tag.isEmpty())
        f = {QChar(), QString(), QStringLiteral(">")};
    else if (tipo == u'T')
        f = {tipo, QString(), QStringLiteral(">")};
    else if (tipo == u'N')
        f = {tipo, QStringLiteral("0"), QStringLiteral("#,##0")};
    else if (tipo == u'F')
        f = {tipo, QString(), QStringLiteral("DD-MM-YYYY")};
    else
        return anterior; // an unknown letter keeps what the column before used
    // Only numeric columns get decimals; a count of zero or less keeps the integer pattern.
    if (tipo == u'N') {
        const int d = DecimalesTag(tag);
        if (d == 9)
            f.patron = QStringLiteral("##0");
        else if (d > 0)
            f.patron += u'.' + QString(d, u'0');
    }
    return f;
}

// Writes one field by its column's format. Null wins over every type, then numbers, dates and
// finally text.
QString textoCelda(const Campo& campo, const FormatoCelda& f) {
    if (campo.esNulo())
        return f.textoNulo;
    if (f.tipo == u'N')
        return Formato(campo.numero(), f.patron);
    if (f.tipo == u'F') {
        const QDateTime fecha = campo.fechaHora();
        // A date field that does not convert to a valid date-time is shown as its stored text.
        return fecha.isValid() ? Formato(fecha, f.patron) : campo.texto();
    }
    // Empty-tag and 'T' columns both carry ">", so their texts appear in upper case. The empty
    // starting format of LlenarLista has no pattern, so a first column with an unknown letter
    // keeps its case.
    if (f.patron == u">")
        return campo.texto().toUpper();
    return campo.texto();
}

} // namespace

// Uses the same formatoDe as the fill, so a number added by hand matches filled rows. A tag of
// another type falls back to "#,##0", so ">" is never handed to Formato.
QString TextoNumeroColumna(double valor, const QString& tag) {
    const FormatoCelda f = formatoDe(tag, {QChar(), QString(), QStringLiteral("#,##0")});
    return Formato(valor, f.tipo == u'N' ? f.patron : QStringLiteral("#,##0"));
}

void LlenarLista(RecordSet& rs, QWidget* dueno, Lista* lista, bool casillas, bool filaCompleta,
                 bool lineas, bool mensajeVacio, bool limpiar) {
    // Declared outside the try so that the catch can still add the rows formatted before a
    // failure.
    std::vector<FilaNueva> nuevas;
    try {
        Ocupado ocupado;
        if (limpiar)
            lista->quitarFilas();
        lista->setCasillas(casillas);
        // An empty result adds no rows but still reaches the full-row, grid-line and repaint
        // settings below.
        if (rs.cantidad() == 0) {
            if (mensajeVacio)
                Mensaje(QStringLiteral("NO EXISTEN REGISTROS PARA VISUALIZAR !!!"), Icono::Critico,
                        TituloSistema);
        } else {
            const int campos = rs.columnas();
            // More fields than columns is refused before any row is built. The Fallo is caught
            // below, and the list receives no new rows.
            if (campos > lista->columnas())
                throw Fallo(9, QStringLiteral("LA LISTA TIENE %1 COLUMNAS Y LA CONSULTA %2 CAMPOS")
                                   .arg(lista->columnas())
                                   .arg(campos));
            std::vector<FormatoCelda> formatos;
            // Starting format for the chain. A first column with an unknown type letter gets no
            // type and no pattern, so its text is written as it stands.
            FormatoCelda anterior{QChar(), QString(), QString()};
            for (int i = 0; i < campos; ++i)
                formatos.push_back(anterior = formatoDe(lista->columna(i).tag, anterior));
            nuevas.reserve(static_cast<size_t>(rs.cantidad()));
            for (qsizetype fila = 0; fila < rs.cantidad(); ++fila) {
                FilaNueva nueva;
                nueva.textos.reserve(static_cast<size_t>(campos));
                for (int i = 0; i < campos; ++i)
                    nueva.textos.push_back(
                        textoCelda(rs.campo(fila, i), formatos[static_cast<size_t>(i)]));
                nuevas.push_back(std::move(nueva));
            }
            lista->agregarFilas(std::move(nuevas));
        }
    } catch (const Fallo& fallo) {
        lista->agregarFilas(std::move(nuevas)); // the rows read so far stay
        AvisarFallo(fallo);
        // Returning here keeps the casillas setting but skips full-row selection, grid lines and
        // the owner's repaint.
        return;
    }
    lista->setFilaCompleta(filaCompleta);
    lista->setLineas(lineas);
    // dueno may be null; then only the list's own state changes.
    if (dueno)
        dueno->update();
}

// Lines are separated by "\r". The detail line is added only when non-empty, so the default
// argument gives a three-line message.
void AvisarFallo(const Fallo& fallo, const QString& detalle) {
    Mensaje(QStringLiteral("SE GENERO EL SIGUIENTE ERROR:\r") + ExplicacionFallo(fallo).toUpper() +
                QStringLiteral("\rNUMERO: ") + QString::number(fallo.numero()) +
                (detalle.isEmpty() ? QString() : u'\r' + detalle),
            Icono::Critico, TituloSistema);
}

// Sorts an index permutation rather than the rows: orden starts as 0..n-1, is sorted by keys taken
// from each row's displayed text, and reordenar applies it. A column out of range returns before
// touching updates or the direction.
void OrdenarColumna(Lista* lista, int columna, QWidget* dueno) {
    if (columna < 0 || columna >= lista->columnas())
        return;
    if (dueno)
        dueno->setUpdatesEnabled(false);
    const QChar tipo = TipoTag(lista->columna(columna).tag);
    const int n = lista->filas();
    std::vector<int> orden(static_cast<size_t>(n));
    std::iota(orden.begin(), orden.end(), 0);
    // The flag is one per list, not per column, so sorting a different column also reverses the
    // direction.
    lista->setOrdenAscendente(!lista->ordenAscendente());
    const bool ascendente = lista->ordenAscendente();

    // Descending swaps the arguments instead of negating the result, which keeps a strict weak
    // ordering. stable_sort leaves rows with equal keys in their current relative order.
    auto ordenarPor = [&](const auto& claves, const auto& menor) {
        std::stable_sort(orden.begin(), orden.end(), [&](int a, int b) {
            return ascendente
                       ? menor(claves[static_cast<size_t>(a)], claves[static_cast<size_t>(b)])
                       : menor(claves[static_cast<size_t>(b)], claves[static_cast<size_t>(a)]);
        });
    };
    // Numbers and dates are compared as plain strings through the keys from ClaveOrdenNumero and
    // ClaveOrdenFecha, which are built from the displayed text, not from the query's values.
    if (tipo == u'N' || tipo == u'F') {
        std::vector<QString> claves(static_cast<size_t>(n));
        for (int f = 0; f < n; ++f)
            claves[static_cast<size_t>(f)] = tipo == u'N'
                                                 ? ClaveOrdenNumero(lista->texto(f, columna))
                                                 : ClaveOrdenFecha(lista->texto(f, columna));
        ordenarPor(claves, [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    } else {
        // Texts compare as the workstation's language orders them, without regard to case.
        QCollator collator(QLocale(QLocale::Spanish, QLocale::Chile));
        // Sort keys are computed once per row, so each comparison is a key compare rather than a
        // fresh collation.
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::vector<QCollatorSortKey> claves;
        claves.reserve(static_cast<size_t>(n));
        for (int f = 0; f < n; ++f)
            claves.push_back(collator.sortKey(lista->texto(f, columna)));
        ordenarPor(claves, [](const QCollatorSortKey& a, const QCollatorSortKey& b) {
            return a.compare(b) < 0;
        });
    }
    lista->reordenar(orden, columna);
    // Updates are re-enabled only here; the early return above never disabled them.
    if (dueno)
        dueno->setUpdatesEnabled(true);
    // The viewport is repainted even when there is no owner.
    lista->viewport()->update();
}

// Compares the first buscado.size() characters of each row's text with the sought text, both
// upper-cased. For example, "ab" matches "ABC" but not "XAB". An empty search matches the first
// row, and the message appears only when no row matches, or the list is empty.
void BuscarEnLista(Lista* lista, const QString& buscado, int posicion) {
    const QString sought = buscado.toUpper();
    for (int f = 0; f < lista->filas(); ++f) {
        if (lista->texto(f, posicion).left(sought.size()).toUpper() == sought) {
            // Only the first match is selected and focused; later matches are not looked at.
            lista->seleccionarFila(f);
            lista->setFocus();
            return;
        }
    }
    Mensaje(QStringLiteral("NO EXISTEN DATOS RELACIONADOS CON LA BUSQUEDA !!!"), Icono::Exclamacion,
            TituloSistema);
}

// The cell's rectangle comes from the view in viewport coordinates. It is mapped into the box's
// parent, so the box covers the cell wherever that parent lies.
void EditarCelda(Lista* lista, QLineEdit* caja, int posicion) {
    const int fila = lista->filaSeleccionada();
    if (fila < 0)
        return;
    const QRect celda = lista->visualRect(lista->model()->index(fila, posicion));
    const QPoint origen = lista->viewport()->mapTo(caja->parentWidget(), celda.topLeft());
    caja->setGeometry(QRect(origen, celda.size()));
    caja->setText(lista->texto(fila, posicion));
    // The box takes the column's horizontal alignment and is centred vertically.
    caja->setAlignment(lista->columna(posicion).alineacion | Qt::AlignVCenter);
    caja->setFrame(false);
    caja->setVisible(true);
    // raise draws the box above its siblings, so a list sharing its parent does not hide it.
    caja->raise();
    // The text is selected before focusing, so typing replaces the cell's whole text.
    SeleccionarTexto(caja);
    caja->setFocus();
}
