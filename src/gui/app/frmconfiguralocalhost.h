#pragma once
#include "ui/pantalla.h"

#include <QByteArray>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;

// What the connection-settings file holds.
struct DatosConexion {
    QString baseDatos, servidor, odbc, puerto, bodegaIp, dbBodega;
};

// The plain content of conexion.ini: "KELT", then one line per setting, each a
// key padded with spaces to 30 characters followed by the value, the workstation
// number always 0, and an empty ninth line; every line ends with CR LF.
[[nodiscard]] QByteArray ContenidoConexion(const DatosConexion& datos);

// Writes the plain content to the file and enciphers it in place with an empty
// password.  Throws Fallo when either step fails; the file is then not left behind
// unenciphered.
void GrabarConexion(const QString& ruta, const QByteArray& contenido);

// The connection-settings tool: writes conexion.ini beside the program, enciphers
// it and ends.
class frmconfiguraLocalhost : public Pantalla {
    Q_OBJECT
public:
    explicit frmconfiguraLocalhost(QWidget* padre = nullptr);
    bool teclaPrevia(QKeyEvent* evento) override;

private:
    void aceptar();
    QComboBox* cbBaseDatos;
    QLineEdit* txtServidor;
    QComboBox* cbODBC;
    QLineEdit* txtPuerto;
    QLineEdit* txtBodegaIP;
    QLineEdit* txtDBBodega;
};
