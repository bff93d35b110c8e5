// AbrirConsulta over 100,000 sales notes (11 columns) beside the mariadb
// command-line client running the same query, in the same run.
#include "basedatos.h"
#include "data/acceso.h"
#include "entornoguion.h"
#include "medicion.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication aplicacion(argc, argv);
    EntornoGuion guion;
    EstablecerEntorno(&guion);
    prueba::ConectarLocal();

    const int filas = 100000;
    prueba::Restablecer(ConexionLocal);
    ConexionLocal.ejecutar(
        QStringLiteral(
            "INSERT INTO nve_nota_venta (nve_id,wst_id,nve_fecha,nve_hora,ven_id,cli_id,nve_estado,"
            "nve_total,nve_enviado,nve_observacion,nve_dia) "
            "SELECT seq, 3, '2026-01-01' + INTERVAL (seq MOD 365) DAY, SEC_TO_TIME(seq MOD 86400), "
            "1 + seq MOD 5, 1 + seq MOD 20000, ELT(1 + seq MOD 3,'ED','PF','NU'), seq * 137 MOD "
            "2000000, "
            "IF(seq MOD 2,'SI','NO'), CONCAT('OBSERVACION DE LA NOTA ', seq), "
            "ELT(1 + seq MOD 6,'LUNES','MARTES','MIERCOLES','JUEVES','VIERNES','SABADO') "
            "FROM seq_1_to_%1")
            .arg(filas));
    const QString consulta = QStringLiteral(
        "SELECT nve_id,wst_id,nve_fecha,nve_hora,ven_id,cli_id,nve_estado,nve_total,nve_enviado,"
        "nve_observacion,nve_dia FROM nve_nota_venta");

    const Medicion programa = Medir([&] {
        AbrirConsulta(RecordsetGeneral, consulta);
        if (RecordsetGeneral.cantidad() != filas || RecordsetGeneral.columnas() != 11)
            qFatal("wrong result");
    });
    const Medicion cliente = MedirCliente(consulta);
    std::printf("| What | Corvella | Baseline | Baseline time | Ratio | Target |\n"
                "|---|---|---|---|---|---|\n%s\n",
                qPrintable(Linea(QStringLiteral("AbrirConsulta, 100k rows × 11 columns"), programa,
                                 QStringLiteral("mariadb client, same query"), cliente, 2.0)));
    return 0;
}
