#pragma once
// The report-style list used by every list view of the program: rows with a check
// box, cell texts, per-cell tag, bold and colour, column headers with a tag, a
// width in twips and an alignment.  A plain view over a model of our own, so that
// 100,000 rows fill, sort and scroll fast.
#include <QColor>
#include <QIcon>
#include <QString>
#include <QTableView>
#include <memory>
#include <vector>

class ModeloLista;

struct ColumnaLista {
    QString titulo;
    int anchoTwips = 1440;
    Qt::Alignment alineacion = Qt::AlignLeft;
    QString tag;
};

// What a column tag says: the type letter in the first place ("T" text, "N" number,
// "F" date; null when the tag is empty), the decimals digit in the fourth (0 when
// absent) and, in the fifth, "S" for a column whose values are totalled.
[[nodiscard]] inline QChar TipoTag(const QString& tag) {
    return tag.isEmpty() ? QChar() : tag.at(0).toUpper();
}
[[nodiscard]] inline int DecimalesTag(const QString& tag) {
    return tag.size() >= 4 && tag.at(3).isDigit() ? tag.at(3).digitValue() : 0;
}
[[nodiscard]] inline bool SumaTag(const QString& tag) {
    return tag.size() >= 5 && tag.at(4).toUpper() == u'S';
}

// One row as it is added in bulk: the texts of its cells, first column first.
struct FilaNueva {
    std::vector<QString> textos;
    bool marcada = false;
};

class Lista : public QTableView {
    Q_OBJECT
public:
    explicit Lista(QWidget* padre = nullptr);
    ~Lista() override;

    // Columns.  Several at once are one change of the list (its header is laid out
    // once, not once per column).
    void agregarColumnas(const std::vector<ColumnaLista>& nuevas);
    void agregarColumna(const QString& titulo, int anchoTwips,
                        Qt::Alignment alineacion = Qt::AlignLeft, const QString& tag = {});
    void quitarColumnas(); // and every row
    [[nodiscard]] int columnas() const;
    [[nodiscard]] ColumnaLista columna(int c) const; // width as shown now, in twips
    void setTagColumna(int c, const QString& tag);

    // Rows.
    [[nodiscard]] int filas() const;
    int agregarFila(const QString& texto);
    void agregarFilas(std::vector<FilaNueva>&& nuevas);
    void quitarFila(int fila);
    void quitarFilas();
    [[nodiscard]] QString texto(int fila, int c) const;
    void setTexto(int fila, int c, const QString& texto);
    [[nodiscard]] bool marcada(int fila) const;
    void setMarcada(int fila, bool marcada);
    void marcarTodas(bool marcada);
    [[nodiscard]] QString tag(int fila, int c) const;
    void setTag(int fila, int c, const QString& tag);
    [[nodiscard]] bool negrita(int fila, int c) const;
    void setNegrita(int fila, int c, bool negrita);
    [[nodiscard]] QColor color(int fila, int c) const; // invalid: the default colour
    void setColor(int fila, int c, const QColor& color);
    // Colour and bold of every cell of a row from column `desde` on, redrawn at once.
    void setEstiloFila(int fila, int desde, const QColor& color, bool negrita);
    void setIcono(int fila, const QIcon& icono);

    // The row that is selected (the current row), -1 when none.
    [[nodiscard]] int filaSeleccionada() const;
    void seleccionarFila(int fila);

    // View settings.
    void setCasillas(bool casillas);
    [[nodiscard]] bool casillas() const;
    void setFilaCompleta(bool completa);
    void setLineas(bool lineas);

    // Sorting state: the order of the last sort and its column.
    [[nodiscard]] bool ordenAscendente() const { return ascendente_; }
    void setOrdenAscendente(bool ascendente) { ascendente_ = ascendente; }
    // Puts the rows in the given order (a permutation of the row numbers) and shows
    // the sort on the header.
    void reordenar(const std::vector<int>& orden, int columnaOrden);

    [[nodiscard]] static int twipsAPixeles(int twips, const QWidget* w);
    [[nodiscard]] static int pixelesATwips(int pixeles, const QWidget* w);

Q_SIGNALS:
    void columnaPulsada(int columna);
    void filaActivada(int fila); // double click or Enter on a row
    void marcaCambiada(int fila, bool marcada);

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    ModeloLista* modelo_;
    bool ascendente_ = true;
};
