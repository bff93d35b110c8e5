// The sales-note editor over the 50,000 products: a product-lookup search and a
// product code entered and left, beside the mariadb client running the same
// statements.
#include "basedatos.h"
#include "data/acceso.h"
#include "data/parametros.h"
#include "entornoguion.h"
#include "lists/lista.h"
#include "medicion.h"
#include "parametric/metadatos.h"
#include "sales/frmayudaproductos.h"
#include "sales/nvenotaventa.h"
#include "ui/convenciones.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

int main(int argc, char* argv[]) {
    QApplication aplicacion(argc, argv);
    EntornoGuion guion;
    EstablecerEntorno(&guion);
    prueba::ConectarLocal();
    TituloSistema = QStringLiteral("BENCH");
    ModoNuevo = true;
    IdNotaVentaFicha = QStringLiteral("0");
    NVENotaVenta editor;
    editor.show();
    QApplication::setActiveWindow(&editor);
    if (!QTest::qWaitForWindowActive(&editor))
        qFatal("the editor did not become the active window");

    // The product lookup: the fragment "ACEITE" matches 5,000 products.
    QTemporaryDir carpeta;
    FrmAyudaProductos ayuda(&editor, false, 1);
    auto* filtro = ayuda.findChild<QLineEdit*>(QStringLiteral("txtFiltro"));
    filtro->setText(QStringLiteral("ACEITE"));
    const auto buscar = [&] {
        ayuda.buscar();
        if (ayuda.findChild<Lista*>(QStringLiteral("LvDetalleAyuda"))->filas() != 5000)
            qFatal("the search did not list every product");
    };
    buscar();
    const QString busqueda = carpeta.filePath(QStringLiteral("busqueda.sql"));
    EscribirGuion(busqueda, SentenciaSQL);
    const Comparacion lista = CompararConCliente(buscar, {GuionLocal(busqueda)});

    // A product code typed and left: the product, its balance and its list price;
    // a run enters it `veces` times, and the client runs the statements as often.
    constexpr int veces = 100;
    auto* plu = editor.findChild<QLineEdit*>(QStringLiteral("txtPLU"));
    plu->setFocus();
    const auto entrar = [&] {
        for (int i = 0; i < veces; ++i) {
            plu->setText(QStringLiteral("25000"));
            if (!ValidarSalida())
                qFatal("the product code was refused");
        }
    };
    const QString sentencias = Capturar([&] {
        plu->setText(QStringLiteral("25000"));
        if (!ValidarSalida())
            qFatal("the product code was refused");
    });
    const QString producto = carpeta.filePath(QStringLiteral("producto.sql"));
    EscribirGuion(producto, sentencias, veces);
    const Comparacion codigo = CompararConCliente(entrar, {GuionLocal(producto)}, veces, 15);

    Imprimir({Linea(QStringLiteral("Product lookup search (5,000 of 50k products)"), lista.programa,
                    QStringLiteral("`mariadb --quick` client, same statement"), lista.cliente, 2),
              Linea(QStringLiteral("Product code entered and left (%1 statements), each of %2")
                        .arg(sentencias.count(u'\n'))
                        .arg(veces),
                    codigo.programa,
                    QStringLiteral("`mariadb --quick` client, same statements %1 times in one "
                                   "process")
                        .arg(veces),
                    codigo.cliente, 1.3)});
    return 0;
}
