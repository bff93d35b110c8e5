/*
 * Lets the logged-in user change their own password. When actual is empty, the current password is
 * typed into txtActual; otherwise that box is hidden and actualDada_ stands in for it. aceptar
 * passes the current, new and repeated passwords to CambiarClave, which gives an empty text on
 * success or a message to show. PedirCambioClave runs the screen modally and reports whether it
 * ended accepted.
 */
#include "app/frmcambioclave.h"

#include "admin/claves.h"
#include "admin/usuarios.h"
#include "data/odbc.h"
#include "data/parametros.h"
#include "data/sesion.h"
#include "ui/avisos.h"
#include "ui/controles.h"
#include "ui/convenciones.h"
#include "ui/fallos.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FrmCambioClave::FrmCambioClave(QWidget* padre, const QString& actual)
    : Pantalla(padre), actualDada_(actual) {
    setObjectName(QStringLiteral("FrmCambioClave"));
    setWindowTitle(QStringLiteral("Cambio de Clave"));
    // The label names the user when the current password is asked, and otherwise says the password
    // was reset.
    auto* lblAviso =
        new QLabel(actual.isEmpty() ? QStringLiteral("USUARIO: ") + NombreUsuario
                                    : QStringLiteral("SU CLAVE FUE RESTABLECIDA: ELIJA UNA "
                                                     "CLAVE NUEVA PARA ENTRAR"),
                   this);
    lblAviso->setObjectName(QStringLiteral("lblAviso"));
    const auto caja = [this](const char* nombre) {
        QLineEdit* c = NuevaCaja(this, nombre);
        c->setEchoMode(QLineEdit::Password);
        c->setMaxLength(LargoMaximoClave);
        SeleccionarAlEntrar(c);
        return c;
    };
    txtActual = caja("txtActual");
    txtNueva = caja("txtNueva");
    txtRepetir = caja("txtRepetir");
    auto* cmdAceptar = NuevoBoton(this, "cmdAceptar", QStringLiteral("Aceptar"));
    auto* cmdCancelar = NuevoBoton(this, "cmdCancelar", QStringLiteral("Cancelar"));

    auto* campos = new QGridLayout;
    int fila = 0;
    if (actual.isEmpty()) {
        campos->addWidget(new QLabel(QStringLiteral("Clave actual:"), this), fila, 0);
        campos->addWidget(txtActual, fila++, 1);
    } else {
        // txtActual still exists but is hidden and kept out of the layout; aceptar then uses
        // actualDada_ in its place.
        txtActual->hide();
    }
    campos->addWidget(new QLabel(QStringLiteral("Clave nueva:"), this), fila, 0);
    campos->addWidget(txtNueva, fila++, 1);
    campos->addWidget(new QLabel(QStringLiteral("Repita la clave nueva:"), this), fila, 0);
    campos->addWidget(txtRepetir, fila++, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdAceptar);
    botones->addWidget(cmdCancelar);
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(24, 20, 24, 20);
    capa->addWidget(lblAviso);
    capa->addLayout(campos);
    capa->addLayout(botones);
    resize(420, 180);
    PrepararFormulario(this, false);
    connect(cmdAceptar, &QPushButton::clicked, this, &FrmCambioClave::aceptar);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    (actual.isEmpty() ? txtActual : txtNueva)->setFocus();
}

bool FrmCambioClave::teclaPrevia(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        TeclaFormulario(this);
        return true;
    }
    // The focus is read before EnterComoTab, which may move it, so that Enter in the last box also
    // submits.
    const bool enUltima = txtRepetir->hasFocus();
    // Keys that EnterComoTab does not take go on to the default handling.
    if (!EnterComoTab(evento, this))
        return false;
    if (enUltima)
        aceptar();
    return true;
}

void FrmCambioClave::aceptar() {
    const QString actual = actualDada_.isEmpty() ? txtActual->text() : actualDada_;
    // This can only happen when actualDada_ is empty, so txtActual is visible when it is given the
    // focus here.
    if (actual.isEmpty()) {
        Mensaje(QStringLiteral("INGRESE SU CLAVE ACTUAL !!!"), Icono::Informacion, TituloSistema);
        txtActual->setFocus();
        return;
    }
    QString problema;
    if (!Atender([&] { problema = CambiarClave(actual, txtNueva->text(), txtRepetir->text()); }))
        return;
    if (!problema.isEmpty()) {
        Mensaje(problema, Icono::Critico, TituloSistema);
        // Both new-password boxes are emptied after a rejection. The focus goes to txtActual only
        // when that box is shown and the message mentions ACTUAL, and to txtNueva otherwise.
        txtNueva->clear();
        txtRepetir->clear();
        (actualDada_.isEmpty() && problema.contains(u"ACTUAL") ? txtActual : txtNueva)->setFocus();
        return;
    }
    Mensaje(QStringLiteral("SU CLAVE FUE CAMBIADA !!!"), Icono::Informacion, TituloSistema);
    accept();
}

bool PedirCambioClave(QWidget* padre, const QString& actual) {
    // The screen lives only for this call, and exec blocks until it is accepted or rejected.
    FrmCambioClave pantalla(padre, actual);
    return pantalla.exec() == QDialog::Accepted;
}
