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
#include <QTemporaryDir>
#include <optional>

int main(int argc, char* argv[]) {
    QApplication aplicacion(argc, argv);
    EntornoGuion guion;
    EstablecerEntorno(&guion);
    prueba::ConectarLocal();
    QTemporaryDir carpeta;

    // The open is timed from nothing to the filled and totalled grid; closing the
    // viewer again is not part of it.
    IdTablaParametrica = 10;
    std::optional<SysVisor> abierto;
    abierto.emplace();
    const QString archivo = carpeta.filePath(QStringLiteral("grilla.sql"));
    EscribirGuion(archivo, SentenciaSQL);
    const Comparacion abrir = CompararConCliente(
        [&] {
            abierto.emplace();
            if (abierto->findChild<Lista*>(QStringLiteral("LvGrilla"))->filas() != 100000)
                qFatal("the viewer did not show every note");
        },
        {GuionLocal(archivo)}, 1, 7, [&] { abierto.reset(); });

    SysVisor visor;
    auto* grilla = visor.findChild<Lista*>(QStringLiteral("LvGrilla"));
    const auto frente = [&](const char* que, int columna) {
        const std::vector<Medicion> m = MedirTurnos(
            {[&] { OrdenarColumna(grilla, columna, &visor); }, [&] { visor.llenarGrilla(); }});
        return Linea(QString::fromUtf8(que), m[0], QStringLiteral("the viewer's own fill"), m[1],
                     1, true);
    };
    Imprimir({Linea(QStringLiteral("Table viewer over 100k notes: open (build, fill, total)"),
                    abrir.programa, QStringLiteral("`mariadb --quick` client, the grid query"),
                    abrir.cliente, 3),
              frente("Sort 100k grid rows by a number (Total)", 6),
              frente("Sort 100k grid rows by a date (Fecha)", 2),
              frente("Sort 100k grid rows by a text (Cliente)", 3)});
    return 0;
}
