// The sales-note viewer over 100,000 notes: opening it (grid built, filled and
// totalled) beside the mariadb client running the same grid query, and sorting
// by a number, a date and a text column beside the fill.
#include "basedatos.h"
#include "data/acceso.h"
#include "entornoguion.h"
#include "lists/lista.h"
#include "lists/rutinas.h"
#include "medicion.h"
#include "parametric/metadatos.h"
#include "parametric/sysvisor.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication aplicacion(argc, argv);
    EntornoGuion guion;
    EstablecerEntorno(&guion);
    prueba::ConectarLocal();

    // The demo's descriptions of table 10, with 20,000 customers and 100,000 notes.
    for (const char* sql :
         {"DELETE FROM nve_nota_venta", "DELETE FROM nve_nota_venta_mov",
          "DELETE FROM mae_clientes",
          "INSERT INTO mae_clientes (cli_id,cli_rut,cli_nombre,cli_direccion,cli_ciudad) "
          "SELECT seq, CONCAT(seq,'-K'), CONCAT('CLIENTE NUMERO ',seq), 'CALLE 1', 'SANTIAGO' "
          "FROM seq_1_to_20000",
          "INSERT INTO nve_nota_venta (nve_id,wst_id,nve_fecha,nve_hora,ven_id,cli_id,nve_estado,"
          "nve_total,nve_enviado,nve_observacion,nve_dia) "
          "SELECT seq, 3, '2026-01-01' + INTERVAL (seq MOD 365) DAY, SEC_TO_TIME(seq MOD 86400), "
          "1 + seq MOD 5, 1 + seq MOD 20000, IF(seq MOD 2,'ED','PF'), seq * 137 MOD 2000000, "
          "IF(seq MOD 2,'SI','NO'), CONCAT('OBSERVACION ', seq MOD 977), "
          "ELT(1 + seq MOD 6,'LUNES','MARTES','MIERCOLES','JUEVES','VIERNES','SABADO') "
          "FROM seq_1_to_100000"})
        ConexionLocal.ejecutar(QString::fromUtf8(sql));

    IdTablaParametrica = 10;
    QString consulta;
    const Medicion abrir = Medir([&] {
        SysVisor visor;
        consulta = SentenciaSQL;
        if (visor.findChild<Lista*>(QStringLiteral("LvGrilla"))->filas() != 100000)
            qFatal("the viewer did not show every note");
    });
    const Medicion cliente = MedirCliente(consulta);

    SysVisor visor;
    auto* grilla = visor.findChild<Lista*>(QStringLiteral("LvGrilla"));
    const Medicion llenar = Medir([&] { visor.llenarGrilla(); });
    auto ordenar = [&](int columna) {
        return Medir([&] { OrdenarColumna(grilla, columna, &visor); });
    };
    const Medicion porNumero = ordenar(6), porFecha = ordenar(2), porTexto = ordenar(3);

    std::printf("| What | Corvella | Baseline | Baseline time | Ratio | Target "
                "|\n|---|---|---|---|---|---|\n");
    std::printf(
        "%s\n",
        qPrintable(Linea(QStringLiteral("Viewer over 100k notes: open (build, fill, total)"), abrir,
                         QStringLiteral("mariadb client, the grid query"), cliente, 3.0)));
    const auto frente = [&](const char* que, const Medicion& m) {
        std::printf("%s\n",
                    qPrintable(Linea(QString::fromUtf8(que), m,
                                     QStringLiteral("the viewer's own fill"), llenar, 1.0)));
    };
    frente("Sort 100k grid rows by a number (Total)", porNumero);
    frente("Sort 100k grid rows by a date (Fecha)", porFecha);
    frente("Sort 100k grid rows by a text (Cliente)", porTexto);
    return 0;
}
