/*
 * Takes a user name and password, checks them with ComprobarUsuario and, on success, opens the
 * session and replaces itself with the main menu. The counter intentos_ goes up before each check
 * and back down when the database fails or a required password change is declined, so only
 * rejected passwords count; the fourth rejection ends the program. Enter in the password box and
 * the Aceptar button both reach aceptar, Escape goes to TeclaFormulario, and Cancelar ends the
 * program.
 */
#include "app/frmpassword.h"

#include "admin/claves.h"
#include "admin/usuarios.h"
#include "app/frmcambioclave.h"
#include "app/frmmenugeneral.h"
#include "data/registroerror.h"
#include "data/acceso.h"
#include "data/parametros.h"
#include "data/sesion.h"
#include "ui/avisos.h"
#include "ui/controles.h"
#include "ui/convenciones.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FrmPassWORd::FrmPassWORd(QWidget* padre) : Pantalla(padre) {
    setObjectName(QStringLiteral("FrmPassWORd"));
    setWindowTitle(QStringLiteral("Inicio de Sesión..."));

    auto* lblIngrese = new QLabel(QStringLiteral("Ingrese Usuario y Contraseña"), this);
    lblIngrese->setObjectName(QStringLiteral("lblIngrese"));
    QFont negrita = lblIngrese->font();
    negrita.setBold(true);
    negrita.setPointSize(negrita.pointSize() + 2);
    lblIngrese->setFont(negrita);
    ColorDeTexto(lblIngrese, ColorTitulo);
    auto* Label1 = new QLabel(QStringLiteral("Usuario:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto* Label2 = new QLabel(QStringLiteral("Password:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtuser = new QLineEdit(this);
    txtuser->setObjectName(QStringLiteral("txtuser"));
    TxtPas = new QLineEdit(this);
    TxtPas->setObjectName(QStringLiteral("TxtPas"));
    TxtPas->setEchoMode(QLineEdit::Password);
    LimitarAColumna(txtuser, QStringLiteral("mae_usuarios"), QStringLiteral("usu_nusuario"));
    TxtPas->setMaxLength(LargoMaximoClave);
    cmdAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    CmdCancel = new QPushButton(QStringLiteral("Cancelar"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    // Neither button becomes the dialog's default when it gets focus, so Enter is left to
    // teclaPrevia.
    for (QPushButton* b : {cmdAceptar, CmdCancel})
        b->setAutoDefault(false);

    auto* campos = new QGridLayout;
    campos->addWidget(Label1, 0, 0);
    campos->addWidget(txtuser, 0, 1);
    campos->addWidget(Label2, 1, 0);
    campos->addWidget(TxtPas, 1, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdAceptar);
    botones->addWidget(CmdCancel);
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(24, 20, 24, 20);
    capa->setSpacing(12);
    capa->addWidget(lblIngrese);
    capa->addLayout(campos);
    capa->addLayout(botones);
    setTabOrder(txtuser, TxtPas);
    setTabOrder(TxtPas, cmdAceptar);
    setTabOrder(cmdAceptar, CmdCancel);
    resize(380, 170);

    PrepararFormulario(this, false);
    // Stores the host name in the shared NombrePC when the screen opens.
    NombrePC = entorno().nombreHost();
    SeleccionarAlEntrar(txtuser);
    SeleccionarAlEntrar(TxtPas);
    connect(cmdAceptar, &QPushButton::clicked, this, &FrmPassWORd::aceptar);
    connect(CmdCancel, &QPushButton::clicked, this, [this] {
        close();
        entorno().terminar(0);
    });
    txtuser->setFocus();
}

bool FrmPassWORd::teclaPrevia(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        TeclaFormulario(this);
        return true;
    }
    // Read before EnterComoTab, which can move the focus to the next control; Enter pressed in the
    // password box then submits.
    const bool enClave = TxtPas->hasFocus();
    // Keys that EnterComoTab does not take go back unhandled.
    if (!EnterComoTab(evento, this))
        return false;
    if (enClave)
        aceptar();
    return true;
}

void FrmPassWORd::aceptar() {
    // Empty fields are refused before any attempt is counted.
    if (txtuser->text().isEmpty()) {
        Mensaje(QStringLiteral("INGRESE USUARIO !!!"), Icono::Informacion, TituloSistema);
        txtuser->setFocus();
        return;
    }
    if (TxtPas->text().isEmpty()) {
        Mensaje(QStringLiteral("INGRESE SU PASSWORD !!!"), Icono::Informacion, TituloSistema);
        TxtPas->setFocus();
        return;
    }
    // Counted before the check; the two paths below that must not count it subtract it again.
    ++intentos_;
    try {
        if (const std::optional<UsuarioSesion> usuario =
                ComprobarUsuario(txtuser->text(), TxtPas->text())) {
            AbrirSesion(*usuario);
            // A password a supervisor reset is changed before anything else; without
            // the change the login screen stays.
            if (usuario->cambiarClave && !PedirCambioClave(this, TxtPas->text())) {
                CerrarSesion();
                --intentos_;
                TxtPas->clear();
                TxtPas->setFocus();
                return;
            }
            // The menu has no parent and deletes itself when closed. It is shown before this
            // screen closes.
            auto* menu = new frmMenuGeneral;
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->show();
            close();
            return;
        }
    } catch (const Fallo& fallo) {
        // Not the user's fault: the attempt does not count.
        --intentos_;
        qWarning("%s | %s", fallo.what(), qPrintable(fallo.sentencia()));
        Mensaje(QStringLiteral("NO SE PUDO VERIFICAR EL USUARIO EN LA BASE DE DATOS !!!\r") +
                    ExplicacionFallo(fallo),
                Icono::Critico, TituloSistema);
        return;
    }
    // Reached when ComprobarUsuario returns no user. Attempts 1 to 3 clear the password and let
    // the user try again; the fourth ends the program with code 0.
    if (intentos_ < 4) {
        Mensaje(QStringLiteral("La contaseña ingresada no es valida"), Icono::Critico,
                TituloPrograma());
        TxtPas->clear();
        txtuser->setFocus();
        return;
    }
    entorno().terminar(0);
}
