// A 50-line sales note: its save, its read, and its load into the editor, beside the
// mariadb client running the statements each one sent (captured from the program).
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
    EsperarPurga(ConexionLocal);
    const QString grabacion = carpeta.filePath(QStringLiteral("grabar.sql"));
    EscribirGuion(grabacion, Capturar(grabar));
    const Comparacion grabada =
        CompararConCliente(grabar, {GuionLocal(grabacion)}, veces, 15, borrar);

    // The read of a saved note, as the editor reads it (the note with its customer, its
    // lines, the customer's terms), and its load into the editor (the screen built, the
    // note read and shown).
    borrar();
    EsperarPurga(ConexionLocal);
    ModoNuevo = false;
    const qint32 guardada = GrabarNotaVenta(nota);
    IdNotaVentaFicha = QString::number(guardada);
    const auto leerUna = [&] {
        const NotaGuardada leida = LeerNotaVenta(guardada);
        if (leida.lineas.cantidad() != 50 ||
            LeerClienteNota(leida.cabecera.campo(0, 0).entero()).cantidad() != 1)
            qFatal("the note was not read whole");
    };
    const auto leer = [&] {
        for (int i = 0; i < veces; ++i)
            leerUna();
    };
    const QString lectura = carpeta.filePath(QStringLiteral("leer.sql"));
    EscribirGuion(lectura, Capturar(leerUna), veces);
    const Comparacion leida = CompararConCliente(leer, {GuionLocal(lectura)}, veces, 15);
    const auto abrir = [] {
        for (int i = 0; i < veces; ++i) {
            NVENotaVenta editor;
            if (editor.findChild<Lista*>(QStringLiteral("LvDetalle"))->filas() != 50)
                qFatal("the editor did not show the note's lines");
        }
    };
    const QString carga = carpeta.filePath(QStringLiteral("cargar.sql"));
    // The editor reads the tables' column sizes once per process: the statements of a
    // load are those of every load after the first.
    { NVENotaVenta primero; }
    EscribirGuion(carga, Capturar([] { NVENotaVenta editor; }), veces);
    const Comparacion cargada = CompararConCliente(abrir, {GuionLocal(carga)}, veces, 15);
    borrar();

    const QString cliente =
        QStringLiteral("`mariadb --quick` client, same statements, %1 times in one process").arg(veces);
    Imprimir({Linea(QStringLiteral("Save of a 50-line note"), grabada.programa, cliente,
                    grabada.cliente, 1.3),
              Linea(QStringLiteral("Read of that note as the editor reads it (3 statements)"),
                    leida.programa, cliente, leida.cliente, 1.3),
              Linea(QStringLiteral("Load of that note into the editor (the screen built, the "
                                   "note read and shown)"),
                    cargada.programa, cliente, cargada.cliente, 1.3)});
    return 0;
}
