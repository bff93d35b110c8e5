/*
 * Lets the user pick where sales notes print (the system default, a named printer or PDF files)
 * and how many copies, and saves that choice, showing a preview of a note drawn as it would print.
 * AbrirOpcionesImpresion checks the permission, reads the saved options and runs the dialog,
 * returning true only when they were saved. ImprimirNotasDesde prints notes and, when the printing
 * reports no printer, opens these options with its message and tries once more.
 */
#include "sales/frmopcionesimpresion.h"

#include "data/parametros.h"
#include "platform/entorno.h"
#include "sales/impresion.h"
#include "sales/notaimpresa.h"
#include "ui/avisos.h"
#include "ui/controles.h"
#include "ui/convenciones.h"
#include "ui/fallos.h"
#include "ui/ocupado.h"
#include "ui/permisos.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Used both as the dialog's object name and as the screen name given to ReportarFallo.
const QString pantalla = QStringLiteral("frmOpcionesImpresion");
} // namespace

FrmOpcionesImpresion::~FrmOpcionesImpresion() = default;

FrmOpcionesImpresion::FrmOpcionesImpresion(QWidget* padre, const OpcionesImpresion& opciones,
                                           std::optional<qint64> nota, const QString& aviso)
    : Pantalla(padre) {
    setObjectName(pantalla);
    setWindowTitle(QStringLiteral("Opciones de impresión"));

    auto* lblAviso = new QLabel(aviso, this);
    lblAviso->setObjectName(QStringLiteral("lblAviso"));
    lblAviso->setWordWrap(true);
    QFont negrita = lblAviso->font();
    negrita.setBold(true);
    lblAviso->setFont(negrita);
    ColorDeTexto(lblAviso, ColorAviso);
    lblAviso->setVisible(!aviso.isEmpty());

    // The printers as the system lists them; the item's data is what is kept.
    CbImpresora = new QComboBox(this);
    CbImpresora->setObjectName(QStringLiteral("CbImpresora"));
    // The default entry keeps an empty string, so an empty saved choice selects it.
    if (const QString predeterminada = QPrinterInfo::defaultPrinterName();
        !predeterminada.isEmpty())
        CbImpresora->addItem(QStringLiteral("Predeterminada del sistema (%1)").arg(predeterminada),
                             QString());
    for (const QString& nombre : QPrinterInfo::availablePrinterNames())
        CbImpresora->addItem(nombre, nombre);
    CbImpresora->addItem(
        QStringLiteral("PDF (un archivo por nota en %1)").arg(entorno().carpetaDocumentos()),
        ImpresoraPdf);
    int elegida = CbImpresora->findData(opciones.impresora);
    // A saved printer this machine lacks is kept and marked rather than replaced. With an empty
    // saved choice and no system default, nothing matches and index 0, the first listed printer,
    // is selected.
    if (elegida < 0 && !opciones.impresora.isEmpty()) {
        CbImpresora->addItem(QStringLiteral("%1 (NO ESTA EN ESTE EQUIPO)").arg(opciones.impresora),
                             opciones.impresora);
        elegida = CbImpresora->count() - 1;
    }
    CbImpresora->setCurrentIndex(std::max(elegida, 0));

    txtCopias = new QSpinBox(this);
    txtCopias->setObjectName(QStringLiteral("txtCopias"));
    // Copies run from 1 to 9; QSpinBox clamps a saved value outside that range.
    txtCopias->setRange(1, 9);
    txtCopias->setValue(opciones.copias);

    auto* donde = new QLabel(QStringLiteral("Se guardan para esta estación, en su base de datos "
                                            "local."),
                             this);
    lblVista = new QLabel(this);
    lblVista->setObjectName(QStringLiteral("lblVista"));

    cmdGrabar = NuevoBoton(this, "cmdGrabar", QStringLiteral("Grabar [F4]"));
    cmdSalir = NuevoBoton(this, "cmdSalir", QStringLiteral("Salir [F10]"));

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Impresora"), CbImpresora);
    campos->addRow(QStringLiteral("Copias"), txtCopias);
    auto* botones = new QHBoxLayout;
    botones->addWidget(cmdGrabar);
    botones->addWidget(cmdSalir);
    botones->addStretch();
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(lblAviso);
    capa->addLayout(campos);
    capa->addWidget(donde);
    capa->addWidget(lblVista);

    // The preview: the note drawn on the page every copy is drawn on.
    Atender([&] {
        // With no note given, the latest sales note is shown; when none exists or it cannot be
        // read, nota_ stays empty and only the message below appears.
        if (!nota)
            nota = UltimaNotaVenta();
        if (nota)
            if (std::optional<NotaImpresa> leida = LeerNotaImpresa(*nota))
                nota_ = std::make_unique<NotaImpresa>(std::move(*leida));
    });
    if (nota_) {
        lblVista->setText(
            QStringLiteral("Vista previa de la nota de venta N° %1").arg(nota_->numero));
        hoja_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        hoja_->setOutputFormat(QPrinter::PdfFormat);
        PrepararPagina(*hoja_);
        vista_ = new QPrintPreviewWidget(hoja_.get(), this);
        vista_->setObjectName(QStringLiteral("vista"));
        vista_->setFocusPolicy(Qt::NoFocus);
        vista_->setMinimumSize(420, 320);
        // The lambda draws *nota_, owned by the dialog, each time the preview repaints.
        connect(vista_, &QPrintPreviewWidget::paintRequested, this,
                [this](QPrinter* hoja) { DibujarNotas(*hoja, {*nota_}); });
        vista_->fitToWidth();
        capa->addWidget(vista_, 1);
    } else {
        lblVista->setText(QStringLiteral("No hay notas de venta para mostrar una vista previa."));
    }
    capa->addLayout(botones);

    setTabOrder(CbImpresora, txtCopias);
    setTabOrder(txtCopias, cmdGrabar);
    setTabOrder(cmdGrabar, cmdSalir);
    connect(CbImpresora, &QComboBox::currentIndexChanged, this,
            &FrmOpcionesImpresion::cambioImpresora);
    connect(cmdGrabar, &QPushButton::clicked, this, &FrmOpcionesImpresion::grabar);
    connect(cmdSalir, &QPushButton::clicked, this, &QDialog::reject);
    // Called once so the copies box matches the printer first selected.
    cambioImpresora();
    PrepararFormulario(this, false);
    resize(620, 600);
    CbImpresora->setFocus();
}

void FrmOpcionesImpresion::cambioImpresora() {
    // A PDF file is written once.
    txtCopias->setEnabled(CbImpresora->currentData().toString() != ImpresoraPdf);
}

bool FrmOpcionesImpresion::teclaPrevia(QKeyEvent* evento) {
    switch (evento->key()) {
    case Qt::Key_Escape:
        TeclaFormulario(this);
        return true;
    case Qt::Key_F4:
        grabar();
        return true;
    case Qt::Key_F10:
        reject();
        return true;
    default:
        return EnterComoTab(evento, this);
    }
}

void FrmOpcionesImpresion::grabar() {
    // The permission is checked again at save time; on a failure the dialog stays open after the
    // report.
    if (!ExigirPermiso(Opcion::OpcionesImpresion))
        return;
    try {
        GuardarOpcionesImpresion({CbImpresora->currentData().toString(), txtCopias->value()});
    } catch (const Fallo& fallo) {
        ReportarFallo(pantalla, fallo);
        return;
    }
    accept();
}

bool AbrirOpcionesImpresion(QWidget* dueno, std::optional<qint64> nota, const QString& aviso) {
    if (!ExigirPermiso(Opcion::OpcionesImpresion))
        return false;
    OpcionesImpresion guardadas;
    // Stops when reading the saved options does not succeed through Atender, without opening the
    // dialog.
    if (!Atender([&] { guardadas = LeerOpcionesImpresion(); }))
        return false;
    FrmOpcionesImpresion opciones(dueno, guardadas, nota, aviso);
    return opciones.exec() == QDialog::Accepted;
}

void ImprimirNotasDesde(QWidget* dueno, const std::vector<qint64>& numeros) {
    if (!ExigirPermiso(Opcion::Imprimir))
        return;
    Atender([&] {
        Ocupado ocupado;
        // The busy indicator is ended before the options dialog opens and again before any
        // message.
        ResultadoImpresion r = ImprimirNotas(numeros);
        if (r.faltaImpresora) {
            ocupado.terminar();
            // The first number picks the note to preview; with none, the dialog falls back to the
            // latest note.
            if (!AbrirOpcionesImpresion(
                    dueno, numeros.empty() ? std::nullopt : std::optional(numeros.front()),
                    r.mensaje))
                return;
            // Printing is retried only once and only after the options were saved; leaving the
            // dialog skips both the retry and the message.
            r = ImprimirNotas(numeros);
        }
        ocupado.terminar();
        // The message of the last attempt is shown, as information when something printed and as
        // an error otherwise.
        if (!r.mensaje.isEmpty())
            Mensaje(r.mensaje, r.impreso ? Icono::Informacion : Icono::Critico, TituloSistema);
    });
}
