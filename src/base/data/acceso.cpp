/*
 * Holds the program's shared connections, statement text and result set, and wraps queries on them
 * so that a refused statement is logged. The next-id helpers read a column's maximum and add one;
 * the rest checks paths and registers ODBC data sources through the installer API. SentenciaSQL
 * and RecordsetGeneral are overwritten by each call that uses them, so they only hold the latest
 * call's content.
 */
#include "data/acceso.h"

#include "formatos/formatos.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <odbcinst.h>
#include <optional>

Conexion ConexionLocal(Reapertura::UnaVez);
Conexion ConexionServidor;
QString SentenciaSQL;
RecordSet RecordsetGeneral;

namespace {

void abrirEn(Conexion& conexion, RecordSet& rs, const QString& texto,
             const std::optional<Valores>& valores = std::nullopt) {
    // Closes the previous result first, so a failed query leaves rs without its old rows.
    rs.cerrar();
    try {
        rs = valores ? conexion.consultar(texto, *valores) : conexion.consultar(texto);
    } catch (const Fallo& fallo) {
        // The statement as the failure names it: with its values written in.
        qWarning().noquote() << "Consulta rechazada:" << fallo.numero() << fallo.descripcion()
                             << "|" << (fallo.sentencia().isEmpty() ? texto : fallo.sentencia());
        // The same Fallo goes on to the caller after logging.
        throw;
    }
}

qint64 siguienteDe(const RecordSet& rs) {
    if (rs.cantidad() > 0 && !rs[QStringLiteral("Max")].esNulo())
        return static_cast<qint64>(NumeroAlInicio(rs[QStringLiteral("Max")].bruto())) + 1;
    // An empty table or a NULL maximum gives 1; otherwise the leading number of the maximum plus
    // one, so 41 gives 42.
    return 1;
}

QString sentenciaMaximo(const QString& campo, const QString& tabla) {
    return QStringLiteral("SELECT max(") + campo + QStringLiteral(") as max FROM ") + tabla;
}

} // namespace

void AbrirConsulta(RecordSet& rs, const QString& texto) {
    abrirEn(ConexionLocal, rs, texto);
}

void AbrirConsultaServidor(RecordSet& rs, const QString& texto) {
    abrirEn(ConexionServidor, rs, texto);
}

void AbrirConsulta(RecordSet& rs, const QString& texto, const Valores& valores) {
    abrirEn(ConexionLocal, rs, texto, valores);
}

qint64 SiguienteId(const QString& campo, const QString& tabla) {
    // The program's own fixed names: prepared once, like any statement run again.
    SentenciaSQL = sentenciaMaximo(campo, tabla);
    AbrirConsulta(RecordsetGeneral, SentenciaSQL, {});
    return siguienteDe(RecordsetGeneral);
}

qint64 SiguienteIdServidor(const QString& campo, const QString& tabla) {
    SentenciaSQL = sentenciaMaximo(campo, tabla);
    // A local set, so the shared RecordsetGeneral is left as it was.
    RecordSet propio;
    AbrirConsultaServidor(propio, SentenciaSQL);
    return siguienteDe(propio);
}

bool ExisteArchivo(const QString& ruta) {
    const QFileInfo archivo(ruta);
    // A directory, or a path whose last part is empty, counts as absent.
    return archivo.exists() && !archivo.isDir() && !archivo.fileName().isEmpty();
}

bool ExisteCarpeta(const QString& ruta) {
    const QFileInfo carpeta(ruta);
    return carpeta.exists() && carpeta.isDir();
}

QByteArray ListaAtributos(const QString& nombre, const QString& servidor, const QString& baseDatos,
                          const QString& descripcion) {
    QByteArray lista;
    for (const QString& entrada :
         {QStringLiteral("SERVER=") + servidor, QStringLiteral("DESCRIPTION=") + descripcion,
          QStringLiteral("DSN=") + nombre, QStringLiteral("DATABASE=") + baseDatos}) {
        lista += entrada.toLatin1();
        lista += '\0';
    }
    // Each KEY=value ends in a null and a second null closes the list, the layout
    // SQLConfigDataSource expects.
    lista += '\0';
    return lista;
}

bool RegistrarOrigenDatos(const QString& nombre, const QString& servidor, const QString& baseDatos,
                          const QString& driver, const QString& descripcion, bool delSistema) {
    const QByteArray atributos = ListaAtributos(nombre, servidor, baseDatos, descripcion);
    const QByteArray nombreDriver = driver.toLatin1();
    const bool ok =
        SQLConfigDataSource(nullptr, delSistema ? ODBC_ADD_SYS_DSN : ODBC_ADD_DSN,
                            nombreDriver.constData(), atributos.constData());
    if (!ok) {
        DWORD codigo = 0;
        char texto[512] = {};
        WORD largo = 0;
        // Only the first queued installer error is read; the failure is logged and reported as
        // false, not thrown.
        SQLInstallerError(1, &codigo, texto, sizeof texto, &largo);
        qWarning().noquote() << "No se pudo registrar el origen de datos" << nombre << ":"
                             << QString::fromLocal8Bit(texto);
    }
    return ok;
}
