#include "exchange/frmactualizacion.h"

#include "exchange/actualizacion.h"
#include "ui/controles.h"
#include "ui/convenciones.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// How many of the script's lines the window keeps.
constexpr int kLineasVisibles = 200;
// How many it shows at once.
constexpr int kLineasALaVista = 6;
// Green: the data was refreshed.
constexpr QRgb ColorHecho = 0xff1b5e20;
} // namespace

namespace {
QPointer<FrmActualizacion> unica;
} // namespace

FrmActualizacion* FrmActualizacion::ventana() {
    if (unica.isNull())
        unica = new FrmActualizacion;
    return unica;
}

FrmActualizacion::FrmActualizacion() : Pantalla(nullptr) {
    setObjectName(QStringLiteral("frmActualizacion"));
    setWindowTitle(QStringLiteral("Actualizacion de datos"));
    lblPaso = new QLabel(this);
    lblPaso->setObjectName(QStringLiteral("lblPaso"));
    lblPaso->setWordWrap(true);
    pbAvance = new QProgressBar(this);
    pbAvance->setObjectName(QStringLiteral("pbAvance"));
    pbAvance->setTextVisible(false);
    txtLineas = new QPlainTextEdit(this);
    txtLineas->setObjectName(QStringLiteral("txtLineas"));
    txtLineas->setReadOnly(true);
    txtLineas->setMaximumBlockCount(kLineasVisibles);
    txtLineas->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Low enough to fit below or above the receive screen on a small display.
    txtLineas->setFixedHeight(txtLineas->fontMetrics().lineSpacing() * kLineasALaVista + 12);
    lblResultado = new QLabel(this);
    lblResultado->setObjectName(QStringLiteral("lblResultado"));
    lblResultado->setWordWrap(true);
    QFont negrita = lblResultado->font();
    negrita.setBold(true);
    lblResultado->setFont(negrita);
    // Room for the outcome from the start, so that it never pushes into the lines.
    lblResultado->setMinimumHeight(QFontMetrics(negrita).lineSpacing() * 2);
    lblResultado->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cmdCerrar = NuevoBoton(this, "cmdCerrar", QStringLiteral("Cerrar"));
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdCerrar);
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(lblPaso);
    capa->addWidget(pbAvance);
    capa->addWidget(txtLineas, 1);
    capa->addWidget(lblResultado);
    capa->addLayout(botones);
    resize(560, sizeHint().height());
    // What the script says on either output is shown as it comes.
    proceso_.setProcessChannelMode(QProcess::MergedChannels);
    connect(&proceso_, &QProcess::readyReadStandardOutput, this, &FrmActualizacion::leer);
    connect(&proceso_, &QProcess::finished, this, &FrmActualizacion::terminado);
    connect(cmdCerrar, &QPushButton::clicked, this, &QWidget::close);
    PrepararFormulario(this, false);
}

bool FrmActualizacion::enCurso() const {
    return proceso_.state() != QProcess::NotRunning;
}

bool FrmActualizacion::iniciar(QWidget* junto) {
    if (!enCurso()) {
        const QFileInfo archivo(ArchivoActualizacion());
        if (!archivo.isFile())
            return false;
        txtLineas->clear();
        lblResultado->clear();
        lblPaso->setText(QStringLiteral("Iniciando la actualizacion..."));
        pbAvance->setRange(0, 0); // busy until the script names its first step
        pendiente_.clear();
        ultima_.clear();
        // Batch files are shell scripts on this platform; run through the shell, in
        // their own folder.
        proceso_.setWorkingDirectory(archivo.absolutePath());
        proceso_.start(QStringLiteral("/bin/sh"), {archivo.absoluteFilePath()});
        if (!proceso_.waitForStarted())
            return false;
    }
    if (!isVisible() && junto != nullptr && parentWidget() != junto) {
        // A window of the screen it is started from, so that a modal one leaves it
        // usable; soltar() gives it back before that screen goes.
        setParent(junto, Qt::Window);
        setAttribute(Qt::WA_ShowWithoutActivating, false);
        show();
        // Below that screen, or above it, where there is room.
        const QRect de = junto->frameGeometry();
        const QRect libre = junto->screen()->availableGeometry();
        const int alto = frameGeometry().height();
        int y = de.bottom() + 1;
        int x = std::clamp(de.left(), libre.left(), std::max(libre.left(), libre.right() - width()));
        if (y + alto > libre.bottom()) {
            y = de.top() - alto;
            if (y < libre.top()) { // nor above: beside it, on the right
                y = de.top();
                x = std::min(de.right() + 1, std::max(libre.left(), libre.right() - width()));
            }
        }
        move(x, std::max(libre.top(), y));
    }
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    show();
    raise();
    return true;
}

void FrmActualizacion::soltar(QWidget* junto) {
    FrmActualizacion* v = unica;
    if (v == nullptr || v->parentWidget() != junto)
        return;
    const QPoint donde = v->pos();
    const bool visible = v->isVisible();
    v->setParent(nullptr, Qt::Window);
    v->move(donde);
    if (visible) {
        v->setAttribute(Qt::WA_ShowWithoutActivating, true);
        v->show();
    }
}

void FrmActualizacion::leer() {
    pendiente_ += proceso_.readAllStandardOutput();
    qsizetype fin;
    while ((fin = pendiente_.indexOf('\n')) >= 0) {
        agregarLinea(QString::fromUtf8(pendiente_.left(fin)));
        pendiente_.remove(0, fin + 1);
    }
}

void FrmActualizacion::agregarLinea(const QString& linea) {
    if (linea.trimmed().isEmpty())
        return;
    txtLineas->appendPlainText(linea);
    ultima_ = linea;
    if (const auto paso = LeerPaso(linea)) {
        pbAvance->setRange(0, paso->pasos);
        pbAvance->setValue(paso->numero - 1);
        lblPaso->setText(QStringLiteral("Paso %1 de %2: %3")
                             .arg(paso->numero)
                             .arg(paso->pasos)
                             .arg(paso->texto));
    }
}

void FrmActualizacion::terminado(int estado, QProcess::ExitStatus como) {
    leer();
    if (!pendiente_.isEmpty())
        agregarLinea(QString::fromUtf8(pendiente_));
    pendiente_.clear();
    const ResultadoActualizacion resultado =
        LeerResultado(como == QProcess::NormalExit, estado, ultima_);
    if (pbAvance->maximum() == 0)
        pbAvance->setRange(0, 1);
    if (resultado.actualizado)
        pbAvance->setValue(pbAvance->maximum());
    lblPaso->setText(resultado.actualizado ? QStringLiteral("Actualizacion terminada")
                                           : QStringLiteral("Actualizacion no realizada"));
    lblResultado->setText(resultado.texto);
    ColorDeTexto(lblResultado, resultado.actualizado ? ColorHecho : ColorAviso);
    // The outcome is never missed: a window closed meanwhile comes back, without
    // taking the keyboard from the screen in use.
    if (!isVisible()) {
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        show();
    }
    raise();
}
