#include "sales/impresion.h"

#include "data/parametros.h"
#include "formatos/formatos.h"
#include "platform/colas.h"
#include "platform/entorno.h"
#include "sales/opcionesimpresion.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <QTextOption>
#include <algorithm>

namespace {

// The page's measures, in the device's own units.
struct Medidas {
    double mm;                 // one millimetre
    double ancho, alto;        // the printable area
    double renglon;            // the height of one line of body text
};

// The columns of the lines: title, share of the width, alignment.
struct Columna {
    const char* titulo;
    double parte;
    Qt::Alignment alineacion;
};
constexpr Columna columnas[] = {{"Código", 0.11, Qt::AlignLeft},
                                {"Descripción", 0.41, Qt::AlignLeft},
                                {"Cantidad", 0.11, Qt::AlignRight},
                                {"P. Lista", 0.13, Qt::AlignRight},
                                {"% Dscto", 0.09, Qt::AlignRight},
                                {"Total", 0.15, Qt::AlignRight}};

// The copy's font: DejaVu Sans (package fonts-dejavu-core), which has the letters of
// every Latin alphabet and many symbols.  What it lacks (an emoji, say) is printed as a
// visible stand-in: Qt's PDF and print engines leave out a character that no font
// embedded in the page has, and measured here they do not take a fallback font for
// emoji.
const QStringList familias{QStringLiteral("DejaVu Sans")};

QFont fuente(double puntos, bool negrita = false) {
    QFont f;
    f.setFamilies(familias);
    f.setPointSizeF(puntos);
    f.setBold(negrita);
    return f;
}

// The text with every character that none of the fonts has replaced by a visible
// stand-in (a white square, U+25A1), so that nothing is left out unseen.
QString imprimible(const QString& texto) {
    static const std::vector<QFontMetricsF> metricas = [] {
        std::vector<QFontMetricsF> m;
        for (const QString& familia : familias)
            m.emplace_back(QFont(familia));
        return m;
    }();
    QString resultado;
    resultado.reserve(texto.size());
    for (const char32_t c : texto.toUcs4()) {
        const bool hay = c < 0x20 || std::any_of(metricas.begin(), metricas.end(), [&](const QFontMetricsF& m) {
                             return m.inFontUcs4(c);
                         });
        if (hay)
            resultado += QString::fromUcs4(&c, 1);
        else
            resultado += QChar(0x25A1); // a white square: DejaVu Sans has it
    }
    return resultado;
}

// Text wrapped at words, and anywhere inside a word too long for the width.
QTextOption ajuste(Qt::Alignment alineacion = Qt::AlignLeft) {
    QTextOption opcion(alineacion | Qt::AlignTop);
    opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return opcion;
}

// The height the text takes, wrapped in that width, in the painter's current font.
double altoDe(QPainter& p, const QString& texto, double ancho) {
    return p.boundingRect(QRectF(0, 0, ancho, 1e6), imprimible(texto), ajuste()).height();
}

QStringList celdas(const LineaImpresa& l) {
    return {l.codigo,
            l.descripcion,
            Formato(l.cantidad, u"#,##0.##"),
            Formato(l.precio, u"#,##0"),
            Formato(l.descuento, u"#0.#0"),
            Formato(l.total, u"#,##0")};
}

// One note, drawn from a new page on.
class Dibujo {
public:
    Dibujo(QPainter& p, QPagedPaintDevice& d, const NotaImpresa& nota, const Medidas& m)
        : p_(p), d_(d), nota_(nota), m_(m) {}

    // The pages the note takes: the lines that start each.
    [[nodiscard]] std::vector<size_t> paginas() {
        std::vector<size_t> inicios{0};
        double y = cabecera(false);
        for (size_t i = 0; i < nota_.lineas.size(); ++i) {
            const double alto = altoLinea(nota_.lineas[i]);
            if (y + alto > limite() && i > inicios.back()) {
                inicios.push_back(i);
                y = cabecera(false);
            }
            y += alto;
        }
        if (y + altoPie() > limite())
            inicios.push_back(nota_.lineas.size()); // the total and the rest on a page of their own
        return inicios;
    }

    void dibujar(bool primera) {
        const std::vector<size_t> inicios = paginas();
        for (size_t pagina = 0; pagina < inicios.size(); ++pagina) {
            if (!primera || pagina > 0)
                d_.newPage();
            double y = cabecera(true);
            const size_t hasta =
                pagina + 1 < inicios.size() ? inicios[pagina + 1] : nota_.lineas.size();
            for (size_t i = inicios[pagina]; i < hasta; ++i)
                y += linea(nota_.lineas[i], y);
            if (pagina + 1 == inicios.size())
                pie(y);
            numeroDePagina(static_cast<int>(pagina) + 1, static_cast<int>(inicios.size()));
            if (EstadoImpreso(nota_.estado) == u"NULA")
                nula();
        }
    }

private:
    // Where the lines must end: above the foot.
    [[nodiscard]] double limite() const { return m_.alto - 2 * m_.renglon; }

    // The heading and the column titles; the height they take.  Drawn only when asked.
    double cabecera(bool dibujar) {
        double y = 0;
        const auto texto = [&](const QString& t, const QFont& f, double separacion = 0) {
            p_.setFont(f);
            const double alto = altoDe(p_, t, m_.ancho);
            if (dibujar)
                p_.drawText(QRectF(0, y, m_.ancho, alto), imprimible(t), ajuste());
            y += alto + separacion;
        };
        texto(TituloSistema, fuente(14, true), m_.mm);
        QString titulo = QStringLiteral("NOTA DE VENTA N° %1").arg(nota_.numero);
        if (const QString estado = EstadoImpreso(nota_.estado); !estado.isEmpty())
            titulo += QStringLiteral("   —   ") + estado;
        texto(titulo, fuente(12, true), m_.mm);
        texto(QStringLiteral("Estación %1    Fecha %2 %3    Vendedor %4")
                  .arg(nota_.estacion)
                  .arg(Formato(nota_.fecha, u"DD-MM-YYYY"), nota_.hora, nota_.vendedor),
              fuente(9), 2 * m_.mm);
        texto(QStringLiteral("Cliente %1 - %2").arg(nota_.cliente, nota_.nombre), fuente(10, true));
        texto(QStringLiteral("RUT %1").arg(nota_.rut), fuente(9));
        texto(QStringLiteral("Dirección %1, %2").arg(nota_.direccion, nota_.ciudad), fuente(9),
              3 * m_.mm);
        p_.setFont(fuente(9, true));
        QStringList titulos;
        for (const Columna& c : columnas)
            titulos << QString::fromUtf8(c.titulo);
        y += fila(titulos, y, dibujar);
        if (dibujar)
            p_.drawLine(QPointF(0, y), QPointF(m_.ancho, y));
        return y + m_.mm;
    }

    // A row of cells from `y`; the height it takes.
    double fila(const QStringList& textos, double y, bool dibujar) {
        double x = 0, alto = m_.renglon;
        const double espacio = m_.mm;
        for (size_t c = 0; c < std::size(columnas); ++c) {
            const double ancho = columnas[c].parte * m_.ancho - espacio;
            alto = std::max(alto, altoDe(p_, textos[static_cast<int>(c)], ancho));
            if (dibujar)
                p_.drawText(QRectF(x, y, ancho, 1e6), imprimible(textos[static_cast<int>(c)]),
                            ajuste(columnas[c].alineacion));
            x += columnas[c].parte * m_.ancho;
        }
        return alto + 0.5 * m_.mm;
    }

    double altoLinea(const LineaImpresa& l) {
        p_.setFont(fuente(9));
        return fila(celdas(l), 0, false);
    }
    double linea(const LineaImpresa& l, double y) {
        p_.setFont(fuente(9));
        return fila(celdas(l), y, true);
    }

    QString observacion() const {
        QString texto =
            QStringLiteral("Despacho %1\nObservación %2").arg(nota_.dia, nota_.observacion);
        if (!nota_.pagos.isEmpty())
            texto += QStringLiteral("\nForma de pago:\n    ") +
                     nota_.pagos.join(QStringLiteral("\n    "));
        return texto;
    }
    double altoPie() {
        p_.setFont(fuente(9));
        return 3 * m_.renglon + altoDe(p_, observacion(), m_.ancho);
    }
    void pie(double y) {
        p_.drawLine(QPointF(0, y), QPointF(m_.ancho, y));
        y += m_.mm;
        p_.setFont(fuente(10, true));
        p_.drawText(QRectF(0, y, m_.ancho, 2 * m_.renglon),
                    QStringLiteral("TOTAL NOTA $ %1").arg(Formato(nota_.total, u"#,##0")),
                    ajuste(Qt::AlignRight));
        y += 2 * m_.renglon;
        p_.setFont(fuente(9));
        p_.drawText(QRectF(0, y, m_.ancho, 1e6), imprimible(observacion()), ajuste());
    }

    void numeroDePagina(int pagina, int paginas) {
        p_.setFont(fuente(8));
        p_.drawText(QRectF(0, m_.alto - m_.renglon, m_.ancho, m_.renglon),
                    QStringLiteral("Página %1 de %2").arg(pagina).arg(paginas),
                    ajuste(Qt::AlignRight));
    }

    // "NULA" across the page: never a valid order.
    void nula() {
        p_.save();
        p_.translate(m_.ancho / 2, m_.alto / 2);
        p_.rotate(-35);
        QFont f = fuente(96, true);
        p_.setFont(f);
        p_.setPen(QColor(200, 0, 0, 120));
        p_.drawText(QRectF(-m_.ancho, -m_.alto / 4, 2 * m_.ancho, m_.alto / 2), Qt::AlignCenter,
                    QStringLiteral("NULA"));
        p_.restore();
    }

    QPainter& p_;
    QPagedPaintDevice& d_;
    const NotaImpresa& nota_;
    const Medidas& m_;
};

} // namespace

void PrepararPagina(QPagedPaintDevice& dispositivo) {
    dispositivo.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                          QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
}

bool DibujarNotas(QPagedPaintDevice& dispositivo, const std::vector<NotaImpresa>& notas) {
    QPainter p;
    if (!p.begin(&dispositivo))
        return false;
    p.setFont(fuente(9));
    const Medidas m{dispositivo.logicalDpiY() / 25.4, double(dispositivo.width()),
                    double(dispositivo.height()), p.fontMetrics().height() * 1.0};
    for (size_t i = 0; i < notas.size(); ++i) {
        Dibujo dibujo(p, dispositivo, notas[i], m);
        dibujo.dibujar(i == 0);
    }
    return p.end();
}

QString ImprimirNotasEnPdf(const std::vector<NotaImpresa>& notas, const QString& archivo) {
    // Drawn in memory first, then written whole or not at all: a full disk leaves the
    // file as it was, never a cut one.
    QByteArray contenido;
    {
        QBuffer memoria(&contenido);
        memoria.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&memoria);
        PrepararPagina(pdf);
        pdf.setCreator(QStringLiteral("Corvella"));
        pdf.setTitle(QFileInfo(archivo).completeBaseName());
        if (!DibujarNotas(pdf, notas))
            return QStringLiteral("NO SE PUDO ESCRIBIR EL ARCHIVO ") + archivo;
    }
    QSaveFile destino(archivo);
    if (destino.open(QIODevice::WriteOnly) && destino.write(contenido) == contenido.size() &&
        destino.commit())
        return {};
    const QStorageInfo disco(QFileInfo(archivo).absolutePath());
    if (disco.isValid() && disco.bytesAvailable() < contenido.size() + 4096)
        return QStringLiteral("NO HAY ESPACIO EN EL DISCO PARA GUARDAR EL ARCHIVO ") + archivo;
    return QStringLiteral("NO SE PUDO ESCRIBIR EL ARCHIVO ") + archivo;
}

namespace {

ResultadoImpresion enPdf(const std::vector<NotaImpresa>& notas) {
    // The documents folder, made when the user has none yet (as the exports do).
    const QString carpeta = entorno().carpetaDocumentos();
    QDir().mkpath(carpeta);
    QStringList archivos;
    for (const NotaImpresa& nota : notas) {
        const QString archivo =
            QDir(carpeta).filePath(QStringLiteral("NOTA DE VENTA %1.pdf").arg(nota.numero));
        if (QString error = ImprimirNotasEnPdf({nota}, archivo); !error.isEmpty()) {
            if (!archivos.isEmpty())
                error += QStringLiteral("\r\rSOLO SE GUARDARON:\r") + archivos.join(u'\r');
            return {false, error};
        }
        archivos << archivo;
    }
    return {true, (archivos.size() == 1 ? QStringLiteral("SE GUARDO LA NOTA DE VENTA EN:\r")
                                        : QStringLiteral("SE GUARDARON LAS NOTAS DE VENTA EN:\r")) +
                      archivos.join(u'\r')};
}

ResultadoImpresion enImpresora(const std::vector<NotaImpresa>& notas,
                               const OpcionesImpresion& opciones) {
    const QString nombre =
        opciones.impresora.isEmpty() ? QPrinterInfo::defaultPrinterName() : opciones.impresora;
    if (nombre.isEmpty()) {
        ResultadoImpresion r{false,
                             QStringLiteral("NO HAY NINGUNA IMPRESORA EN ESTE EQUIPO: "
                                            "ELIJA PDF PARA GUARDAR LAS NOTAS COMO ARCHIVOS")};
        r.faltaImpresora = true;
        return r;
    }
    const EstadoCola cola = LeerEstadoCola(nombre);
    if (!cola.existe || QPrinterInfo::printerInfo(nombre).isNull())
        return {false, QStringLiteral("LA IMPRESORA %1 NO EXISTE EN ESTE EQUIPO").arg(nombre)};
    const QString noSeImprimio =
        QStringLiteral(": NO SE IMPRIMIO. REVISE LA IMPRESORA O ELIJA OTRA "
                       "EN OPCIONES DE IMPRESION");
    if (cola.detenida)
        return {false, QStringLiteral("LA IMPRESORA %1 ESTA DETENIDA").arg(nombre) +
                           (cola.motivo.isEmpty() ? QString()
                                                  : QStringLiteral(" (") + cola.motivo + u')') +
                           noSeImprimio};
    if (!cola.aceptaTrabajos)
        return {false, QStringLiteral("LA IMPRESORA %1 NO ESTA RECIBIENDO TRABAJOS").arg(nombre) +
                           noSeImprimio};
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setPrinterName(nombre);
    PrepararPagina(impresora);
    impresora.setCopyCount(opciones.copias);
    impresora.setCreator(QStringLiteral("Corvella"));
    impresora.setDocName(QStringLiteral("NOTA DE VENTA %1").arg(notas.front().numero));
    if (!DibujarNotas(impresora, notas) || impresora.printerState() == QPrinter::Error)
        return {false, QStringLiteral("NO SE PUDO IMPRIMIR EN %1").arg(nombre)};
    // Qt hands the print to CUPS when the painting ends, and keeps CUPS's answer.
    if (const QString rechazo = RechazoDeCups(); !rechazo.isEmpty())
        return {
            false,
            QStringLiteral("LA IMPRESORA %1 NO RECIBIO LA IMPRESION (%2)").arg(nombre, rechazo) +
                noSeImprimio};
    return {true, {}};
}

} // namespace

ResultadoImpresion ImprimirNotas(const std::vector<qint64>& numeros) {
    std::vector<NotaImpresa> notas;
    for (const qint64 numero : numeros) {
        std::optional<NotaImpresa> nota = LeerNotaImpresa(numero);
        if (!nota)
            return {false, QStringLiteral("LA NOTA DE VENTA N° %1 NO EXISTE").arg(numero)};
        notas.push_back(std::move(*nota));
    }
    if (notas.empty())
        return {false, QStringLiteral("NO HAY NOTAS DE VENTA MARCADAS PARA IMPRIMIR")};
    const OpcionesImpresion opciones = LeerOpcionesImpresion();
    return opciones.impresora == ImpresoraPdf ? enPdf(notas) : enImpresora(notas, opciones);
}
