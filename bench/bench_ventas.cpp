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
    FrmAyudaProductos ayuda(&editor, false, 1);
    auto* filtro = ayuda.findChild<QLineEdit*>(QStringLiteral("txtFiltro"));
    filtro->setText(QStringLiteral("ACEITE"));
    QString busqueda;
    const Medicion buscar = Medir([&] {
        ayuda.buscar();
        busqueda = SentenciaSQL;
        if (ayuda.findChild<Lista*>(QStringLiteral("LvDetalleAyuda"))->filas() != 5000)
            qFatal("the search did not list every product");
    });

    // A product code typed and left: the product, its balance and its list price.
    auto* plu = editor.findChild<QLineEdit*>(QStringLiteral("txtPLU"));
    plu->setFocus();
    const Medicion producto = Medir([&] {
        plu->setText(QStringLiteral("25000"));
        if (!ValidarSalida())
            qFatal("the product code was refused");
    });
    const QString producto3 = QStringLiteral(
        "SELECT pro_nombre_producto,pro_precio_fiscal,pro_descto_general,pro_descto_rapel,"
        "pro_unidades_embalaje FROM mae_productos WHERE pro_codigo_plu=25000 AND pro_activo = 1 ;"
        "SELECT pro_entradas_bodega,pro_salidas_bodega,pro_mermas_bodega,pro_ajustes_bodega,"
        "pro_consumo_bodega,pro_entradas_sv,pro_salidas_sv,pro_mermas_sv,pro_ajustes_sv,pro_"
        "consumo_sv,"
        "pro_reservado_sv FROM mae_productos WHERE pro_codigo_plu='25000';"
        "SELECT lpm_precio FROM mae_lista_precios_mov WHERE lpr_id=0 AND pro_codigo_plu=25000");

    Imprimir({Linea(QStringLiteral("Product lookup search (5,000 of 50k products)"), buscar,
                    QStringLiteral("`mariadb` client, same statement"), MedirCliente(busqueda), 2),
              Linea(QStringLiteral("Product code entered and left (3 statements)"), producto,
                    QStringLiteral("`mariadb` client, same statements"), MedirCliente(producto3),
                    2)});
    return 0;
}
