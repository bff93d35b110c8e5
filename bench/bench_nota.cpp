// A 50-line sales note: its save, and its load into the editor, beside the mariadb
// client running the statements each one sent (captured from the program).
#include "basedatos.h"
#include "data/acceso.h"
#include "data/parametros.h"
#include "data/sesion.h"
#include "entornoguion.h"
#include "lists/lista.h"
#include "medicion.h"
#include "parametric/metadatos.h"
#include "sales/notaventa.h"
#include "sales/nvenotaventa.h"

#include <QApplication>
#include <QTemporaryDir>

namespace {

// The statements the program sends while the work runs, as a script for the client.
QString Capturar(const std::function<void()>& trabajo) {
    QString guion;
    EstablecerInterceptor([&](const Conexion&, const QString& sentencia) {
        guion += sentencia + QStringLiteral(";\n");
    });
    trabajo();
    EstablecerInterceptor({});
    return guion;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication aplicacion(argc, argv);
    EntornoGuion guion;
    EstablecerEntorno(&guion);
    prueba::ConectarLocal();
    TituloSistema = QStringLiteral("BENCH");
    NumeroWorkstation = 3;
    IdVendedor = 1;
    QTemporaryDir carpeta;

    NotaVenta nota;
    nota.cliente = QStringLiteral("40");
    nota.observacion = QStringLiteral("ENTREGAR EN BODEGA TRASERA");
    nota.dia = QStringLiteral("LUNES");
    nota.total = QStringLiteral("2.500.000");
    for (int i = 1; i <= 50; ++i)
        nota.lineas.push_back({QString::number(i * 997), QStringLiteral("PRODUCTO %1").arg(i),
                               QStringLiteral("1.000"), QStringLiteral("1.250"),
                               QStringLiteral("40"), QStringLiteral("0"),
                               QStringLiteral("50.000")});

    // The save: a run saves `veces` new notes; before each run the notes of the run
    // before are deleted, so that every run (the client's too) numbers them alike.
    constexpr int veces = 50;
    const qint64 ultima =
        ConexionLocal.consultar(QStringLiteral("SELECT MAX(nve_id) FROM nve_nota_venta"))[0].entero();
    const auto borrar = [&] {
        for (const char* tabla : {"nve_nota_venta_mov", "nve_nota_venta"})
            ConexionLocal.ejecutar(QStringLiteral("DELETE FROM %1 WHERE nve_id>%2")
                                       .arg(QLatin1String(tabla))
                                       .arg(ultima));
    };
    const auto grabar = [&] {
        for (int i = 0; i < veces; ++i)
            GrabarNotaVenta(nota);
    };
    borrar();
    const QString grabacion = carpeta.filePath(QStringLiteral("grabar.sql"));
    EscribirGuion(grabacion, Capturar(grabar));
    const Comparacion grabada =
        CompararConCliente(grabar, {GuionLocal(grabacion)}, veces, 15, borrar);

    // The load of a saved note into the editor (screen built, note and lines read).
    borrar();
    ModoNuevo = false;
    IdNotaVentaFicha = QString::number(GrabarNotaVenta(nota));
    const auto abrir = [] {
        for (int i = 0; i < veces; ++i) {
            NVENotaVenta editor;
            if (editor.findChild<Lista*>(QStringLiteral("LvDetalle"))->filas() != 50)
                qFatal("the editor did not show the note's lines");
        }
    };
    const QString carga = carpeta.filePath(QStringLiteral("cargar.sql"));
    EscribirGuion(carga, Capturar([] { NVENotaVenta editor; }), veces);
    const Comparacion cargada = CompararConCliente(abrir, {GuionLocal(carga)}, veces, 15);
    borrar();

    const QString cliente =
        QStringLiteral("`mariadb --quick` client, same statements, %1 times in one process").arg(veces);
    Imprimir({Linea(QStringLiteral("Save of a 50-line note"), grabada.programa, cliente,
                    grabada.cliente, 1.3),
              Linea(QStringLiteral("Load of that note into the editor"), cargada.programa, cliente,
                    cargada.cliente, 1.3)});
    return 0;
}
