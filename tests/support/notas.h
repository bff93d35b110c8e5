#pragma once
// Opening a saved sales note in the editor, as "Ver Ficha" does, shown and active.
#include "parametric/metadatos.h"
#include "sales/nvenotaventa.h"

#include <QApplication>
#include <QTest>

namespace prueba {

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
