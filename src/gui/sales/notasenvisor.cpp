#include "sales/notasenvisor.h"

#include "admin/perfiles.h"
#include "data/parametros.h"
#include "formatos/formatos.h"
#include "parametric/formularios.h"
#include "parametric/metadatos.h"
#include "sales/frmopcionesimpresion.h"
#include "sales/notaventa.h"
#include "sales/nvenotaventa.h"
#include "ui/avisos.h"

namespace {

void abrirEditor(QWidget* dueno, const QString& nota) {
    IdNotaVentaFicha = nota;
    NVENotaVenta editor(dueno);
    editor.exec();
}

// Asks for each ticked note in turn; No ends the whole command.  A note already sent
// is annulled at the warehouse by the next send: the message says which.
bool anular(QWidget*, const std::vector<QString>& notas) {
    QStringList porEnviar, porConfirmar;
    for (const QString& nota : notas) {
        if (Mensaje(QStringLiteral("SEGURO DE ELIMINAR NOTA DE VENTA"), Icono::Pregunta,
                    TituloSistema, Botones::SiNo) == Respuesta::No)
            return false;
        const Anulacion hecho = AnularNotaVenta(nota);
        if (hecho == Anulacion::SinPermiso || hecho == Anulacion::SinPermisoEnviada) {
            // Stops here: the notes before it stay annulled, this one and the rest as they were.
            Mensaje(NoPermite(hecho == Anulacion::SinPermiso ? Opcion::AnularNota
                                                             : Opcion::AnularNotaEnviada) +
                        QStringLiteral(" (NOTA N° ") + nota.trimmed() + QStringLiteral(")"),
                    Icono::Critico, TituloSistema);
            return true;
        }
        if (hecho == Anulacion::PorEnviar)
            porEnviar << nota.trimmed();
        if (hecho == Anulacion::PorConfirmar)
            porConfirmar << nota.trimmed();
    }
    // "LA NOTA N° 5 ..." or "LAS NOTAS N° 5, 6 ...", each with its own words.
    const auto notasQue = [](const QStringList& lista, const QString& una, const QString& varias) {
        if (lista.isEmpty())
            return QString();
        return lista.size() == 1
                   ? QStringLiteral("\r\rLA NOTA N° ") + lista[0] + una
                   : QStringLiteral("\r\rLAS NOTAS N° ") + lista.join(QStringLiteral(", ")) + varias;
    };
    const QString texto =
        QStringLiteral("SE ELIMINARON LAS NOTAS DE VENTAS SELECCIONADAS !!!") +
        notasQue(porEnviar,
                 QStringLiteral(" YA ESTABA EN BODEGA: SE ANULARA ALLA CON EL PROXIMO ENVIO."),
                 QStringLiteral(" YA ESTABAN EN BODEGA: SE ANULARAN ALLA CON EL PROXIMO ENVIO.")) +
        notasQue(porConfirmar,
                 QStringLiteral(" PUDO LLEGAR A BODEGA EN UN ENVIO QUE NO TERMINO: EL PROXIMO "
                                "ENVIO LA ANULA ALLA, O CONFIRMA QUE NO LLEGO."),
                 QStringLiteral(" PUDIERON LLEGAR A BODEGA EN UN ENVIO QUE NO TERMINO: EL "
                                "PROXIMO ENVIO LAS ANULA ALLA, O CONFIRMA QUE NO LLEGARON."));
    Mensaje(texto, Icono::Informacion, TituloSistema);
    return true;
}

std::vector<qint64> numeros(const std::vector<QString>& notas) {
    std::vector<qint64> n;
    for (const QString& nota : notas)
        if (const std::optional<double> numero = LeerNumero(nota))
            n.push_back(static_cast<qint64>(*numero));
    return n;
}

// Prints each ticked note once, in the list's order, to the workstation's printer.
void imprimir(QWidget* dueno, const std::vector<QString>& notas) {
    ImprimirNotasDesde(dueno, numeros(notas));
}

// The options, with the first ticked note (or the latest) in the preview.
void opciones(QWidget* dueno, const std::vector<QString>& notas) {
    const std::vector<qint64> n = numeros(notas);
    AbrirOpcionesImpresion(dueno, n.empty() ? std::nullopt : std::optional(n.front()));
}

} // namespace

void RegistrarNotasEnVisor() {
    RegistrarFormulario(QStringLiteral("nve_nota_venta"),
                        {[](QWidget* dueno) { abrirEditor(dueno, QStringLiteral("0")); },
                         abrirEditor, anular, imprimir, opciones});
}
