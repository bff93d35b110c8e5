// The sales-note editor over 50,000 products: a product-lookup search and a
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
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication aplicacion(argc, argv);
    EntornoGuion guion;
    EstablecerEntorno(&guion);
    prueba::ConectarLocal();
    TituloSistema = QStringLiteral("BENCH");
    for (const char* sql :
         {"DELETE FROM mae_productos", "DELETE FROM mae_lista_precios_mov",
          "INSERT INTO mae_productos "
          "(pro_codigo_plu,pro_codigo_barra,pro_nombre_producto,pro_precio_fiscal,"
          "pro_descto_general,pro_descto_rapel,pro_unidades_embalaje,pro_activo,pro_stock_minimo,"
          "pro_stock_critico,"
          "pro_entradas_bodega,pro_salidas_bodega,pro_entradas_sv,pro_salidas_sv) "
          "SELECT seq, CONCAT('780', LPAD(seq,10,'0')), CONCAT(ELT(1 + seq MOD "
          "10,'ACEITE','ARROZ','AZUCAR','HARINA',"
          "'FIDEOS','SAL','TE','CAFE','LECHE','ATUN'),' MARCA ', seq MOD 97, ' FORMATO ', seq), "
          "100 + seq MOD 5000, 5, 8, "
          "12, 1, 10, 5, seq MOD 60, seq MOD 7, seq MOD 30, seq MOD 11 FROM seq_1_to_50000",
          "INSERT INTO mae_lista_precios_mov (lpr_id,pro_codigo_plu,lpm_precio) "
          "SELECT 1, seq, 90 + seq MOD 5000 FROM seq_1_to_50000 WHERE seq MOD 2 = 0"})
        ConexionLocal.ejecutar(QString::fromUtf8(sql));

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
    QStringList sentencias;
    const Medicion producto = Medir([&] {
        plu->setText(QStringLiteral("25000"));
        sentencias.clear();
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

    std::printf("| What | Corvella | Baseline | Baseline time | Ratio | Target "
                "|\n|---|---|---|---|---|---|\n");
    std::printf("%s\n",
                qPrintable(Linea(QStringLiteral("Product lookup search, 5,000 of 50k products"),
                                 buscar, QStringLiteral("mariadb client, same statement"),
                                 MedirCliente(busqueda), 2.0)));
    std::printf("%s\n",
                qPrintable(Linea(QStringLiteral("Product code entered and left (3 statements)"),
                                 producto, QStringLiteral("mariadb client, same statements"),
                                 MedirCliente(producto3), 2.0)));
    return 0;
}
