#pragma once
// The list of notes of the table viewer, and opening a saved sales note in the
// editor, as "Ver Ficha" does, shown and active.
#include "parametric/metadatos.h"
#include "sales/nvenotaventa.h"

#include <QApplication>
#include <QStringList>
#include <QTest>

namespace prueba {

// The statements that make table 10 of the viewer the list of notes not annulled, by
// number, with the note's number and state as its columns and then `columnasDeMas`
// (rows of sys_tabla_parametrica_mov, "(10,3,...)" on).
inline QStringList VisorDeNotas(const QString& columnasDeMas = {}) {
    return {QStringLiteral(
                "INSERT INTO sys_tabla_parametrica (tpa_id,tpa_titulo,tpa_tabla_origen,"
                "tpa_where_visor,tpa_order_visor,tpa_automatico,tpa_formulario,"
                "tpa_id_autoincremento) VALUES (10,'Notas de Venta','nve_nota_venta',"
                "'WHERE nve_nota_venta.nve_estado<>''NU''','ORDER BY nve_nota_venta.nve_id',"
                "'NO','NVENotaVenta',0)"),
            QStringLiteral(
                "INSERT INTO sys_tabla_parametrica_mov (tpa_id,tpm_orden,tpm_nombre_campo,"
                "tpm_titulo_campo,tpm_tipo_dato,tpm_cantidad_decimal,tpm_tipo_control,"
                "tpm_longitud_control,tpm_graba_del_control,tpm_primary_key,"
                "tpm_muestra_grilla_visualizacion,tpa_editable_ficha) VALUES "
                "(10,1,'nve_id','N° Nota','N',0,'text',1000,'texto','SI','SI','SI'),"
                "(10,2,'nve_estado','Estado','T',0,'text',800,'texto','NO','SI','SI')") +
                (columnasDeMas.isEmpty() ? QString() : u',' + columnasDeMas)};
}

// The editor on note `nota`; it deletes itself when closed.
inline NVENotaVenta* AbrirNota(int nota) {
    ModoNuevo = false;
    IdNotaVentaFicha = QString::number(nota);
    auto* editor = new NVENotaVenta;
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->show();
    QApplication::setActiveWindow(editor);
    [&] { QVERIFY(QTest::qWaitForWindowActive(editor)); }();
    return editor;
}

} // namespace prueba
