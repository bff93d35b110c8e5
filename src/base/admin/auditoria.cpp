/*
 * Writes audit rows and builds the before and after texts they can carry. Auditar stamps each row
 * with the environment's date and time, the workstation number and the PC name, takes the
 * logged-in user when the change names none, and cuts every text to its column's width.
 * DiferenciarFilas compares the first rows of two record sets column by column and returns the
 * texts a Cambio takes as antes and despues.
 */
#include "admin/auditoria.h"

#include "data/odbc.h"
#include "data/parametros.h"
#include "data/sesion.h"
#include "platform/entorno.h"

#include <QStringList>
#include <algorithm>

namespace {
// The columns' widths: a longer text is kept cut, never refused.
QString cortado(const QString& texto, int ancho) {
    return texto.left(ancho);
}
} // namespace

void Auditar(Conexion& conexion, const Cambio& cambio) {
    // Read from entorno() rather than the system clock, so the date and time come from whatever
    // environment is installed.
    const QDateTime ahora = entorno().ahora();
    conexion.ejecutar(
        QStringLiteral("INSERT INTO sys_auditoria (aud_fecha,aud_hora,wst_id,usu_nusuario,"
                       "aud_accion,aud_objeto,aud_antes,aud_despues,aud_pc) "
                       "VALUES (?,?,?,?,?,?,?,?,?)"),
        {ahora.date(), ahora.time().toString(QStringLiteral("HH:mm:ss")),
         static_cast<qint64>(NumeroWorkstation),
         cortado(cambio.usuario.isEmpty() ? UsuarioActual : cambio.usuario, 30),
         cortado(cambio.accion, 60), cortado(cambio.objeto, 100), cortado(cambio.antes, 500),
         cortado(cambio.despues, 500), cortado(NombrePC, 100)});
}

DiferenciaFilas DiferenciarFilas(const RecordSet& antes, const RecordSet& despues,
                                 const std::vector<QString>& claves) {
    DiferenciaFilas d;
    // With no row after, both texts stay empty.
    if (!despues.abierto() || despues.cantidad() == 0)
        return d;
    const bool hayAntes = antes.abierto() && antes.cantidad() > 0;
    QStringList a, n;
    for (int c = 0; c < despues.columnas(); ++c) {
        const QString columna = despues.nombreColumna(c);
        const QString valorDespues = despues.campo(0, c).texto();
        const QString valorAntes = hayAntes ? antes.campo(0, c).texto() : QString();
        // Unchanged columns are dropped only when there is a row before; for a new record every
        // column is listed.
        if (hayAntes && valorAntes == valorDespues)
            continue;
        const bool clave = std::find_if(claves.begin(), claves.end(), [&](const QString& k) {
                               return k.compare(columna, Qt::CaseInsensitive) == 0;
                           }) != claves.end();
        // A key column matched without regard to case gives only "columna cambiada", never a
        // value: with clave and nombre changing from A to B, antes is "nombre=A" and despues is
        // "clave cambiada; nombre=B".
        if (clave) {
            n << columna + QStringLiteral(" cambiada");
            continue;
        }
        if (hayAntes)
            a << columna + u'=' + valorAntes;
        n << columna + u'=' + valorDespues;
    }
    d.antes = a.join(QStringLiteral("; "));
    d.despues = n.join(QStringLiteral("; "));
    return d;
}
