/*
 * Edits one user, or creates one when the name passed in is empty; that choice is kept in nuevo_
 * for the life of the screen. cargar fills the profile and salesperson lists from the local
 * connection and, for an existing user, fills the fields from LeerUsuario. grabar gathers the
 * fields into DatosUsuario and passes them, together with both password boxes, to GrabarUsuario.
 * restablecerClave sends only the user name and the two boxes to RestablecerClave. Both calls give
 * an empty text on success and otherwise the message that is shown.
 */
#include "admin/frmusuario.h"

#include "admin/claves.h"
#include "admin/perfiles.h"
#include "admin/usuarios.h"
#include "data/acceso.h"
#include "data/odbc.h"
#include "data/parametros.h"
#include "ui/avisos.h"
#include "ui/controles.h"
#include "ui/convenciones.h"
#include "ui/fallos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FrmUsuario::FrmUsuario(QWidget* padre, const QString& usuario)
    : Pantalla(padre), nuevo_(usuario.isEmpty()) {
    setObjectName(QStringLiteral("FrmUsuario"));
    setWindowTitle(nuevo_ ? QStringLiteral("Nuevo Usuario") : QStringLiteral("Usuario"));
    txtUsuario = NuevaCaja(this, "txtUsuario");
    txtUsuario->setMaxLength(30);
    txtNombre = NuevaCaja(this, "txtNombre");
    txtNombre->setMaxLength(60);
    cboPerfil = new QComboBox(this);
    cboPerfil->setObjectName(QStringLiteral("cboPerfil"));
    cboVendedor = new QComboBox(this);
    cboVendedor->setObjectName(QStringLiteral("cboVendedor"));
    chkActivo = new QCheckBox(QStringLiteral("Activo"), this);
    chkActivo->setObjectName(QStringLiteral("chkActivo"));
    chkActivo->setChecked(true);
    txtClave = NuevaCaja(this, "txtClave");
    txtRepetir = NuevaCaja(this, "txtRepetir");
    for (QLineEdit* c : {txtClave, txtRepetir}) {
        c->setEchoMode(QLineEdit::Password);
        c->setMaxLength(LargoMaximoClave);
    }
    auto* cmdGrabar = NuevoBoton(this, "cmdGrabar", QStringLiteral("Grabar"));
    auto* cmdRestablecer = NuevoBoton(this, "cmdRestablecer", QStringLiteral("Restablecer Clave"));
    auto* cmdRetornar = NuevoBoton(this, "cmdRetornar", QStringLiteral("Retornar"));
    // The reset button is hidden for a new user, whose password boxes go to GrabarUsuario with the
    // first save instead.
    cmdRestablecer->setVisible(!nuevo_);

    auto* campos = new QGridLayout;
    int fila = 0;
    // Each call puts the label in column 0 and the control in column 1 of the next row, then moves
    // fila on. The empty label for chkActivo keeps the check box in line with the other controls.
    const auto agregar = [&](const QString& etiqueta, QWidget* control) {
        campos->addWidget(new QLabel(etiqueta, this), fila, 0);
        campos->addWidget(control, fila++, 1);
    };
    agregar(QStringLiteral("Usuario:"), txtUsuario);
    agregar(QStringLiteral("Nombre:"), txtNombre);
    agregar(QStringLiteral("Perfil:"), cboPerfil);
    agregar(QStringLiteral("Vendedor:"), cboVendedor);
    agregar(QString(), chkActivo);
    agregar(nuevo_ ? QStringLiteral("Clave inicial:") : QStringLiteral("Clave nueva:"), txtClave);
    agregar(QStringLiteral("Repita la clave:"), txtRepetir);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    for (QPushButton* b : {cmdGrabar, cmdRestablecer, cmdRetornar})
        botones->addWidget(b);
    auto* capa = new QVBoxLayout(this);
    capa->addLayout(campos);
    auto* nota = new QLabel(nuevo_ ? QStringLiteral("El usuario cambiará su clave al entrar.")
                                   : QStringLiteral("La clave nueva sólo se usa con "
                                                    "\"Restablecer Clave\"; el usuario la "
                                                    "cambiará al entrar."),
                            this);
    nota->setWordWrap(true);
    capa->addWidget(nota);
    capa->addLayout(botones);
    resize(560, 340);
    PrepararFormulario(this, true);
    connect(cmdGrabar, &QPushButton::clicked, this, &FrmUsuario::grabar);
    connect(cmdRestablecer, &QPushButton::clicked, this, &FrmUsuario::restablecerClave);
    connect(cmdRetornar, &QPushButton::clicked, this, &QDialog::reject);
    // cargar runs last, once the lists exist and the buttons are connected.
    cargar(usuario);
}

void FrmUsuario::cargar(const QString& usuario) {
    Atender([&] {
        for (const Perfil& p : LeerPerfiles(ConexionLocal))
            cboPerfil->addItem(p.nombre, p.id);
        // "(NINGUNO)" carries 0 as its data, which is the value saved when no salesperson is
        // chosen.
        cboVendedor->addItem(QStringLiteral("(NINGUNO)"), 0);
        const RecordSet vendedores = ConexionLocal.consultar(
            QStringLiteral("SELECT ven_id,ven_nombre FROM mae_vendedores ORDER BY ven_nombre"));
        for (qsizetype f = 0; f < vendedores.cantidad(); ++f)
            cboVendedor->addItem(vendedores.campo(f, 1).texto(),
                                 static_cast<int>(vendedores.campo(f, 0).entero()));
        if (nuevo_) {
            // A new user starts on the profile whose id is 1. If no profile has that id, findData
            // gives -1 and no profile is selected.
            cboPerfil->setCurrentIndex(cboPerfil->findData(1));
            txtUsuario->setFocus();
            return;
        }
        const std::optional<DatosUsuario> datos = LeerUsuario(usuario);
        // An unknown user leaves the fields blank, with only the two lists filled.
        if (!datos)
            return;
        txtUsuario->setText(datos->usuario);
        // The name is read-only for an existing user, so grabar and restablecerClave always use
        // the name that was loaded.
        txtUsuario->setReadOnly(true);
        FondoBoton(txtUsuario);
        txtNombre->setText(datos->nombre);
        cboPerfil->setCurrentIndex(cboPerfil->findData(datos->perfil));
        const int v = cboVendedor->findData(static_cast<int>(datos->vendedor));
        // A salesperson id missing from mae_vendedores gets an item of its own, so the stored
        // value stays selected and is saved back unchanged rather than falling to another entry.
        if (v < 0)
            cboVendedor->addItem(QStringLiteral("VENDEDOR %1 (NO EXISTE)").arg(datos->vendedor),
                                 static_cast<int>(datos->vendedor));
        // After the step above, findData always finds the id.
        cboVendedor->setCurrentIndex(cboVendedor->findData(static_cast<int>(datos->vendedor)));
        chkActivo->setChecked(datos->activo);
        txtNombre->setFocus();
    });
}

bool FrmUsuario::teclaPrevia(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        TeclaFormulario(this);
        return true;
    }
    if (evento->key() == Qt::Key_F4) {
        grabar();
        return true;
    }
    // Enter passes over "Activo" as over any field (Space ticks it): going through the
    // form with Enter must not deactivate the user.
    if ((evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) &&
        chkActivo->hasFocus()) {
        SiguienteControl(chkActivo);
        return true;
    }
    // Enter on any other field is handled here as a move to the next control.
    return EnterComoTab(evento, this);
}

void FrmUsuario::grabar() {
    DatosUsuario datos;
    datos.usuario = txtUsuario->text();
    datos.nombre = txtNombre->text();
    datos.perfil = cboPerfil->currentData().toInt();
    // The combo's data is narrowed to qint16 to fit DatosUsuario::vendedor.
    datos.vendedor = static_cast<qint16>(cboVendedor->currentData().toInt());
    datos.activo = chkActivo->isChecked();
    QString problema;
    if (!Atender(
            [&] { problema = GrabarUsuario(datos, nuevo_, txtClave->text(), txtRepetir->text()); }))
        return;
    if (!problema.isEmpty()) {
        Mensaje(problema, Icono::Critico, TituloSistema);
        return;
    }
    Mensaje(QStringLiteral("EL USUARIO ") + datos.usuario.trimmed().toLower() +
                QStringLiteral(" FUE GRABADO !!!"),
            Icono::Informacion, TituloSistema);
    // accept closes the screen as Accepted only after a successful save; on a failure the screen
    // stays open.
    accept();
}

void FrmUsuario::restablecerClave() {
    QString problema;
    if (!Atender([&] {
            problema = RestablecerClave(txtUsuario->text(), txtClave->text(), txtRepetir->text());
        }))
        return;
    // Both password boxes are emptied whether or not the reset succeeds, so no typed password
    // stays in the form.
    txtClave->clear();
    txtRepetir->clear();
    if (!problema.isEmpty()) {
        Mensaje(problema, Icono::Critico, TituloSistema);
        return;
    }
    Mensaje(QStringLiteral("LA CLAVE DE ") + txtUsuario->text() +
                QStringLiteral(" FUE RESTABLECIDA: DEBERA CAMBIARLA AL ENTRAR !!!"),
            Icono::Informacion, TituloSistema);
}
