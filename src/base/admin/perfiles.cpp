/*
 * Maps each Opcion to its code in sys_menus and answers whether the current user's profile allows
 * it. Permite answers from the codes loaded at login, and PermiteAhora from the database inside a
 * transaction. Codes read from sys_accesos and sys_menus are upper-cased so they compare with the
 * upper-case codes here. The writers GrabarAccesos and CrearPerfil follow one order: cached right,
 * transaction, current right, locked reads, writes each with a record entry, a last check, then
 * confirm.
 */
#include "admin/perfiles.h"

#include "admin/auditoria.h"
#include "data/acceso.h"
#include "data/odbc.h"
#include "data/sesion.h"

#include <map>

namespace {

// Every enumerator of Opcion has an entry, so at() in CodigoOpcion finds each one; an Opcion added
// without a code here would make it throw std::out_of_range.
const std::map<Opcion, QString>& codigos() {
    static const std::map<Opcion, QString> c{
        {Opcion::NotasVenta, QStringLiteral("NOTAS")},
        {Opcion::EnvioDatos, QStringLiteral("ENVIO")},
        {Opcion::RecepcionDatos, QStringLiteral("RECEPCION")},
        {Opcion::Salir, QStringLiteral("SALIR")},
        {Opcion::Administracion, QStringLiteral("ADMINISTRACION")},
        {Opcion::AnularNota, QStringLiteral("ANULAR_NOTA")},
        {Opcion::AnularNotaEnviada, QStringLiteral("ANULAR_ENVIADA")},
        {Opcion::Exportar, QStringLiteral("EXPORTAR")},
        {Opcion::Imprimir, QStringLiteral("IMPRIMIR")},
        {Opcion::OpcionesImpresion, QStringLiteral("OPCIONES_IMPRESION")},
        {Opcion::DescuentoSinLimite, QStringLiteral("SIN_LIMITE_DESCUENTO")},
        {Opcion::Clientes, QStringLiteral("CLIENTES")},
    };
    return c;
}

} // namespace

QString CodigoOpcion(Opcion opcion) {
    return codigos().at(opcion);
}

std::optional<QString> NombrePerfil(Conexion& conexion, int perfil) {
    const RecordSet rs =
        conexion.consultar(QStringLiteral("SELECT per_nombre FROM sys_perfiles WHERE per_id=?"),
                           {static_cast<qint64>(perfil)});
    // No row means no such profile; the name itself may be any text.
    if (rs.cantidad() == 0)
        return std::nullopt;
    return rs.campo(0, 0).texto();
}

// Codes are upper-cased as read, so a row holding "notas" still allows Opcion::NotasVenta. An
// unknown profile yields an empty set under the given number.
AccesosSesion LeerAccesos(Conexion& conexion, int perfil) {
    AccesosSesion accesos;
    accesos.perfil = perfil;
    const RecordSet rs =
        conexion.consultar(QStringLiteral("SELECT men_codigo FROM sys_accesos WHERE per_id=?"),
                           {static_cast<qint64>(perfil)});
    for (qsizetype f = 0; f < rs.cantidad(); ++f)
        accesos.codigos.insert(rs.campo(f, 0).texto().toUpper());
    return accesos;
}

bool Permite(Opcion opcion) {
    // Before a login, or after CerrarSesion, the set is empty and every option is refused.
    return AccesosActuales.codigos.contains(CodigoOpcion(opcion));
}

bool PermiteAhora(Conexion& conexion, Opcion opcion) {
    // The count is above zero only if the user exists, is active and the profile their row names
    // now holds the code. The share lock keeps those rows from being changed by others until the
    // caller's transaction ends.
    const RecordSet rs = conexion.consultar(
        QStringLiteral("SELECT COUNT(*) FROM mae_usuarios u JOIN sys_accesos a ON "
                       "a.per_id=u.per_id AND a.men_codigo=? WHERE u.usu_nusuario=? AND "
                       "u.usu_activo=1 LOCK IN SHARE MODE"),
        {CodigoOpcion(opcion), UsuarioActual});
    return rs.campo(0, 0).entero() > 0;
}

QString NoPermite(Opcion opcion) {
    QString nombre;
    // The name is looked up only for the message, so a failing query must not turn a refusal into
    // an error.
    try {
        const RecordSet rs = ConexionLocal.consultar(
            QStringLiteral("SELECT men_nombre FROM sys_menus WHERE men_codigo=?"),
            {CodigoOpcion(opcion)});
        if (rs.cantidad() > 0)
            nombre = rs.campo(0, 0).texto();
    } catch (const Fallo&) {
        // The refusal stands without the name: the code says which option it is.
    }
    // With no menu row the code is used instead: a refused Opcion::Exportar gives "SU PERFIL NO
    // PERMITE EXPORTAR".
    if (nombre.isEmpty())
        nombre = CodigoOpcion(opcion);
    return QStringLiteral("SU PERFIL NO PERMITE ") + nombre.toUpper();
}

std::vector<OpcionMenu> LeerOpciones(Conexion& conexion) {
    std::vector<OpcionMenu> opciones;
    // Ties in men_orden are broken by code, so the grid's order stays the same between reads.
    const RecordSet rs = conexion.consultar(QStringLiteral(
        "SELECT men_codigo,men_nombre FROM sys_menus ORDER BY men_orden,men_codigo"));
    for (qsizetype f = 0; f < rs.cantidad(); ++f)
        opciones.push_back({rs.campo(f, 0).texto().toUpper(), rs.campo(f, 1).texto()});
    return opciones;
}

std::vector<Perfil> LeerPerfiles(Conexion& conexion) {
    std::vector<Perfil> perfiles;
    const RecordSet rs = conexion.consultar(
        QStringLiteral("SELECT per_id,per_nombre FROM sys_perfiles ORDER BY per_id"));
    for (qsizetype f = 0; f < rs.cantidad(); ++f) {
        Perfil p;
        p.id = static_cast<int>(rs.campo(f, 0).entero());
        p.nombre = rs.campo(f, 1).texto();
        // One more query per profile, through the same reading the login uses.
        p.codigos = LeerAccesos(conexion, p.id).codigos;
        perfiles.push_back(std::move(p));
    }
    return perfiles;
}

int AdministradoresActivos(Conexion& conexion) {
    // This counts rows of the join, not distinct users; GrabarAccesos and GrabarUsuario only
    // compare the result with zero. FOR UPDATE locks the rows read, so they cannot change before
    // the caller confirms.
    const RecordSet rs =
        conexion.consultar(QStringLiteral("SELECT COUNT(*) FROM mae_usuarios u JOIN sys_accesos a "
                                          "ON a.per_id=u.per_id AND a.men_codigo=? "
                                          "WHERE u.usu_activo=1 FOR UPDATE"),
                           {CodigoOpcion(Opcion::Administracion)});
    return static_cast<int>(rs.campo(0, 0).entero());
}

QString GrabarAccesos(const std::vector<Perfil>& perfiles) {
    if (!Permite(Opcion::Administracion))
        return NoPermite(Opcion::Administracion);
    Transaccion transaccion(ConexionLocal);
    // The rights as they are now, not as the login read them: an administrator made
    // inactive or given another profile meanwhile can no longer do it.
    if (!PermiteAhora(ConexionLocal, Opcion::Administracion))
        return NoPermite(Opcion::Administracion);
    for (const Perfil& perfil : perfiles) {
        const AccesosSesion antes = LeerAccesos(ConexionLocal, perfil.id);
        // When the profile has no row, its number names it in the record.
        const QString nombre =
            NombrePerfil(ConexionLocal, perfil.id).value_or(QString::number(perfil.id));
        // Only the difference is written. Codes in the table but not in the given set are deleted,
        // then codes in the set but not in the table are inserted, each with its own record entry.
        for (const QString& codigo : antes.codigos)
            if (!perfil.codigos.contains(codigo)) {
                ConexionLocal.ejecutar(
                    QStringLiteral("DELETE FROM sys_accesos WHERE per_id=? AND men_codigo=?"),
                    {static_cast<qint64>(perfil.id), codigo});
                Auditar(ConexionLocal, {QStringLiteral("ACCESO QUITADO"),
                                        QStringLiteral("perfil ") + nombre, codigo, QString()});
            }
        for (const QString& codigo : perfil.codigos)
            if (!antes.codigos.contains(codigo)) {
                ConexionLocal.ejecutar(
                    QStringLiteral("INSERT INTO sys_accesos (per_id,men_codigo) VALUES (?,?)"),
                    {static_cast<qint64>(perfil.id), codigo});
                Auditar(ConexionLocal, {QStringLiteral("ACCESO DADO"),
                                        QStringLiteral("perfil ") + nombre, QString(), codigo});
            }
    }
    // Checked after every profile is written, so one call may take the administration from one
    // profile and give it to another, as long as someone active keeps it.
    if (AdministradoresActivos(ConexionLocal) == 0)
        return QStringLiteral("NO SE GRABO: NINGUN USUARIO ACTIVO QUEDARIA CON ACCESO A LA "
                              "ADMINISTRACION !!!"); // the transaction is undone
    transaccion.confirmar();
    return {};
}

QString CrearPerfil(const QString& nombre, int& id) {
    if (!Permite(Opcion::Administracion))
        return NoPermite(Opcion::Administracion);
    // Names are kept trimmed and upper-cased, so " ventas " and "VENTAS" are the same name and the
    // second is refused as repeated.
    const QString limpio = nombre.trimmed().toUpper();
    if (limpio.isEmpty())
        return QStringLiteral("INGRESE EL NOMBRE DEL PERFIL !!!");
    if (limpio.size() > 30)
        return QStringLiteral("EL NOMBRE DEL PERFIL NO PUEDE TENER MAS DE 30 CARACTERES !!!");
    Transaccion transaccion(ConexionLocal);
    // The rights as they are now, not as the login read them: an administrator made
    // inactive or given another profile meanwhile can no longer do it.
    if (!PermiteAhora(ConexionLocal, Opcion::Administracion))
        return NoPermite(Opcion::Administracion);
    if (ConexionLocal
            .consultar(QStringLiteral("SELECT per_id FROM sys_perfiles WHERE per_nombre=? "
                                      "FOR UPDATE"),
                       {limpio})
            .cantidad() > 0)
        return QStringLiteral("YA EXISTE UN PERFIL ") + limpio + QStringLiteral(" !!!");
    // The next number is one past the highest: with 1, 2 and 5 it is 6, and on an empty table it
    // is 1.
    const RecordSet rs = ConexionLocal.consultar(
        QStringLiteral("SELECT COALESCE(MAX(per_id),0)+1 FROM sys_perfiles FOR UPDATE"));
    // `id` is written only on this path; a refused call leaves it as the caller had it.
    id = static_cast<int>(rs.campo(0, 0).entero());
    ConexionLocal.ejecutar(
        QStringLiteral("INSERT INTO sys_perfiles (per_id,per_nombre) VALUES (?,?)"),
        {static_cast<qint64>(id), limpio});
    Auditar(ConexionLocal, {QStringLiteral("PERFIL CREADO"), QStringLiteral("perfil ") + limpio,
                            QString(), limpio});
    transaccion.confirmar();
    return {};
}
