#include "data/acceso.h"
#include "platform/entornoqt.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication aplicacion(argc, argv);
    QApplication::setApplicationName(TituloPrograma());
    EntornoQt entornoReal;
    EstablecerEntorno(&entornoReal);

    if (!RegistrarOrigenDatos(QStringLiteral("Corvella"), QStringLiteral("LocalHost"),
                              QStringLiteral("db_nota_venta_kelt"),
                              QStringLiteral("MySQL ODBC 5.1 Driver"),
                              QStringLiteral("Sistema Corvella"))) {
        Mensaje(QStringLiteral(
                    "NO SE PUDO INSTALAR EL DNS, VERIFIQUE QUE ESTE INSTALADO MyODBC 5.1 !!!"),
                Icono::Critico, TituloPrograma());
        return 1;
    }
    try {
        ConexionLocal.abrir(QStringLiteral("DSN=Corvella;UID=vantrel_db;PWD=qorvant583;OPTION=3"));
    } catch (const Fallo& fallo) {
        Mensaje(QStringLiteral("NO SE PUDO CONECTAR AL SISTEMA !!!REINICIE Y VUELVA A INTENTAR\r") +
                    fallo.descripcion(),
                Icono::Critico, QString());
        return 1;
    }
    SentenciaSQL = QStringLiteral("SELECT par_valor FROM sys_parametros WHERE par_id=10");
    AbrirConsulta(RecordsetGeneral, SentenciaSQL);
    const QString titulo = RecordsetGeneral.abierto() && RecordsetGeneral.cantidad() > 0
                               ? RecordsetGeneral[QStringLiteral("par_valor")].texto()
                               : TituloPrograma();
    Mensaje(QStringLiteral("CONECTADO A LA BASE DE DATOS LOCAL db_nota_venta_kelt"),
            Icono::Informacion, titulo);
    return 0;
}
