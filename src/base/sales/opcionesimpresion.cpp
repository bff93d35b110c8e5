#include "sales/opcionesimpresion.h"

#include "data/acceso.h"
#include "data/sql.h"
#include "formatos/formatos.h"

#include <algorithm>

namespace {
constexpr int parametroImpresora = 400, parametroCopias = 401;

int dentroDeRango(double copias) {
    return std::clamp(static_cast<int>(copias), 1, 9);
}
} // namespace

OpcionesImpresion LeerOpcionesImpresion() {
    const RecordSet rs = ConexionLocal.consultar(
        QStringLiteral("SELECT par_id,par_valor FROM sys_parametros WHERE par_id IN (%1,%2)")
            .arg(parametroImpresora)
            .arg(parametroCopias));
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
    const auto guardar = [](int parametro, const QString& valor, const char* descripcion) {
        ConexionLocal.ejecutar(
            QStringLiteral("INSERT INTO sys_parametros (par_id,par_valor,par_descripcion) VALUES "
                           "(%1,'%2','%3') ON DUPLICATE KEY UPDATE par_valor='%2'")
                .arg(parametro)
                .arg(TextoSql(valor), QString::fromLatin1(descripcion)));
    };
    guardar(parametroImpresora, opciones.impresora, "IMPRESORA DE LA ESTACION");
    guardar(parametroCopias, QString::number(dentroDeRango(opciones.copias)), "COPIAS AL IMPRIMIR");
    transaccion.confirmar();
}
