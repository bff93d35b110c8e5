#include "app/frmmenugeneral.h"

#include "data/parametros.h"
#include "data/sesion.h"
#include "exchange/frmrecepciondatos.h"
#include "exchange/nveenviodatos.h"
#include "parametric/metadatos.h"
#include "parametric/sysvisor.h"
#include "platform/version.h"
#include "sales/notaventa.h"
#include "ui/avisos.h"
#include "ui/convenciones.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {
const char* const titulos[] = {"Notas de Venta", "Envío datos", "Recepción datos",
                               "Salir del Sistema"};
}

frmMenuGeneral::frmMenuGeneral(QWidget* padre) : Pantalla(padre) {
    setObjectName(QStringLiteral("frmMenuGeneral"));
    setWindowTitle(QStringLiteral("Menu General"));

    auto* opciones = new QGridLayout;
    opciones->setHorizontalSpacing(28);
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPointSize(10);
    verdana.setBold(true);
    for (int i = 0; i < 4; ++i) {
        ImgBoton[i] = new QLabel(this);
        ImgBoton[i]->setObjectName(QStringLiteral("ImgBoton(%1)").arg(i));
        ImgBoton[i]->setAlignment(Qt::AlignCenter);
        ImgBoton[i]->setCursor(Qt::PointingHandCursor);
        lblTitulo[i] = new QLabel(QString::fromUtf8(titulos[i]), this);
        lblTitulo[i]->setObjectName(QStringLiteral("lblTitulo(%1)").arg(i));
        lblTitulo[i]->setFont(verdana);
        lblTitulo[i]->setAlignment(Qt::AlignCenter);
        lblTitulo[i]->setCursor(Qt::PointingHandCursor);
        ColorDeTexto(lblTitulo[i], ColorTitulo);
        opciones->addWidget(ImgBoton[i], 0, i);
        opciones->addWidget(lblTitulo[i], 1, i);
        ImgBoton[i]->installEventFilter(this);
        lblTitulo[i]->installEventFilter(this);
        cargarImagen(i, false);
    }

    auto* lblUser = new QLabel(QStringLiteral("USUARIO: ") + NombreUsuario, this);
    lblUser->setObjectName(QStringLiteral("lblUser"));
    auto* lblVersion = new QLabel(QStringLiteral("VERSION: ") + VersionVisible(), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* pie = new QHBoxLayout;
    pie->addWidget(lblUser);
    pie->addStretch();
    pie->addWidget(lblVersion);

    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(32, 28, 32, 16);
    capa->setSpacing(24);
    capa->addLayout(opciones);
    capa->addLayout(pie);
    resize(680, 270);
    PrepararFormulario(this, false);
}

void frmMenuGeneral::cargarImagen(int indice, bool presionado) {
    const QString nombre =
        QStringLiteral("%1%2.gif")
            .arg(indice < 3 ? QStringLiteral("Pri") : QStringLiteral("Sec"),
                 presionado ? QStringLiteral("Desactivo") : QStringLiteral("Activo"));
    const QPixmap imagen(CarpetaPrograma() + QStringLiteral("/Extras/") + nombre);
    if (!imagen.isNull()) // a missing picture keeps the one shown
        ImgBoton[indice]->setPixmap(imagen);
}

bool frmMenuGeneral::eventFilter(QObject* objeto, QEvent* evento) {
    int indice = -1;
    for (int i = 0; i < 4; ++i)
        if (objeto == ImgBoton[i] || objeto == lblTitulo[i])
            indice = i;
    if (indice < 0)
        return Pantalla::eventFilter(objeto, evento);
    if (evento->type() == QEvent::MouseButtonPress) {
        presionado_ = objeto;
        cargarImagen(indice, true);
        return true;
    }
    if (evento->type() == QEvent::MouseButtonRelease) {
        cargarImagen(indice, false);
        auto* control = static_cast<QWidget*>(objeto);
        const QPoint donde = static_cast<QMouseEvent*>(evento)->position().toPoint();
        const bool clic = presionado_ == objeto && control->rect().contains(donde);
        presionado_ = nullptr;
        if (clic)
            ejecutarOpcion(indice);
        return true;
    }
    return Pantalla::eventFilter(objeto, evento);
}

void frmMenuGeneral::ejecutarOpcion(int indice) {
    switch (indice) {
    case 0:
        if (IdVendedor == 0) {
            Mensaje(QStringLiteral("NO ESTA DEFINIDO EL VENDEDOR !!!"), Icono::Critico,
                    TituloSistema);
            return;
        }
        AyudaProductosAbierta = false;
        IdTablaParametrica = 10;
        {
            SysVisor visor(this);
            visor.exec();
        }
        return;
    case 1:
        if (NumeroWorkstation == 0) {
            Mensaje(QStringLiteral("NO ESTA DEFINIDO EL NUMERO DE WORKSTATION !!!"), Icono::Critico,
                    TituloSistema);
            return;
        }
        {
            NVEEnvioDatos envio(this);
            if (envio.conectado())
                envio.exec();
        }
        return;
    case 2: {
        FrmRecepcionDatos recepcion(this);
        recepcion.exec();
        return;
    }
    case 3:
        close();
        return;
    default:
        return;
    }
}

void frmMenuGeneral::closeEvent(QCloseEvent* evento) {
    Pantalla::closeEvent(evento);
    // The menu is the last screen: closing it ends the program.
    entorno().terminar(0);
}
