/*
 * Shows the logo, the titles and the version while a progress bar advances one step every 30 ms,
 * then accepts itself; Saltar Intro accepts at once. Inicio runs it with exec, so start-up waits
 * until it closes.
 */
#include "app/frmsplash.h"

#include "platform/version.h"
#include "ui/convenciones.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// The splash pictures are compiled into the program's library.
static void cargarRecursos() {
    // Must run before the pixmaps under :/corvella/ are loaded below, or those pictures come out
    // empty.
    Q_INIT_RESOURCE(recursos);
}

frmSplash::frmSplash(QWidget* padre) : Pantalla(padre) {
    cargarRecursos();
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Splash, Sistema Ferolan By Vantrel"));

    auto* Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap(QStringLiteral(":/corvella/logo.png")));
    auto* Image4 = new QLabel(this);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->setPixmap(QPixmap(QStringLiteral(":/corvella/franja.png")));
    Image4->setScaledContents(true);
    Image4->setFixedHeight(10);

    auto* Label1 = new QLabel(QStringLiteral("Sistema de Notas de Ventas"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont grande = Label1->font();
    grande.setPointSize(20);
    grande.setBold(true);
    Label1->setFont(grande);
    ColorDeTexto(Label1, ColorTitulo);
    auto* lblPlataforma =
        new QLabel(QStringLiteral("Plataforma: Windows 2000 - XP - Vista - Windows 7"), this);
    lblPlataforma->setObjectName(QStringLiteral("lblPlataforma"));
    auto* lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));

    PBarra = new QProgressBar(this);
    PBarra->setObjectName(QStringLiteral("PBarra"));
    // Runs from 0 to 50 in steps of one. Fifty ticks of 30 ms fill the bar and one more tick
    // closes the screen, about 1.5 s in all.
    PBarra->setRange(0, 50);
    PBarra->setValue(0);
    PBarra->setTextVisible(false);
    cmdSaltar = new QPushButton(QStringLiteral("Saltar Intro"), this);
    cmdSaltar->setObjectName(QStringLiteral("cmdSaltar"));

    auto* cabecera = new QHBoxLayout;
    cabecera->addWidget(Image1);
    auto* textos = new QVBoxLayout;
    textos->addWidget(Label1);
    textos->addWidget(lblPlataforma);
    textos->addWidget(lblVersion);
    cabecera->addLayout(textos, 1);
    auto* pie = new QHBoxLayout;
    pie->addWidget(PBarra, 1);
    pie->addWidget(cmdSaltar);
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(24, 24, 24, 24);
    capa->setSpacing(14);
    capa->addLayout(cabecera);
    capa->addWidget(Image4);
    capa->addLayout(pie);
    resize(600, 240);

    PrepararFormulario(this, false);
    lblVersion->setText(QStringLiteral("Versión : ") + VersionVisible());

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(30);
    connect(Timer1, &QTimer::timeout, this, &frmSplash::tic);
    // Skipping accepts just as the full bar does, so exec returns the same result either way.
    connect(cmdSaltar, &QPushButton::clicked, this, &QDialog::accept);
    Timer1->start();
}

void frmSplash::tic() {
    // The bar is full when its value reaches the maximum. At 50 the timer stops and the dialog
    // accepts; below that the value goes up by one.
    if (PBarra->value() > PBarra->maximum() - 1) {
        Timer1->stop();
        accept();
        return;
    }
    PBarra->setValue(PBarra->value() + 1);
}
