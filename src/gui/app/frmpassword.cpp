#include "app/frmpassword.h"

#include "app/frmmenugeneral.h"
#include "data/acceso.h"
#include "data/conversiones.h"
#include "data/parametros.h"
#include "data/sesion.h"
#include "data/sql.h"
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
    LimitarAColumna(TxtPas, QStringLiteral("mae_usuarios"), QStringLiteral("usu_password"));
    cmdAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    CmdCancel = new QPushButton(QStringLiteral("Cancelar"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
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
    const bool enClave = TxtPas->hasFocus();
    if (!EnterComoTab(evento, this))
        return false;
    if (enClave)
        aceptar();
    return true;
}

void FrmPassWORd::aceptar() {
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
    ++intentos_;
    // Kept out of the shared statement text: it holds the password.
    const QString consulta =
        QStringLiteral("SELECT usu_nusuario,usu_password,usu_nombre,ven_id,usu_su ") +
        QStringLiteral("FROM mae_usuarios ") + QStringLiteral("WHERE usu_nusuario='") +
        TextoSql(txtuser->text().toLower()) + QStringLiteral("' and usu_password='") +
        TextoSql(TxtPas->text().toLower()) + QStringLiteral("' and usu_activo=1");
    try {
        RecordSet usuario = ConexionLocal.consultar(consulta);
        if (usuario.cantidad() > 0) {
            usuario.primero();
            const qint16 vendedor = EnteroCorto(usuario[QStringLiteral("ven_id")].texto());
            UsuarioActual = usuario[QStringLiteral("usu_nusuario")].texto();
            EsSuperUsuario = usuario[QStringLiteral("usu_su")].texto() == u"SI";
            NombreUsuario = usuario[QStringLiteral("usu_nombre")].texto();
            IdVendedor = vendedor;
            auto* menu = new frmMenuGeneral;
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->show();
            close();
            return;
        }
    } catch (const Fallo& fallo) {
        // Not the user's fault: the attempt does not count.
        --intentos_;
        Mensaje(QStringLiteral("NO SE PUDO VERIFICAR EL USUARIO EN LA BASE DE DATOS !!!\r") +
                    fallo.descripcion(),
                Icono::Critico, TituloSistema);
        return;
    }
    if (intentos_ < 4) {
        Mensaje(QStringLiteral("La contaseña ingresada no es valida"), Icono::Critico,
                TituloPrograma());
        TxtPas->clear();
        txtuser->setFocus();
        return;
    }
    entorno().terminar(0);
}
