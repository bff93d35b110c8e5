/*
 * Keeps the workstation's printer and copy count as two rows of sys_parametros on the local
 * connection. Reading lays whatever rows exist over the struct's defaults. Saving reads the
 * current values inside the same transaction, upserts both rows, and writes an audit entry only
 * when the text form of the options changed. Copies pass through dentroDeRango on both read and
 * write, so a kept value outside 1 to 9 comes back clamped.
 */
#include "sales/opcionesimpresion.h"

#include "admin/auditoria.h"
#include "data/acceso.h"
#include "formatos/formatos.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int parametroImpresora = 400, parametroCopias = 401;

// Brought within range while still a double: "1e10" copies must not overflow an int.
int dentroDeRango(double copias) {
    // NaN fails every comparison, so clamp would pass it through and the cast would be undefined;
    // it becomes 1. Otherwise the value is clamped and truncated: 3.7 gives 3, 0 gives 1, 1e10
    // gives 9.
    if (std::isnan(copias))
        return 1;
    return static_cast<int>(std::clamp(copias, 1.0, 9.0));
}
} // namespace

OpcionesImpresion LeerOpcionesImpresion() {
    const RecordSet rs = ConexionLocal.consultar(
        QStringLiteral("SELECT par_id,par_valor FROM sys_parametros WHERE par_id IN (?,?)"),
        {parametroImpresora, parametroCopias});
    OpcionesImpresion opciones;
    for (qsizetype f = 0; f < rs.cantidad(); ++f) {
        const QString valor = rs.campo(f, 1).texto().trimmed();
        if (rs.campo(f, 0).entero() == parametroImpresora)
            opciones.impresora = valor;
        else if (!valor.isEmpty())
            opciones.copias = dentroDeRango(NumeroOCero(valor));
    }
    return opciones;
}

void GuardarOpcionesImpresion(const OpcionesImpresion& opciones) {
    Transaccion transaccion(ConexionLocal);
    // Read before the writes and inside the transaction, so the audit's "before" is exactly what
    // the upserts replace.
    const OpcionesImpresion antes = LeerOpcionesImpresion();
    const auto guardar = [](int parametro, const QString& valor, const char* descripcion) {
        ConexionLocal.ejecutar(
            QStringLiteral("INSERT INTO sys_parametros (par_id,par_valor,par_descripcion) VALUES "
                           "(?,?,?) ON DUPLICATE KEY UPDATE par_valor=VALUES(par_valor)"),
            {parametro, valor, QString::fromLatin1(descripcion)});
    };
    guardar(parametroImpresora, opciones.impresora, "IMPRESORA DE LA ESTACION");
    guardar(parametroCopias, QString::number(dentroDeRango(opciones.copias)), "COPIAS AL IMPRIMIR");
    // Both sides use clamped copies, so saving 15 over a kept 9 writes 9 and audits nothing.
    const auto texto = [](const OpcionesImpresion& o) {
        return QStringLiteral("impresora=") + o.impresora + QStringLiteral("; copias=") +
               QString::number(dentroDeRango(o.copias));
    };
    if (texto(antes) != texto(opciones))
        Auditar(ConexionLocal,
                {QStringLiteral("OPCIONES DE IMPRESION MODIFICADAS"),
                 QStringLiteral("parametros 400 y 401"), texto(antes), texto(opciones)});
    transaccion.confirmar();
}
