#include "sales/notasenvisor.h"

#include "data/parametros.h"
#include "parametric/formularios.h"
#include "parametric/metadatos.h"
#include "sales/notaventa.h"
#include "sales/nvenotaventa.h"
#include "ui/avisos.h"

namespace {

void abrirEditor(QWidget* dueno, const QString& nota) {
    IdNotaVentaFicha = nota;
    NVENotaVenta editor(dueno);
    editor.exec();
}

// Asks for each ticked note in turn; No ends the whole command.
bool anular(QWidget*, const std::vector<QString>& notas) {
    for (const QString& nota : notas) {
        if (Mensaje(QStringLiteral("SEGURO DE ELIMINAR NOTA DE VENTA"), Icono::Pregunta,
                    TituloSistema, Botones::SiNo) == Respuesta::No)
            return false;
        AnularNotaVenta(nota);
    }
    Mensaje(QStringLiteral("SE ELIMINARON LAS NOTAS DE VENTAS SELECCIONADAS !!!"),
            Icono::Informacion, TituloSistema);
    return true;
}

} // namespace

void RegistrarNotasEnVisor() {
    RegistrarFormulario(
        QStringLiteral("nve_nota_venta"),
        {[](QWidget* dueno) { abrirEditor(dueno, QStringLiteral("0")); }, abrirEditor, anular});
}
