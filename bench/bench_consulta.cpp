// AbrirConsulta over the 100,000 sales notes (11 columns) beside the mariadb
// command-line client running the same query.
#include "basedatos.h"
#include "data/acceso.h"
#include "entornoguion.h"
#include "medicion.h"

#include <QCoreApplication>

int main(int argc, char* argv[]) {
    QCoreApplication aplicacion(argc, argv);
    EntornoGuion guion;
    EstablecerEntorno(&guion);
    prueba::ConectarLocal();

    const QString consulta = QStringLiteral(
        "SELECT nve_id,wst_id,nve_fecha,nve_hora,ven_id,cli_id,nve_estado,nve_total,nve_enviado,"
        "nve_observacion,nve_dia FROM nve_nota_venta");
    const Medicion programa = Medir([&] {
        AbrirConsulta(RecordsetGeneral, consulta);
        if (RecordsetGeneral.cantidad() != 100000 || RecordsetGeneral.columnas() != 11)
            qFatal("wrong result");
    });
    Imprimir({Linea(QStringLiteral("`AbrirConsulta` of 100k rows × 11 columns"), programa,
                    QStringLiteral("`mariadb` client, same query"), MedirCliente(consulta), 2)});
    return 0;
}
