// The sales-note viewer over the 100,000 notes: opening it (grid built, filled and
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

int main(int argc, char* argv[]) {
    QApplication aplicacion(argc, argv);
    EntornoGuion guion;
    EstablecerEntorno(&guion);
    prueba::ConectarLocal();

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

    const auto frente = [&](const char* que, const Medicion& m) {
        return Linea(QString::fromUtf8(que), m, QStringLiteral("the viewer's own fill"), llenar, 1,
                     true);
    };
    Imprimir({Linea(QStringLiteral("Table viewer over 100k notes: open (build, fill, total)"),
                    abrir, QStringLiteral("`mariadb` client, the grid query"), cliente, 3),
              frente("Sort 100k grid rows by a number (Total)", porNumero),
              frente("Sort 100k grid rows by a date (Fecha)", porFecha),
              frente("Sort 100k grid rows by a text (Cliente)", porTexto)});
    return 0;
}
