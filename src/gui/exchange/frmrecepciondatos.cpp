/*
 * Receive screen: the constructor lays out two notices and two buttons, then looks for customers
 * whose barcode column holds "NUEVO", which marks them as created here and not yet sent. If that
 * lookup fails, or finds any, the receive button is disabled, with a message in the second case.
 * recepcionar checks the permission, then hands the start to the program's single refresh window,
 * placed beside this screen. When the script cannot start, the message names its file. The
 * destructor detaches that window, so a running refresh and its window outlive this screen.
 */
#include "exchange/frmrecepciondatos.h"

#include "data/acceso.h"
#include "data/parametros.h"
#include "exchange/actualizacion.h"
#include "exchange/frmactualizacion.h"
#include "ui/avisos.h"
#include "ui/controles.h"
#include "ui/convenciones.h"
#include "ui/fallos.h"
#include "ui/permisos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FrmRecepcionDatos::FrmRecepcionDatos(QWidget* padre) : Pantalla(padre) {
    setObjectName(QStringLiteral("FrmRecepcionDatos"));
    setWindowTitle(QStringLiteral("Recepcion de datos"));
    auto* cmd = new QLabel(QStringLiteral("Esta herramienta permite traer los productos y clientes "
                                          "actualizados desde el servidor KELT"),
                           this);
    cmd->setObjectName(QStringLiteral("cmd"));
    cmd->setWordWrap(true);
    auto* Label1 = new QLabel(
        QStringLiteral(
            "Es necesario que el equipo este conectado a INTERNET antes de recepcionar."),
        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    cmdRecepciona = NuevoBoton(this, "cmdRecepciona", QStringLiteral("Recepciona Datos"));
    auto* cmdSalir = NuevoBoton(this, "cmdSalir", QStringLiteral("Salir"));
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdRecepciona);
    botones->addWidget(cmdSalir);
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(cmd);
    capa->addWidget(Label1);
    capa->addStretch();
    capa->addLayout(botones);
    resize(560, 260);
    connect(cmdRecepciona, &QPushButton::clicked, this, &FrmRecepcionDatos::recepcionar);
    connect(cmdSalir, &QPushButton::clicked, this, &QDialog::accept);

    PrepararFormulario(this, true);
    // The lookup uses the shared RecordsetGeneral and SentenciaSQL, which the capture-less lambda
    // reads directly. Any row at all is enough to block the receive.
    SentenciaSQL = QStringLiteral("SELECT cli_id ") + QStringLiteral("FROM mae_clientes ") +
                   QStringLiteral("WHERE clv_codigo_barra='NUEVO'");
    // Without knowing, the refresh could wipe customers not yet sent: refuse as well.
    if (!Atender([] { AbrirConsulta(RecordsetGeneral, SentenciaSQL); })) {
        cmdRecepciona->setEnabled(false);
    } else if (RecordsetGeneral.cantidad() > 0) {
        Mensaje(QStringLiteral("IMPOSIBLE CONTINUAR, HAY CLIENTES NUEVOS\rDEBE ENVIAR ANTES "
                               "LAS NOTAS PENDIENTES."),
                Icono::Critico, TituloSistema);
        cmdRecepciona->setEnabled(false);
    }
}

FrmRecepcionDatos::~FrmRecepcionDatos() {
    // The refresh outlives this screen, and its window with it.
    FrmActualizacion::soltar(this);
}

void FrmRecepcionDatos::recepcionar() {
    // A denied permission stops here, before the refresh window is even created.
    if (!ExigirPermiso(Opcion::RecepcionDatos))
        return;
    // A refresh already running is not started again: its window is shown.
    if (!FrmActualizacion::ventana()->iniciar(this))
        Mensaje(QStringLiteral("NO SE PUDO INICIAR LA RECEPCION DE DATOS !!!\r") +
                    ArchivoActualizacion(),
                Icono::Critico, TituloSistema);
}
