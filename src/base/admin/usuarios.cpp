/*
 * Checks logins against mae_usuarios, holds the session's user and rights, and changes passwords
 * and users. Logins and user changes read the row through leerFila, locking it when they will
 * write, and compare passwords through coincide, which accepts both hashes and the plain-text rows
 * of the first version. ComprobarUsuario turns a matching plain text into a hash at login, and
 * ProtegerClaves does so for every plain text in each password column it finds. Writers that need
 * the administration check the cached right, open a transaction, check the current right, write,
 * record the change and only then confirm.
 */
#include "admin/usuarios.h"

#include "admin/auditoria.h"
#include "admin/claves.h"
#include "admin/perfiles.h"
#include "data/acceso.h"
#include "data/odbc.h"
#include "data/sesion.h"

#include <QRegularExpression>

namespace {

// One user's row with the stored password and whether a password change is pending, kept apart
// from DatosUsuario so LeerUsuario can return the data without the password.
struct FilaUsuario {
    DatosUsuario datos;
    QString clave; // as kept: a hash, or a first version's text
    bool cambiarClave = false;
};

std::optional<FilaUsuario> leerFila(Conexion& conexion, const QString& usuario,
                                    bool bloquear = false) {
    // The name is lower-cased for the lookup. With `bloquear` the row stays locked until the
    // caller's transaction ends, which CambiarClave, RestablecerClave and GrabarUsuario need
    // before they write.
    const RecordSet rs = conexion.consultar(
        QStringLiteral("SELECT usu_nusuario,usu_nombre,per_id,ven_id,usu_activo,usu_password,"
                       "usu_cambiar_clave FROM mae_usuarios WHERE usu_nusuario=?") +
            (bloquear ? QStringLiteral(" FOR UPDATE") : QString()),
        {usuario.toLower()});
    if (rs.cantidad() == 0)
        return std::nullopt;
    FilaUsuario f;
    f.datos.usuario = rs.campo(0, 0).texto();
    f.datos.nombre = rs.campo(0, 1).texto();
    f.datos.perfil = static_cast<int>(rs.campo(0, 2).entero());
    f.datos.vendedor = static_cast<qint16>(rs.campo(0, 3).entero());
    // Any value other than 1 counts as inactive, and in the next field as no change pending.
    f.datos.activo = rs.campo(0, 4).entero() == 1;
    f.clave = rs.campo(0, 5).texto();
    f.cambiarClave = rs.campo(0, 6).entero() == 1;
    return f;
}

QString objetoUsuario(const QString& usuario) {
    return QStringLiteral("usuario ") + usuario;
}

QString nombrePerfil(int perfil) {
    // An unknown profile gives an empty name.
    return NombrePerfil(ConexionLocal, perfil).value_or(QString());
}

// "nombre=...; perfil=...; vendedor=...; activo=..." of the fields that differ (all
// of them for a new user).
void describirCambios(const DatosUsuario* antes, const DatosUsuario& despues, QString& textoAntes,
                      QString& textoDespues) {
    QStringList a, d;
    const auto campo = [&](const QString& nombre, const QString& va, const QString& vd) {
        // For an existing user, a field equal before and after is left out. For a new one (no
        // `antes`), every field goes into textoDespues and textoAntes stays empty. Example: a name
        // changed from "Caja" to "Caja 2" together with a deactivation gives "nombre=Caja;
        // activo=SI" and "nombre=Caja 2; activo=NO".
        if (antes != nullptr && va == vd)
            return;
        if (antes != nullptr)
            a << nombre + u'=' + va;
        d << nombre + u'=' + vd;
    };
    campo(QStringLiteral("nombre"), antes ? antes->nombre : QString(), despues.nombre);
    // Profiles are compared and recorded by name, not by number.
    campo(QStringLiteral("perfil"), antes ? nombrePerfil(antes->perfil) : QString(),
          nombrePerfil(despues.perfil));
    campo(QStringLiteral("vendedor"), antes ? QString::number(antes->vendedor) : QString(),
          QString::number(despues.vendedor));
    campo(QStringLiteral("activo"), antes ? (antes->activo ? u"SI"_qs : u"NO"_qs) : QString(),
          despues.activo ? QStringLiteral("SI") : QStringLiteral("NO"));
    textoAntes = a.join(QStringLiteral("; "));
    textoDespues = d.join(QStringLiteral("; "));
}

// Whether the typed password is the row's: its hash, or, in a row of the first version
// that keeps its text, as the first version compared it: the typed text lower-cased,
// equal to the kept one under the column's collation (capitals and trailing blanks do
// not count), asked of the database itself.  Always costs one hash.
bool coincide(Conexion& conexion, const FilaUsuario& fila, const QString& clave) {
    if (EsHash(fila.clave))
        return VerificarClave(clave, fila.clave);
    GastarVerificacion(clave);
    // A blank stored text never matches, not even a blank typed one.
    if (fila.clave.trimmed().isEmpty())
        return false;
    // The comparison runs in SQL so the column's collation decides it; the selected value is 1
    // when they are equal.
    const RecordSet rs = conexion.consultar(
        QStringLiteral("SELECT usu_password=? FROM mae_usuarios WHERE usu_nusuario=?"),
        {clave.toLower(), fila.datos.usuario});
    return rs.cantidad() > 0 && rs.campo(0, 0).entero() == 1;
}

// A first version's password as its hash keeps it: trailing blanks never counted, in
// the row nor in what was typed.
QString sinBlancosFinales(QString clave) {
    // Only spaces are chopped; tabs and other blanks stay part of the password.
    while (clave.endsWith(u' '))
        clave.chop(1);
    return clave;
}

// ProtegerClaves places table and column names read from sys_tabla_parametrica into SQL text. Only
// names that start with a letter or underscore, continue with letters, digits or underscores, and
// have at most 64 characters are used.
const QRegularExpression& identificador() {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,63}$"));
    return re;
}

} // namespace

std::optional<UsuarioSesion> ComprobarUsuario(const QString& usuario, const QString& clave) {
    // Not locked: a login writes at most the conditional update below.
    const std::optional<FilaUsuario> fila = leerFila(ConexionLocal, usuario);
    bool acierta = false;
    // A missing or inactive user still spends one verification, so it costs as much as a wrong
    // password and gets the same answer.
    if (fila && fila->datos.activo)
        acierta = coincide(ConexionLocal, *fila, clave);
    else
        GastarVerificacion(clave);
    // Rejections are recorded under the name as typed, lower-cased, whether or not such a user
    // exists.
    if (!acierta) {
        Auditar(ConexionLocal,
                {QStringLiteral("INICIO DE SESION RECHAZADO"), objetoUsuario(usuario.toLower()),
                 QString(), QString(), usuario.toLower()});
        return std::nullopt;
    }
    // A match against a text row upgrades it to a hash of the typed password without its trailing
    // spaces.
    if (!EsHash(fila->clave))
        // Only if the row still keeps the text just matched: a password changed
        // meanwhile is not written over.
        ConexionLocal.ejecutar(QStringLiteral("UPDATE mae_usuarios SET usu_password=? "
                                              "WHERE usu_nusuario=? AND usu_password=?"),
                               {HashClave(sinBlancosFinales(clave)), fila->datos.usuario,
                                fila->clave});
    // cambiarClave tells the caller a password change is pending; the session itself is opened by
    // AbrirSesion.
    return UsuarioSesion{fila->datos.usuario, fila->datos.nombre, fila->datos.vendedor,
                         fila->datos.perfil, fila->cambiarClave};
}

void AbrirSesion(const UsuarioSesion& usuario) {
    // The rights are read once here. Permite uses them until CerrarSesion, while PermiteAhora asks
    // the database each time.
    AccesosActuales = LeerAccesos(ConexionLocal, usuario.perfil);
    UsuarioActual = usuario.usuario;
    NombreUsuario = usuario.nombre;
    IdVendedor = usuario.vendedor;
}

void CerrarSesion() {
    // After this every Permite call is false.
    AccesosActuales = {};
    UsuarioActual.clear();
    NombreUsuario.clear();
    IdVendedor = 0;
}

QString CambiarClave(const QString& actual, const QString& nueva, const QString& repetida) {
    // The new password is checked before the transaction opens, so a rejected one takes no lock.
    if (const QString problema = ProblemaClaveNueva(nueva, repetida); !problema.isEmpty())
        return problema;
    Transaccion transaccion(ConexionLocal);
    // The logged-in user's own row, locked; no administration right is needed to change one's own
    // password.
    const std::optional<FilaUsuario> fila = leerFila(ConexionLocal, UsuarioActual, true);
    // A vanished row gets the same answer as a wrong password.
    if (!fila || !coincide(ConexionLocal, *fila, actual))
        return QStringLiteral("LA CLAVE ACTUAL NO ES CORRECTA !!!");
    // The new password is compared with the stored one the same way, so with a text row a new
    // password differing only in capitals is refused too.
    if (coincide(ConexionLocal, *fila, nueva))
        return QStringLiteral("LA NUEVA CLAVE DEBE SER DISTINTA DE LA ACTUAL !!!");
    // The pending change is cleared, and the hash is made from the new password as typed, blanks
    // included.
    ConexionLocal.ejecutar(QStringLiteral("UPDATE mae_usuarios SET usu_password=?,"
                                          "usu_cambiar_clave=0 WHERE usu_nusuario=?"),
                           {HashClave(nueva), fila->datos.usuario});
    Auditar(ConexionLocal, {QStringLiteral("CLAVE CAMBIADA"), objetoUsuario(fila->datos.usuario),
                            QString(), QString()});
    transaccion.confirmar();
    return {};
}

QString RestablecerClave(const QString& usuario, const QString& nueva, const QString& repetida) {
    if (!Permite(Opcion::Administracion))
        return NoPermite(Opcion::Administracion);
    if (const QString problema = ProblemaClaveNueva(nueva, repetida); !problema.isEmpty())
        return problema;
    Transaccion transaccion(ConexionLocal);
    // The rights as they are now, not as the login read them: an administrator made
    // inactive or given another profile meanwhile can no longer do it.
    if (!PermiteAhora(ConexionLocal, Opcion::Administracion))
        return NoPermite(Opcion::Administracion);
    // Any user may be reset, the administrator's own account included, and no current password is
    // asked.
    const std::optional<FilaUsuario> fila = leerFila(ConexionLocal, usuario, true);
    if (!fila)
        return QStringLiteral("EL USUARIO ") + usuario + QStringLiteral(" NO EXISTE !!!");
    // usu_cambiar_clave=1 makes the next ComprobarUsuario report a pending change.
    ConexionLocal.ejecutar(QStringLiteral("UPDATE mae_usuarios SET usu_password=?,"
                                          "usu_cambiar_clave=1 WHERE usu_nusuario=?"),
                           {HashClave(nueva), fila->datos.usuario});
    Auditar(ConexionLocal,
            {QStringLiteral("CLAVE RESTABLECIDA"), objetoUsuario(fila->datos.usuario), QString(),
             QStringLiteral("debe cambiarla al iniciar sesion")});
    transaccion.confirmar();
    return {};
}

// No lock and no password: only the data part of the row.
std::optional<DatosUsuario> LeerUsuario(const QString& usuario) {
    const std::optional<FilaUsuario> fila = leerFila(ConexionLocal, usuario);
    if (!fila)
        return std::nullopt;
    return fila->datos;
}

QString GrabarUsuario(const DatosUsuario& datosDados, bool nuevo, const QString& clave,
                      const QString& repetida) {
    if (!Permite(Opcion::Administracion))
        return NoPermite(Opcion::Administracion);
    DatosUsuario datos = datosDados;
    // Normalized first, so the checks, the lookup and the stored row all use the trimmed,
    // lower-cased user name.
    datos.usuario = datos.usuario.trimmed().toLower();
    datos.nombre = datos.nombre.trimmed();
    if (datos.usuario.isEmpty())
        return QStringLiteral("INGRESE EL NOMBRE DE USUARIO !!!");
    // The 30 and 60 limits count characters after trimming; only spaces are refused inside the
    // user name.
    if (datos.usuario.size() > 30 || datos.usuario.contains(u' '))
        return QStringLiteral("EL NOMBRE DE USUARIO DEBE SER UNA PALABRA DE HASTA 30 "
                              "CARACTERES !!!");
    if (datos.nombre.isEmpty())
        return QStringLiteral("INGRESE EL NOMBRE DEL USUARIO !!!");
    if (datos.nombre.size() > 60)
        return QStringLiteral("EL NOMBRE NO PUEDE TENER MAS DE 60 CARACTERES !!!");
    // A password is asked only for a new user; an existing user's password changes through
    // RestablecerClave or CambiarClave.
    if (nuevo)
        if (const QString problema = ProblemaClaveNueva(clave, repetida); !problema.isEmpty())
            return problema;
    // Both sides are compared lower-cased, since the session name keeps the row's own text. This
    // applies only when editing an existing user.
    if (!nuevo && !datos.activo && datos.usuario == UsuarioActual.toLower())
        return QStringLiteral("NO PUEDE DESACTIVARSE A SI MISMO !!!");

    Transaccion transaccion(ConexionLocal);
    // The rights as they are now, not as the login read them: an administrator made
    // inactive or given another profile meanwhile can no longer do it.
    if (!PermiteAhora(ConexionLocal, Opcion::Administracion))
        return NoPermite(Opcion::Administracion);
    if (!NombrePerfil(ConexionLocal, datos.perfil))
        return QStringLiteral("EL PERFIL ELEGIDO NO EXISTE !!!");
    // A vendedor of 0 skips the check; any other number must exist in mae_vendedores.
    if (datos.vendedor != 0 &&
        ConexionLocal
                .consultar(QStringLiteral("SELECT ven_id FROM mae_vendedores WHERE ven_id=?"),
                           {static_cast<qint64>(datos.vendedor)})
                .cantidad() == 0)
        return QStringLiteral("EL VENDEDOR ") + QString::number(datos.vendedor) +
               QStringLiteral(" NO EXISTE !!!");
    // Locked whether the user is new or not; for a new name it tells whether one already exists.
    const std::optional<FilaUsuario> fila = leerFila(ConexionLocal, datos.usuario, true);
    QString antes, despues;
    if (nuevo) {
        if (fila)
            return QStringLiteral("YA EXISTE EL USUARIO ") + datos.usuario + QStringLiteral(" !!!");
        // New users get usu_su 'NO' and usu_cambiar_clave 1, so they must change the password at
        // their first login.
        ConexionLocal.ejecutar(
            QStringLiteral("INSERT INTO mae_usuarios (usu_nusuario,usu_password,usu_nombre,"
                           "ven_id,usu_su,usu_activo,per_id,usu_cambiar_clave) "
                           "VALUES (?,?,?,?,'NO',?,?,1)"),
            {datos.usuario, HashClave(clave), datos.nombre, static_cast<qint64>(datos.vendedor),
             static_cast<qint64>(datos.activo ? 1 : 0), static_cast<qint64>(datos.perfil)});
        describirCambios(nullptr, datos, antes, despues);
    } else {
        if (!fila)
            return QStringLiteral("EL USUARIO ") + datos.usuario +
                   QStringLiteral(" YA NO EXISTE !!!");
        ConexionLocal.ejecutar(
            QStringLiteral("UPDATE mae_usuarios SET usu_nombre=?,ven_id=?,usu_activo=?,per_id=? "
                           "WHERE usu_nusuario=?"),
            {datos.nombre, static_cast<qint64>(datos.vendedor),
             static_cast<qint64>(datos.activo ? 1 : 0), static_cast<qint64>(datos.perfil),
             datos.usuario});
        describirCambios(&fila->datos, datos, antes, despues);
        // An edit with no difference returns without a record and before confirmar(), so the
        // UPDATE of equal values is not confirmed here.
        if (despues.isEmpty())
            return {}; // nothing changed
    }
    // Checked after the write, so deactivating the last active administrator, or moving them to a
    // profile without the administration, is refused before confirmar().
    if (AdministradoresActivos(ConexionLocal) == 0)
        return QStringLiteral("NO SE GRABO: NINGUN USUARIO ACTIVO QUEDARIA CON ACCESO A LA "
                              "ADMINISTRACION !!!");
    Auditar(ConexionLocal,
            {nuevo ? QStringLiteral("USUARIO CREADO") : QStringLiteral("USUARIO MODIFICADO"),
             objetoUsuario(datos.usuario), antes, despues});
    transaccion.confirmar();
    return {};
}

int ProtegerClaves(Conexion& conexion) {
    // Every column that keeps a password: the users' and the described ones.
    std::vector<std::pair<QString, QString>> columnas{
        {QStringLiteral("mae_usuarios"), QStringLiteral("usu_password")}};
    // Besides the users' column, every column the parametric tables describe with data type 'P';
    // names not matching identificador() are skipped.
    const RecordSet descritas = conexion.consultar(QStringLiteral(
        "SELECT DISTINCT t.tpa_tabla_origen,m.tpm_nombre_campo FROM sys_tabla_parametrica t "
        "JOIN sys_tabla_parametrica_mov m ON m.tpa_id=t.tpa_id WHERE m.tpm_tipo_dato='P'"));
    for (qsizetype f = 0; f < descritas.cantidad(); ++f) {
        const QString tabla = descritas.campo(f, 0).texto();
        const QString columna = descritas.campo(f, 1).texto();
        if (identificador().match(tabla).hasMatch() && identificador().match(columna).hasMatch())
            columnas.emplace_back(tabla, columna);
    }
    int protegidas = 0;
    for (const auto& [tabla, columna] : columnas) {
        // Distinct stored texts that are neither empty nor already start with the "$argon2id$"
        // prefix; NULLs are not selected either, since a comparison with NULL is never true.
        const RecordSet textos = conexion.consultar(
            QStringLiteral("SELECT DISTINCT %2 FROM %1 WHERE %2<>'' AND %2 NOT LIKE '$argon2id$%'")
                .arg(tabla, columna));
        // Each UPDATE rewrites one row holding that text, and the loop repeats until none is left.
        // Three rows with "abc" take three updates plus one that changes nothing. The returned
        // count is rows rewritten, not distinct texts.
        for (qsizetype f = 0; f < textos.cantidad(); ++f) {
            const QString texto = textos.campo(f, 0).texto();
            // One row at a time, each with a salt of its own.
            while (conexion.ejecutar(
                       QStringLiteral("UPDATE %1 SET %2=? WHERE %2=? LIMIT 1").arg(tabla, columna),
                       {HashClave(sinBlancosFinales(texto)), texto}) > 0)
                ++protegidas;
        }
    }
    return protegidas;
}
