// AbrirConsulta over the 100,000 sales notes (11 columns) beside the mariadb
// command-line client running the same query, and beside the least a program can do
// through the same driver: the same query, every column bound as text, blocks of
// rows fetched and thrown away.  The first baseline says what the client costs, the
// second what the driver costs, so that the distance between them is the driver's
// and the distance to the second is ours.
#include "basedatos.h"
#include "data/acceso.h"
#include "data/origenes.h"
#include "entornoguion.h"
#include "medicion.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

namespace {

SQLWCHAR* ancho(const QString& texto) {
    return const_cast<SQLWCHAR*>(reinterpret_cast<const SQLWCHAR*>(texto.utf16()));
}

// The bare driver: connected once, then one query per run.
class SoloDriver {
public:
    SoloDriver() {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
        SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
        // Opened with wide text, as the program opens its connections (the driver then
        // sends narrow values as UTF-8).
        const QString cadena = CadenaConexionLocal();
        if (!SQL_SUCCEEDED(SQLDriverConnectW(dbc_, nullptr, ancho(cadena), SQL_NTS, nullptr, 0,
                                             nullptr, SQL_DRIVER_NOPROMPT)))
            qFatal("the bare driver could not connect");
    }
    ~SoloDriver() {
        SQLDisconnect(dbc_);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        SQLFreeHandle(SQL_HANDLE_ENV, env_);
    }
    SoloDriver(const SoloDriver&) = delete;
    SoloDriver& operator=(const SoloDriver&) = delete;

    // Runs the query and fetches every row as text; returns the rows read.
    qint64 leer(const QString& consulta) {
        constexpr SQLULEN bloque = 512;
        constexpr SQLLEN anchoValor = 1024;
        SQLHSTMT st = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st);
        if (!SQL_SUCCEEDED(SQLExecDirectW(st, ancho(consulta), SQL_NTS)))
            qFatal("the bare driver could not run the query");
        SQLSMALLINT n = 0;
        SQLNumResultCols(st, &n);
        std::vector<std::vector<char>> textos(static_cast<size_t>(n),
                                              std::vector<char>(anchoValor * bloque));
        std::vector<std::vector<SQLLEN>> largos(static_cast<size_t>(n),
                                                std::vector<SQLLEN>(bloque));
        SQLULEN leidas = 0;
        SQLSetStmtAttr(st, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(bloque), 0);
        SQLSetStmtAttr(st, SQL_ATTR_ROWS_FETCHED_PTR, &leidas, 0);
        for (SQLSMALLINT i = 0; i < n; ++i)
            SQLBindCol(st, static_cast<SQLUSMALLINT>(i + 1), SQL_C_CHAR,
                       textos[static_cast<size_t>(i)].data(), anchoValor,
                       largos[static_cast<size_t>(i)].data());
        qint64 filas = 0;
        for (SQLRETURN r = SQLFetch(st); SQL_SUCCEEDED(r); r = SQLFetch(st))
            filas += static_cast<qint64>(leidas);
        SQLFreeHandle(SQL_HANDLE_STMT, st);
        return filas;
    }

private:
    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication aplicacion(argc, argv);
    EntornoGuion guion;
    EstablecerEntorno(&guion);
    prueba::ConectarLocal();
    QTemporaryDir carpeta;

    const QString consulta = QStringLiteral(
        "SELECT nve_id,wst_id,nve_fecha,nve_hora,ven_id,cli_id,nve_estado,nve_total,nve_enviado,"
        "nve_observacion,nve_dia FROM nve_nota_venta");
    const auto programa = [&] {
        AbrirConsulta(RecordsetGeneral, consulta);
        if (RecordsetGeneral.cantidad() != 100000 || RecordsetGeneral.columnas() != 11)
            qFatal("wrong result");
    };
    const QString archivo = carpeta.filePath(QStringLiteral("consulta.sql"));
    EscribirGuion(archivo, consulta);
    const Comparacion cliente = CompararConCliente(programa, {GuionLocal(archivo)});

    SoloDriver driver;
    const std::vector<Medicion> frente = MedirTurnos({programa, [&] {
                                                          if (driver.leer(consulta) != 100000)
                                                              qFatal("wrong result");
                                                      }});
    const QString que = QStringLiteral("`AbrirConsulta` of 100k rows × 11 columns");
    Imprimir({LineaArranque(cliente.arranque),
              Linea(que, cliente.programa, QStringLiteral("`mariadb --quick` client, same query"),
                    cliente.cliente, 2),
              Linea(que, frente[0],
                    QStringLiteral("the same driver alone: same query, bound as text in blocks of "
                                   "512 rows, rows thrown away"),
                    frente[1], 1.2)});
    return 0;
}
