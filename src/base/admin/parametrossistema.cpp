/*
 * Describes, checks and writes the workstation parameters kept in sys_parametros.
 * LeerParametrosSistema gives each row the meaning from the fixed table of known numbers.
 * ProblemaParametro checks a value by its number, using the address and PEM-file helpers.
 * GrabarParametro normalizes the value and runs that check, then works inside one transaction: it
 * checks the administrator's right again, locks the row, refuses a workstation-number change while
 * notes exist, updates or inserts the row, records the change, and reloads the parameters only
 * after confirming.
 */
#include "admin/parametrossistema.h"

#include "admin/auditoria.h"
#include "admin/perfiles.h"
#include "data/acceso.h"
#include "data/odbc.h"
#include "data/origenes.h"
#include "data/parametros.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <map>

namespace {

// Meanings of the parameter numbers the program knows. A number missing here has an empty meaning
// and, in ProblemaParametro, no check beyond length.
const std::map<int, QString>& significados() {
    static const std::map<int, QString> s{
        {10, QStringLiteral("Título del sistema: encabeza los mensajes y la nota impresa")},
        {100, QStringLiteral("Versión del programa que la base de datos registra (la mantiene "
                             "la instalación)")},
        {200, QStringLiteral("Direcciones del servidor central (bodega), separadas por comas")},
        {201, QStringLiteral("Certificado (PEM) de la autoridad que firma los servidores "
                             "centrales; vacío: conexión sin TLS")},
        {202, QStringLiteral("Certificado (PEM) de esta estación, para servidores que lo piden")},
        {203, QStringLiteral("Clave privada (PEM) del certificado de esta estación")},
        {204, QStringLiteral("Archivo con la clave de esta estación en bodega (la instala "
                             "corvella-admin); vacío: la cuenta común de las estaciones")},
        {300, QStringLiteral("Número de esta estación (workstation)")},
        {400, QStringLiteral("Impresora de las notas (se elige en Opciones de Impresión)")},
        {401, QStringLiteral("Copias de cada nota (se elige en Opciones de Impresión)")},
    };
    return s;
}

// A name of the Internet (letters, digits, hyphens, dots) or an IPv4 address.
bool direccionValida(const QString& d) {
    // Whole names of 1 to 253 characters, made of dot-separated labels of 1 to 63 letters, digits
    // or hyphens that neither start nor end with a hyphen.
    static const QRegularExpression nombre(QStringLiteral(
        "^(?=.{1,253}$)([A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)(\\.[A-Za-z0-9]([A-Za-z0-9-]"
        "{0,61}[A-Za-z0-9])?)*$"));
    // Anything made only of digits and dots is judged as IPv4 and never reaches the name pattern,
    // so "999" or "1.2.3" are refused rather than taken as names.
    static const QRegularExpression ipv4(QStringLiteral("^[0-9.]+$"));
    if (ipv4.match(d).hasMatch()) {
        const QStringList partes = d.split(u'.');
        if (partes.size() != 4)
            return false;
        for (const QString& p : partes) {
            bool ok = false;
            const int n = p.toInt(&ok);
            if (!ok || p.isEmpty() || p.size() > 3 || n > 255)
                return false;
        }
        return true;
    }
    return nombre.match(d).hasMatch();
}

// Whether the file holds, in PEM, a block whose label is one of `etiquetas` and
// whose body is DER (a sequence).
bool tienePem(const QString& ruta, const QStringList& etiquetas) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        return false;
    // Only the first MiB is read, as Latin-1, which maps every byte and so never fails on
    // non-ASCII content.
    const QString texto = QString::fromLatin1(archivo.read(1 << 20));
    for (const QString& etiqueta : etiquetas) {
        const QString inicio = QStringLiteral("-----BEGIN ") + etiqueta + QStringLiteral("-----");
        const QString fin = QStringLiteral("-----END ") + etiqueta + QStringLiteral("-----");
        const qsizetype a = texto.indexOf(inicio);
        // The end marker is searched only after the begin marker, and only the first block of each
        // label is examined.
        const qsizetype b = a < 0 ? -1 : texto.indexOf(fin, a);
        if (b < 0)
            continue;
        QString base64 = texto.mid(a + inicio.size(), b - a - inicio.size());
        // Line breaks and other whitespace inside the block are dropped before decoding.
        base64.remove(QRegularExpression(QStringLiteral("\\s")));
        const QByteArray cuerpo =
            QByteArray::fromBase64(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // A DER certificate or key starts with the SEQUENCE tag 0x30. An empty result, whether
        // from an empty block or from a decoding error, counts as no block.
        if (!cuerpo.isEmpty() && static_cast<unsigned char>(cuerpo[0]) == 0x30)
            return true;
    }
    return false;
}

// Why the file named in parameter `id` cannot serve. An empty path is accepted and means no file.
// The checks go from the cheapest to reading the file: absolute path, existing regular file,
// readable, then a PEM block with one of `etiquetas`; `clase` only names the expected content in
// the message.
QString problemaArchivo(int id, const QString& ruta, const QStringList& etiquetas,
                        const QString& clase) {
    if (ruta.isEmpty())
        return {};
    const QFileInfo info(ruta);
    if (!info.isAbsolute())
        return QStringLiteral("EL PARAMETRO %1 DEBE SER LA RUTA COMPLETA DE UN ARCHIVO !!!")
            .arg(id);
    if (!info.exists() || !info.isFile())
        return QStringLiteral("NO SE ENCUENTRA EL ARCHIVO ") + ruta + QStringLiteral(" !!!");
    if (!info.isReadable())
        return QStringLiteral("NO SE PUEDE LEER EL ARCHIVO ") + ruta + QStringLiteral(" !!!");
    if (!tienePem(ruta, etiquetas))
        return QStringLiteral("EL ARCHIVO ") + ruta + QStringLiteral(" NO CONTIENE ") + clase +
               QStringLiteral(" EN FORMATO PEM !!!");
    return {};
}

} // namespace

// One entry per row, in id order.
std::vector<ParametroSistema> LeerParametrosSistema() {
    std::vector<ParametroSistema> parametros;
    const RecordSet rs = ConexionLocal.consultar(QStringLiteral(
        "SELECT par_id,par_valor,par_descripcion FROM sys_parametros ORDER BY par_id"));
    for (qsizetype f = 0; f < rs.cantidad(); ++f) {
        ParametroSistema p;
        p.id = static_cast<int>(rs.campo(f, 0).entero());
        p.valor = rs.campo(f, 1).texto();
        p.descripcion = rs.campo(f, 2).texto();
        p.significado = SignificadoParametro(p.id);
        parametros.push_back(std::move(p));
    }
    return parametros;
}

QString SignificadoParametro(int id) {
    const auto s = significados().find(id);
    return s == significados().end() ? QString() : s->second;
}

QString ProblemaParametro(int id, const QString& valor) {
    // The length limit comes first and holds for every number, known or not.
    if (valor.size() > 100)
        return QStringLiteral("EL VALOR NO PUEDE TENER MAS DE 100 CARACTERES !!!");
    switch (id) {
    case 10:
        return valor.trimmed().isEmpty() ? QStringLiteral("INGRESE EL TITULO DEL SISTEMA !!!")
                                         : QString();
    // Parameter 100 is refused whatever the value, so GrabarParametro can never write it.
    case 100:
        return QStringLiteral("EL PARAMETRO 100 LO MANTIENE LA INSTALACION DEL PROGRAMA !!!");
    case 200: {
        if (valor.trimmed().isEmpty())
            return QStringLiteral("INGRESE AL MENOS UNA DIRECCION DEL SERVIDOR CENTRAL !!!");
        for (const QString& parte : valor.split(u',')) {
            const QString d = parte.trimmed();
            if (d.isEmpty())
                return QStringLiteral("LA LISTA DE DIRECCIONES TIENE UNA DIRECCION VACIA: "
                                      "SEPARELAS CON UNA COMA !!!");
            if (!direccionValida(d))
                return QStringLiteral("'") + d +
                       QStringLiteral("' NO ES UNA DIRECCION VALIDA (UNA IP COMO 10.0.0.11 O UN "
                                      "NOMBRE COMO bodega1.empresa.cl) !!!");
        }
        return {};
    }
    case 201:
        // 201 and 202 both require a CERTIFICATE block; an empty path passes.
        return problemaArchivo(id, valor.trimmed(), {QStringLiteral("CERTIFICATE")},
                               QStringLiteral("UN CERTIFICADO"));
    case 202:
        return problemaArchivo(id, valor.trimmed(), {QStringLiteral("CERTIFICATE")},
                               QStringLiteral("UN CERTIFICADO"));
    case 203:
        // Only unencrypted keys pass: an encrypted PKCS#8 file begins "-----BEGIN ENCRYPTED
        // PRIVATE KEY-----", which matches none of these markers.
        return problemaArchivo(id, valor.trimmed(),
                               {QStringLiteral("PRIVATE KEY"), QStringLiteral("RSA PRIVATE KEY"),
                                QStringLiteral("EC PRIVATE KEY")},
                               QStringLiteral("UNA CLAVE PRIVADA SIN CIFRAR"));
    case 204: {
        const QString ruta = valor.trimmed();
        // Empty means the common account of the stations, so no file is needed.
        if (ruta.isEmpty())
            return {};
        if (!QFileInfo(ruta).isAbsolute())
            return QStringLiteral("EL PARAMETRO 204 DEBE SER LA RUTA COMPLETA DE UN ARCHIVO !!!");
        QString error;
        // The reason a file cannot be read comes from ValoresDeArchivo through `error`. A file it
        // does read must still hold both usuario and clave entries.
        const auto valores = ValoresDeArchivo(ruta, error);
        if (!valores)
            return error + QStringLiteral(" !!!");
        if (!valores->contains(QStringLiteral("usuario")) ||
            !valores->contains(QStringLiteral("clave")))
            return QStringLiteral("EL ARCHIVO ") + ruta +
                   QStringLiteral(" NO TIENE LA CUENTA DE LA ESTACION (usuario= Y clave=) !!!");
        return {};
    }
    case 300: {
        static const QRegularExpression entero(QStringLiteral("^[0-9]{1,5}$"));
        const QString v = valor.trimmed();
        // The pattern allows at most five digits, so toInt cannot overflow. "0" and "40000" match
        // it but fall outside 1 to 32767, and "+5" or "5a" fail it.
        if (!entero.match(v).hasMatch() || v.toInt() < 1 || v.toInt() > 32767)
            return QStringLiteral("EL NUMERO DE WORKSTATION DEBE SER UN NUMERO ENTERO ENTRE 1 Y "
                                  "32767 !!!");
        return {};
    }
    // Always refused here: these two are set from the printing options.
    case 400:
    case 401:
        return QStringLiteral("LA IMPRESORA Y LAS COPIAS SE ELIGEN EN OPCIONES DE IMPRESION !!!");
    // Numbers without a meaning take any value of up to 100 characters.
    default:
        return {};
    }
}

QString GrabarParametro(int id, const QString& valorDado) {
    // The rights cached at login are checked first, so a refused user never opens a transaction.
    if (!Permite(Opcion::Administracion))
        return NoPermite(Opcion::Administracion);
    // Addresses, paths and the workstation number are kept trimmed. The title (10) and unknown
    // numbers are kept exactly as typed, so "  Ventas " keeps its blanks.
    const QString valor =
        id == 300 || id == 200 || (id >= 201 && id <= 204) ? valorDado.trimmed() : valorDado;
    if (const QString problema = ProblemaParametro(id, valor); !problema.isEmpty())
        return problema;
    Transaccion transaccion(ConexionLocal);
    // The rights as they are now, not as the login read them: an administrator made
    // inactive or given another profile meanwhile can no longer do it.
    if (!PermiteAhora(ConexionLocal, Opcion::Administracion))
        return NoPermite(Opcion::Administracion);
    // FOR UPDATE holds the row until the transaction ends, so two administrators cannot interleave
    // their read and write of the same parameter.
    const RecordSet rs = ConexionLocal.consultar(
        QStringLiteral("SELECT par_valor FROM sys_parametros WHERE par_id=? FOR UPDATE"),
        {static_cast<qint64>(id)});
    const QString antes = rs.cantidad() > 0 ? rs.campo(0, 0).texto() : QString();
    // An unchanged value writes and records nothing, and returns before confirmar().
    if (rs.cantidad() > 0 && antes == valor)
        return {};
    // Only a real change of number counts: a stored " 3" against a new "3" differs as text but not
    // as a number, so it goes on without counting notes. With no row yet, there is no number to
    // protect.
    if (id == 300 && rs.cantidad() > 0 && antes.trimmed() != valor) {
        // Read in share mode, so the counted rows stay locked until the transaction ends.
        const qint64 notas =
            ConexionLocal
                .consultar(QStringLiteral("SELECT COUNT(*) FROM nve_nota_venta LOCK IN SHARE MODE"))
                .campo(0, 0)
                .entero();
        if (notas > 0)
            return QStringLiteral("NO SE PUEDE CAMBIAR EL NUMERO DE WORKSTATION: ESTA ESTACION "
                                  "TIENE %1 NOTAS DE VENTA CON EL NUMERO %2, Y LA BODEGA LAS "
                                  "CONOCE POR ESE NUMERO !!!")
                .arg(notas)
                .arg(antes.trimmed());
    }
    // A number with no row yet is inserted with a description taken from its meaning, cut to 100
    // characters and upper-cased; for an unknown number the description is empty.
    if (rs.cantidad() > 0)
        ConexionLocal.ejecutar(
            QStringLiteral("UPDATE sys_parametros SET par_valor=? WHERE par_id=?"),
            {valor, static_cast<qint64>(id)});
    else
        ConexionLocal.ejecutar(
            QStringLiteral("INSERT INTO sys_parametros (par_id,par_valor,par_descripcion) "
                           "VALUES (?,?,?)"),
            {static_cast<qint64>(id), valor, SignificadoParametro(id).left(100).toUpper()});
    // The record keeps the old value (empty when the row is new) and the new one.
    Auditar(ConexionLocal, {QStringLiteral("PARAMETRO MODIFICADO"),
                            QStringLiteral("parametro ") + QString::number(id), antes, valor});
    transaccion.confirmar();
    // The parameters are read again only after the confirm, so a refused change leaves what the
    // program holds untouched.
    CargarParametros();
    return {};
}
