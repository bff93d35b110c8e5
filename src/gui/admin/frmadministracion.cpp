/*
 * Builds the administration menu: a title and a grid of buttons, each with its description beside
 * it. Each click checks the Administracion permission again before it opens a table viewer or a
 * modal dialog. Three buttons open SysVisor after setting the global IdTablaParametrica, and two
 * open their own editors. Escape goes to TeclaFormulario, and other keys go to EnterComoTab.
 * RegistrarUsuariosEnVisor registers the new-user and user-record forms for the table
 * mae_usuarios, and each of these checks the permission too.
 */
#include "admin/frmadministracion.h"

#include "admin/frmparametros.h"
#include "admin/frmperfiles.h"
#include "admin/frmusuario.h"
#include "parametric/formularios.h"
#include "parametric/metadatos.h"
#include "parametric/sysvisor.h"
#include "ui/controles.h"
#include "ui/convenciones.h"
#include "ui/permisos.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The lists the administration shows in the table viewer (their descriptions come
// with the schema).
constexpr qint16 TablaUsuarios = 9001;
constexpr qint16 TablaAuditoria = 9002;
constexpr qint16 TablaVendedores = 9003;

void abrirVisor(QWidget* dueno, qint16 tabla) {
    // The list is chosen through the global, set before the viewer is built; SysVisor itself is
    // given only its owner.
    IdTablaParametrica = tabla;
    SysVisor visor(dueno);
    visor.exec();
}

} // namespace

FrmAdministracion::FrmAdministracion(QWidget* padre) : Pantalla(padre) {
    setObjectName(QStringLiteral("FrmAdministracion"));
    setWindowTitle(QStringLiteral("Administración"));
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(32, 20, 32, 20);
    capa->setSpacing(14);
    auto* titulo = new QLabel(QStringLiteral("ADMINISTRACION DE LA ESTACION"), this);
    QFont negrita = titulo->font();
    negrita.setBold(true);
    titulo->setFont(negrita);
    ColorDeTexto(titulo, ColorTitulo);
    capa->addWidget(titulo);
    auto* opciones = new QGridLayout;
    opciones->setHorizontalSpacing(16);
    capa->addLayout(opciones);
    // Adds one row per call, so the buttons appear in the order of the calls below; each action
    // receives the dialog as the owner of what it opens.
    const auto boton = [&](const char* nombre, const QString& texto, const QString& detalle,
                           auto&& accion) {
        QPushButton* b = NuevoBoton(this, nombre, texto);
        b->setMinimumWidth(210);
        const int fila = opciones->rowCount();
        opciones->addWidget(b, fila, 0);
        opciones->addWidget(new QLabel(detalle, this), fila, 1);
        // The connection keeps its own copy of `accion`, since the lambda's argument is gone once
        // `boton` returns.
        connect(b, &QPushButton::clicked, this, [this, accion] {
            // Every list and screen of the administration asks again where it opens.
            if (ExigirPermiso(Opcion::Administracion))
                accion(this);
        });
    };
    boton("cmdUsuarios", QStringLiteral("Usuarios"),
          QStringLiteral("Crear usuarios, su perfil, vendedor y estado; restablecer claves"),
          [](QWidget* d) { abrirVisor(d, TablaUsuarios); });
    boton("cmdVendedores", QStringLiteral("Vendedores"),
          QStringLiteral("Los vendedores de la empresa"),
          [](QWidget* d) { abrirVisor(d, TablaVendedores); });
    boton("cmdPerfiles", QStringLiteral("Perfiles y Accesos"),
          QStringLiteral("Qué opciones permite cada perfil"), [](QWidget* d) {
              FrmPerfiles perfiles(d);
              perfiles.exec();
          });
    boton("cmdParametros", QStringLiteral("Parámetros del Sistema"),
          QStringLiteral("Título, bodega, certificados, número de estación"), [](QWidget* d) {
              FrmParametros parametros(d);
              parametros.exec();
          });
    boton("cmdAuditoria", QStringLiteral("Registro de Cambios"),
          QStringLiteral("Quién cambió qué y cuándo; claves, anulaciones, accesos rechazados"),
          [](QWidget* d) { abrirVisor(d, TablaAuditoria); });
    auto* cmdRetornar = NuevoBoton(this, "cmdRetornar", QStringLiteral("Retornar"));
    // Retornar takes the next free row, below the options.
    opciones->addWidget(cmdRetornar, opciones->rowCount(), 0);
    connect(cmdRetornar, &QPushButton::clicked, this, &QDialog::accept);
    PrepararFormulario(this, true);
}

bool FrmAdministracion::teclaPrevia(QKeyEvent* evento) {
    // Escape is consumed here; every other key goes to EnterComoTab, whose result says whether it
    // was handled.
    if (evento->key() == Qt::Key_Escape) {
        TeclaFormulario(this);
        return true;
    }
    return EnterComoTab(evento, this);
}

void RegistrarUsuariosEnVisor() {
    FormularioTabla usuarios;
    // A new user opens the editor with an empty name; a listed user opens it with that user's
    // name.
    usuarios.nuevo = [](QWidget* dueno) {
        if (!ExigirPermiso(Opcion::Administracion))
            return;
        FrmUsuario editor(dueno, QString());
        editor.exec();
    };
    usuarios.verFicha = [](QWidget* dueno, const QString& usuario) {
        if (!ExigirPermiso(Opcion::Administracion))
            return;
        FrmUsuario editor(dueno, usuario);
        editor.exec();
    };
    // Moved into the registry under the table's name, so the copy here is no longer used.
    RegistrarFormulario(QStringLiteral("mae_usuarios"), std::move(usuarios));
}
