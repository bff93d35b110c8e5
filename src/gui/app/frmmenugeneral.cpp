/*
 * Builds the main menu as one row of picture-and-caption labels, one pair per option, with the
 * user's name, a password-change button and the program version below it. The three arrays at the
 * top share the option index: caption, required profile option and grid column. Each label sends
 * its mouse events to eventFilter, which shows the pressed picture on a press and runs
 * ejecutarOpcion when the release ends on the label that was pressed. Closing the menu, by option
 * 3 or any other way, goes through closeEvent and ends the program.
 */
#include "app/frmmenugeneral.h"

#include "admin/frmadministracion.h"
#include "app/frmcambioclave.h"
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
#include "ui/permisos.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Captions by option index. The same index picks the picture set in cargarImagen (3 uses the Sec
// pictures) and the case in ejecutarOpcion, so all of these must change together.
const char* const titulos[] = {"Notas de Venta", "Envío datos", "Recepción datos",
                               "Salir del Sistema", "Administración"};
// What each option needs of the user's profile.
const Opcion opciones[] = {Opcion::NotasVenta, Opcion::EnvioDatos, Opcion::RecepcionDatos,
                           Opcion::Salir, Opcion::Administracion};
// Where each option stands, left to right: leaving the system is the last.
const int columnas[] = {0, 1, 2, 4, 3};
} // namespace

frmMenuGeneral::frmMenuGeneral(QWidget* padre) : Pantalla(padre) {
    setObjectName(QStringLiteral("frmMenuGeneral"));
    setWindowTitle(QStringLiteral("Menu General"));

    auto* rejilla = new QGridLayout;
    rejilla->setHorizontalSpacing(28);
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPointSize(10);
    verdana.setBold(true);
    for (int i = 0; i < Opciones; ++i) {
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
        // The picture goes on row 0 and the caption on row 1 of the same column, so option 3
        // (leave) lands in column 4 and option 4 (administration) in column 3.
        rejilla->addWidget(ImgBoton[i], 0, columnas[i]);
        rejilla->addWidget(lblTitulo[i], 1, columnas[i]);
        // The options the profile does not allow are not shown (and refused if reached).
        ImgBoton[i]->setVisible(Permite(opciones[i]));
        lblTitulo[i]->setVisible(Permite(opciones[i]));
        // Both labels of an option act as its button, because eventFilter maps either one back to
        // index i.
        ImgBoton[i]->installEventFilter(this);
        lblTitulo[i]->installEventFilter(this);
        // Starts on the released picture; with no file in Extras the label stays empty.
        cargarImagen(i, false);
    }

    auto* lblUser = new QLabel(QStringLiteral("USUARIO: ") + NombreUsuario, this);
    lblUser->setObjectName(QStringLiteral("lblUser"));
    auto* lblVersion = new QLabel(QStringLiteral("VERSION: ") + VersionVisible(), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* cmdCambiarClave = new QPushButton(QStringLiteral("Cambiar Clave"), this);
    cmdCambiarClave->setObjectName(QStringLiteral("cmdCambiarClave"));
    cmdCambiarClave->setAutoDefault(false);
    connect(cmdCambiarClave, &QPushButton::clicked, this, [this] { PedirCambioClave(this); });
    auto* pie = new QHBoxLayout;
    pie->addWidget(lblUser);
    pie->addWidget(cmdCambiarClave);
    pie->addStretch();
    pie->addWidget(lblVersion);

    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(32, 28, 32, 16);
    capa->setSpacing(24);
    capa->addLayout(rejilla);
    capa->addLayout(pie);
    resize(680, 270);
    PrepararFormulario(this, false);
}

void frmMenuGeneral::cargarImagen(int indice, bool presionado) {
    const QString nombre =
        QStringLiteral("%1%2.gif")
            .arg(indice != 3 ? QStringLiteral("Pri") : QStringLiteral("Sec"),
                 presionado ? QStringLiteral("Desactivo") : QStringLiteral("Activo"));
    const QPixmap imagen(CarpetaPrograma() + QStringLiteral("/Extras/") + nombre);
    if (!imagen.isNull()) // a missing picture keeps the one shown
        ImgBoton[indice]->setPixmap(imagen);
}

// Finds the option that owns the watched object; objects that are not menu labels go to the base
// class untouched.
bool frmMenuGeneral::eventFilter(QObject* objeto, QEvent* evento) {
    int indice = -1;
    for (int i = 0; i < Opciones; ++i)
        if (objeto == ImgBoton[i] || objeto == lblTitulo[i])
            indice = i;
    if (indice < 0)
        return Pantalla::eventFilter(objeto, evento);
    // A press only remembers the label and shows the pressed picture; the option runs on release.
    // The event is consumed here.
    if (evento->type() == QEvent::MouseButtonPress) {
        presionado_ = objeto;
        cargarImagen(indice, true);
        return true;
    }
    // Every release brings back the released picture. The option runs only when the release comes
    // from the label that took the press and its position, in that label's own coordinates, lies
    // inside its rectangle, so dragging off the label before letting go cancels the click.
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

// Checks the index range and the profile again, because the method is public and can be called for
// an option whose labels are hidden; a refused option does nothing.
void frmMenuGeneral::ejecutarOpcion(int indice) {
    if (indice < 0 || indice >= Opciones || !ExigirPermiso(opciones[indice]))
        return;
    switch (indice) {
    case 0:
        // Sales notes need a salesperson id, and with IdVendedor at 0 only the message is shown.
        // Otherwise two shared values are set, the viewer runs modally, and it is destroyed when
        // the block ends.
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
            // The send dialog is shown only when its connection came up; otherwise it is destroyed
            // without being shown.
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
    case 4: {
        FrmAdministracion administracion(this);
        administracion.exec();
        return;
    }
    default:
        return;
    }
}

void frmMenuGeneral::closeEvent(QCloseEvent* evento) {
    // terminar(0) is called whatever the base class did with the event.
    Pantalla::closeEvent(evento);
    // The menu is the last screen: closing it ends the program.
    entorno().terminar(0);
}
