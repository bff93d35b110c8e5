/*
 * Turns the refresh script's output into progress and a final message. LeerPaso recognises a step
 * line; LeerResultado chooses the message from how the script ended.
 */
#include "exchange/actualizacion.h"

#include "platform/entorno.h"

#include <QRegularExpression>

QString ArchivoActualizacion() {
    return CarpetaPrograma() + QStringLiteral("/Extras/BackUP/Actualiza.bat");
}

std::optional<PasoActualizacion> LeerPaso(const QString& linea) {
    static const QRegularExpression paso(QStringLiteral("^PASO (\\d+) DE (\\d+): (.*)$"));
    const auto m = paso.match(linea);
    if (!m.hasMatch())
        return std::nullopt;
    return PasoActualizacion{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3)};
}

ResultadoActualizacion LeerResultado(bool terminoSolo, int estado, const QString& ultimaLinea) {
    // A script stopped from outside is reported as interrupted, whatever its status.
    if (!terminoSolo)
        return {false, QStringLiteral("LA ACTUALIZACION SE INTERRUMPIO ANTES DE TERMINAR")};
    if (estado == 0) {
        static const QRegularExpression hecho(QStringLiteral(
            "^DATOS ACTUALIZADOS DESDE (.*): (\\d+) CLIENTES, (\\d+) PRODUCTOS$"));
        const auto m = hecho.match(ultimaLinea);
        // Status 0 with any other last line still counts as success, only without counts.
        if (!m.hasMatch())
            return {true, QStringLiteral("DATOS ACTUALIZADOS")};
        // "DATOS ACTUALIZADOS DESDE srv: 5 CLIENTES, 9 PRODUCTOS" becomes "...SE RECIBIERON 5
        // CLIENTES Y 9 PRODUCTOS DESDE EL SERVIDOR srv".
        return {true, QStringLiteral("DATOS ACTUALIZADOS: SE RECIBIERON %1 CLIENTES Y %2 "
                                     "PRODUCTOS DESDE EL SERVIDOR %3")
                          .arg(m.captured(2), m.captured(3), m.captured(1))};
    }
    static const QRegularExpression error(QStringLiteral("^ERROR: "));
    QString motivo = ultimaLinea.trimmed();
    // Removes a leading "ERROR: " from the script's last line. When nothing remains, the exit
    // status is reported instead: status 3 gives "...TERMINO CON EL CODIGO 3".
    motivo.remove(error);
    if (motivo.isEmpty())
        motivo = QStringLiteral("LA ACTUALIZACION TERMINO CON EL CODIGO %1").arg(estado);
    return {false, QStringLiteral("NO SE ACTUALIZARON LOS DATOS: ") + motivo};
}
