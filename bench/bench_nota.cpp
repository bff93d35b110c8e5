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

// The client running a script against the local database, timed, and once more
// for its memory.
Medicion MedirGuion(const QString& guion, const QString& archivo,
                    const std::function<void()>& preparar = {}) {
    QFile f(archivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(guion.toUtf8()) < 0)
        qFatal("cannot write %s", qPrintable(archivo));
    f.close();
    const QStringList argumentos =
        ArgumentosCliente(QStringLiteral("127.0.0.1"), QStringLiteral("db_nota_venta_kelt"));
    Medicion m = Medir([&] { Ejecutar(QStringLiteral("mariadb"), argumentos, archivo); }, 7,
                       preparar);
    if (preparar)
        preparar();
    m.memoria = Ejecutar(QStringLiteral("mariadb"), argumentos, archivo, true);
    return m;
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

    // The save: every run adds a new note.
    qint32 numero = 0;
    const QString grabacion = Capturar([&] { numero = GrabarNotaVenta(nota); });
    const Medicion grabar = Medir([&] { GrabarNotaVenta(nota); });
    const Medicion grabarCliente =
        MedirGuion(grabacion, carpeta.filePath(QStringLiteral("grabar.sql")), [&] {
            ConexionLocal.ejecutar(QStringLiteral("DELETE FROM nve_nota_venta_mov WHERE nve_id=") +
                                   QString::number(numero));
            ConexionLocal.ejecutar(QStringLiteral("DELETE FROM nve_nota_venta WHERE nve_id=") +
                                   QString::number(numero));
        });

    // The load of the saved note into the editor (screen built, note and lines read).
    ModoNuevo = false;
    IdNotaVentaFicha = QString::number(numero);
    const auto abrir = [] {
        NVENotaVenta editor;
        if (editor.findChild<Lista*>(QStringLiteral("LvDetalle"))->filas() != 50)
            qFatal("the editor did not show the note's lines");
    };
    const QString carga = Capturar(abrir);
    const Medicion cargar = Medir(abrir);
    const Medicion cargarCliente = MedirGuion(carga, carpeta.filePath(QStringLiteral("cargar.sql")));

    Imprimir({Linea(QStringLiteral("Save of a 50-line note"), grabar,
                    QStringLiteral("`mariadb` client, same statements"), grabarCliente, 2),
              Linea(QStringLiteral("Load of that note into the editor"), cargar,
                    QStringLiteral("`mariadb` client, same statements"), cargarCliente, 2)});
    return 0;
}
