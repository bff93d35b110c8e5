/*
 * Opens the program's local and central connections for tests, registering their ODBC data sources
 * first. It also brings a database back to a known content: every table except the workstations'
 * own is emptied, the INSERT rows of the schema migration files are run again, and then the test's
 * statements. On the local side it then loads the access rights and settles parameter 204.
 */
#include "basedatos.h"

#include "admin/perfiles.h"
#include "data/acceso.h"
#include "data/origenes.h"
#include "data/parametros.h"
#include "exchange/nodos.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <stdexcept>

namespace prueba {

namespace {

// Turns a failed data source registration into an exception naming the driver entry to check.
void exigir(bool registrado) {
    if (!registrado)
        throw std::runtime_error(
            "the ODBC data source could not be registered; is the driver entry "
            "in $ODBCSYSINI/odbcinst.ini?");
}

// The rows the schema's changes bring with them (the profiles, the options, the
// administration's descriptions): their INSERT statements, run again on emptied tables.
QStringList filasDelEsquema(const QString& lado) {
    QStringList sentencias;
    const QDir carpeta(QStringLiteral(CORVELLA_MIGRACIONES));
    // The migration files of one side, such as local-*.sql, in file name order, so later files'
    // rows follow earlier ones.
    for (const QString& nombre :
         carpeta.entryList({lado + QStringLiteral("-*.sql")}, QDir::Files, QDir::Name)) {
        QFile archivo(carpeta.filePath(nombre));
        if (!archivo.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + nombre.toStdString());
        QString texto = QString::fromUtf8(archivo.readAll());
        // Whole comment lines starting with -- are dropped; the text is then split wherever a
        // semicolon ends a line, and only INSERT statements are kept.
        texto.remove(
            QRegularExpression(QStringLiteral("^--[^\n]*\n"), QRegularExpression::MultilineOption));
        for (const QString& sentencia :
             texto.split(QRegularExpression(QStringLiteral(";\\s*\n")), Qt::SkipEmptyParts))
            if (sentencia.trimmed().startsWith(QStringLiteral("INSERT")))
                sentencias << sentencia.trimmed();
    }
    return sentencias;
}

} // namespace

QString ClaveBodegaDePrueba() {
    return qEnvironmentVariable("CORVELLA_RUN", QStringLiteral("/tmp/corvella-test-servers")) +
           QStringLiteral("/bodega.clave");
}

void ConectarLocal() {
    // Does nothing when already open, so every test may call it.
    if (ConexionLocal.abierta())
        return;
    exigir(RegistrarOrigenLocal());
    ConexionLocal.abrir(CadenaConexionLocal());
}

void ConectarServidor() {
    if (ConexionServidor.abierta())
        return;
    exigir(RegistrarOrigenCentral(QStringLiteral("127.0.0.2")));
    // A key file set earlier, by a test or by Restablecer, is kept.
    if (ArchivoCuentaBodega.isEmpty())
        ArchivoCuentaBodega = ClaveBodegaDePrueba();
    ConexionServidor.abrir(CadenaConexionCentral());
}

void Restablecer(Conexion& conexion, const QStringList& sentencias) {
    // The warehouse's workstations and their keys stay, as their accounts do.
    const RecordSet tablas = conexion.consultar(
        QStringLiteral("SELECT table_name FROM information_schema.tables "
                       "WHERE table_schema=DATABASE() AND table_type='BASE TABLE' AND "
                       "table_name NOT IN ('sys_estaciones','sys_estaciones_registro')"));
    // Foreign key checks are off while emptying, so the tables can be deleted in any order.
    conexion.ejecutar(QStringLiteral("SET FOREIGN_KEY_CHECKS=0"));
    for (qsizetype i = 0; i < tablas.cantidad(); ++i)
        conexion.ejecutar(QStringLiteral("DELETE FROM ") + tablas.campo(i, 0).texto());
    conexion.ejecutar(QStringLiteral("SET FOREIGN_KEY_CHECKS=1"));
    // The side is told apart by the connection's address: only the program's ConexionLocal counts
    // as the workstation's database.
    const bool local = &conexion == &ConexionLocal;
    for (const QString& sentencia :
         filasDelEsquema(local ? QStringLiteral("local") : QStringLiteral("central")))
        conexion.ejecutar(sentencia);
    for (const QString& sentencia : sentencias)
        conexion.ejecutar(sentencia);
    // The test acts as a supervisor of the workstation (every option allowed), which has
    // its key at the warehouse.
    if (local) {
        AccesosActuales = LeerAccesos(ConexionLocal, 2);
        // INSERT IGNORE keeps a parameter 204 the fixture already wrote; reading it back makes
        // ArchivoCuentaBodega follow whichever value stands.
        ConexionLocal.ejecutar(
            QStringLiteral("INSERT IGNORE INTO sys_parametros (par_id,par_valor) "
                           "VALUES (204,?)"),
            {ClaveBodegaDePrueba()});
        ArchivoCuentaBodega =
            ConexionLocal
                .consultar(QStringLiteral("SELECT par_valor FROM sys_parametros WHERE "
                                          "par_id=204"))[0]
                .texto()
                .trimmed();
    }
}

} // namespace prueba
