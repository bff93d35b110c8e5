/*
 * Writes the workstation's connection settings to conexion.ini in the program folder.
 * ContenidoConexion turns the six typed values into the file's plain text. GrabarConexion writes
 * that text through QSaveFile and then enciphers the file with CifrarArchivo. The screen's aceptar
 * chains the two and ends the program through entorno() on success. Cancelling also ends the
 * program, first closing ConexionLocal when Conectado is set.
 */
#include "app/frmconfiguralocalhost.h"

#include "app/cipher.h"
#include "app/inicio.h"
#include "data/acceso.h"
#include "data/odbc.h"
#include "ui/avisos.h"
#include "ui/controles.h"
#include "ui/convenciones.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

void GrabarConexion(const QString& ruta, const QByteArray& contenido) {
    // QSaveFile writes to a temporary file and replaces ruta only on commit, so a failed write
    // leaves any earlier file as it was.
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(contenido) < 0 || !archivo.commit())
        throw Fallo(75, archivo.errorString());
    try {
        // Encipherment happens in place after the plain file is committed, so the plain text is
        // briefly on disk.
        CifrarArchivo(ruta, QByteArray());
    } catch (const Fallo&) {
        QFile::remove(ruta); // never leave the settings behind unenciphered
        throw;
    }
}

QByteArray ContenidoConexion(const DatosConexion& datos) {
    const auto campo = [](const char* clave, const QString& valor) {
        // The key is padded with spaces to 30 bytes and followed by the value in Latin-1; for
        // example "PORT" becomes PORT, then 26 spaces, then the port text. Characters outside
        // Latin-1 cannot be kept.
        return QByteArray(clave).leftJustified(30, ' ') + valor.toLatin1();
    };
    const QList<QByteArray> lineas{QByteArrayLiteral("KELT"),
                                   campo("DB_NAME", datos.baseDatos),
                                   campo("SERVER_IP", datos.servidor),
                                   campo("ODBC", datos.odbc),
                                   campo("PORT", datos.puerto),
                                   campo("BODEGA_IP", datos.bodegaIp),
                                   campo("DB_BODEGA", datos.dbBodega),
                                   campo("WST_ID", QStringLiteral("0")),
                                   QByteArray()};
    // The settings go out as one record: after line 8's own line end comes the
    // record's, which leaves the empty line 9.
    return lineas.join("\r\n") + "\r\n";
}

frmconfiguraLocalhost::frmconfiguraLocalhost(QWidget* padre) : Pantalla(padre) {
    setObjectName(QStringLiteral("frmconfiguraLocalhost"));
    setWindowTitle(QStringLiteral("Configurar IP Servidor"));

    auto* Frame1 = new QGroupBox(QStringLiteral("Configuración Nota Venta"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    const auto combo = [&](const char* nombre) {
        auto* c = new QComboBox(Frame1);
        c->setObjectName(QString::fromLatin1(nombre));
        c->setEditable(true); // starts empty; the text is typed
        return c;
    };
    cbBaseDatos = combo("cbBaseDatos");
    txtServidor = NuevaCaja(Frame1, "txtServidor");
    cbODBC = combo("cbODBC");
    txtPuerto = NuevaCaja(Frame1, "txtPuerto");
    txtBodegaIP = NuevaCaja(Frame1, "txtBodegaIP");
    txtDBBodega = NuevaCaja(Frame1, "txtDBBodega");
    // Two labels share the object name Label1. Entry i of this array labels entry i of controles,
    // so the two arrays must keep the same order.
    const std::pair<const char*, const char*> etiquetas[] = {{"lblBaseDatos", "Base de Datos"},
                                                             {"Label1", "Ip del Servidor"},
                                                             {"Label1", "ODBC"},
                                                             {"lblPuerto", "Puerto"},
                                                             {"lblWorkStation", "IP Bodega"},
                                                             {"lblDBBodega", "DB Bodega"}};
    // The const_cast below only undoes the const added in this array.
    const QWidget* controles[] = {cbBaseDatos, txtServidor, cbODBC,
                                  txtPuerto,   txtBodegaIP, txtDBBodega};
    auto* rejilla = new QGridLayout(Frame1);
    for (int i = 0; i < 6; ++i) {
        auto* etiqueta = new QLabel(QString::fromLatin1(etiquetas[i].second), Frame1);
        etiqueta->setObjectName(QString::fromLatin1(etiquetas[i].first));
        rejilla->addWidget(etiqueta, i, 0);
        rejilla->addWidget(const_cast<QWidget*>(controles[i]), i, 1);
    }

    auto* CmdAceptar = NuevoBoton(this, "CmdAceptar", QStringLiteral("Aceptar"));
    auto* CmdCancel = NuevoBoton(this, "CmdCancel", QStringLiteral("Cancelar"));
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmdAceptar);
    botones->addWidget(CmdCancel);
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(20, 16, 20, 16);
    capa->addWidget(Frame1);
    capa->addLayout(botones);
    resize(420, 300);

    PrepararFormulario(this, true);
    for (QLineEdit* caja : {txtServidor, txtPuerto, txtBodegaIP})
        SeleccionarAlEntrar(caja);
    connect(CmdAceptar, &QPushButton::clicked, this, &frmconfiguraLocalhost::aceptar);
    // Cancel writes nothing, closes the local connection when one is open, and ends the program
    // with code 0.
    connect(CmdCancel, &QPushButton::clicked, this, [this] {
        close();
        if (Conectado)
            ConexionLocal.cerrar();
        entorno().terminar(0);
    });
    cbBaseDatos->setFocus();
}

bool frmconfiguraLocalhost::teclaPrevia(QKeyEvent* evento) {
    switch (evento->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves from the focused control to the next one and never presses Aceptar, so only
        // the button saves.
        SiguienteControl(focusWidget());
        return true;
    case Qt::Key_Escape:
        TeclaFormulario(this);
        return true;
    default:
        return false;
    }
}

void frmconfiguraLocalhost::aceptar() {
    // The file always goes beside the program, in CarpetaPrograma(), and replaces any earlier one.
    const QString ruta = QDir(CarpetaPrograma()).filePath(QStringLiteral("conexion.ini"));
    // The order here must match the fields of DatosConexion: baseDatos, servidor, odbc, puerto,
    // bodegaIp, dbBodega.
    const QByteArray contenido =
        ContenidoConexion({cbBaseDatos->currentText(), txtServidor->text(), cbODBC->currentText(),
                           txtPuerto->text(), txtBodegaIP->text(), txtDBBodega->text()});
    try {
        GrabarConexion(ruta, contenido);
    } catch (const Fallo& fallo) {
        // The message puts a CR between the text, the native path and the failure's description;
        // the screen stays open for another try.
        Mensaje(QStringLiteral("NO SE PUDO GRABAR EL ARCHIVO DE CONFIGURACION !!!\r") +
                    QDir::toNativeSeparators(ruta) + u'\r' + fallo.descripcion(),
                Icono::Critico, TituloPrograma());
        return;
    }
    // The program ends with code 0 only after the file has been written and enciphered.
    entorno().terminar(0);
}
