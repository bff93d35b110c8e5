// Sending 1,000 notes of 10 lines beside the mariadb client executing the same
// statements (captured from the send) against the same servers.
#include "basedatos.h"
#include "data/acceso.h"
#include "data/parametros.h"
#include "entornoguion.h"
#include "exchange/envio.h"
#include "medicion.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {
void preparar() {
    prueba::Restablecer(
        ConexionLocal,
        {QStringLiteral(
             "INSERT INTO mae_clientes (cli_id,cli_nombre) SELECT seq, CONCAT('CLIENTE ',seq) "
             "FROM seq_1_to_200"),
         QStringLiteral(
             "INSERT INTO nve_nota_venta (nve_id,wst_id,nve_fecha,nve_hora,ven_id,cli_id,"
             "nve_estado,nve_total,nve_enviado,nve_observacion,nve_dia) SELECT seq, 3, "
             "'2026-12-01', '10:00:00', 1, 1 + seq MOD 200, 'ED', 10000, 'NO', "
             "CONCAT('NOTA ',seq), 'LUNES' FROM seq_1_to_1000"),
         QStringLiteral(
             "INSERT INTO nve_nota_venta_mov (nve_id,pro_codigo_plu,pro_descripcion,pro_stock,"
             "nvm_plista,nvm_cantidad,nvm_descuento,nvm_total,wst_id) SELECT n.seq, p.seq, "
             "CONCAT('PRODUCTO ',p.seq), 100.5, 1000, 1.5, 2.5, 1000, 3 FROM seq_1_to_1000 n, "
             "seq_1_to_10 p")});
    prueba::Restablecer(
        ConexionServidor,
        {QStringLiteral(
             "INSERT INTO mae_clientes (cli_id,cli_nombre) SELECT seq, CONCAT('CLIENTE ',seq) "
             "FROM seq_1_to_200"),
         QStringLiteral(
             "INSERT INTO mae_productos (pro_codigo_plu,pro_nombre_producto) SELECT seq, "
             "CONCAT('PRODUCTO ',seq) FROM seq_1_to_10"),
         QStringLiteral("INSERT INTO sys_bloqueos (bloqueo) VALUES ('mae_clientes')")});
}

std::vector<qint64> pendientes() {
    const RecordSet rs = ConexionLocal.consultar(
        QStringLiteral("SELECT nve_id FROM nve_nota_venta WHERE nve_estado='ED' ORDER BY nve_id"));
    std::vector<qint64> notas;
    for (qsizetype f = 0; f < rs.cantidad(); ++f)
        notas.push_back(rs.campo(f, 0).entero());
    return notas;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication aplicacion(argc, argv);
    EntornoGuion guion;
    EstablecerEntorno(&guion);
    NumeroWorkstation = 3;
    prueba::ConectarLocal();
    prueba::ConectarServidor();

    // The statements of one send, as each side received them.
    QString local, central;
    preparar();
    EnlaceCentral enlace{{QStringLiteral("127.0.0.2")}, 0};
    EstablecerInterceptor([&](const Conexion& c, const QString& sentencia) {
        (&c == &ConexionServidor ? central : local) += sentencia + QStringLiteral(";\n");
    });
    EnviarDatos(pendientes(), enlace);
    EstablecerInterceptor({});
    QTemporaryDir dir;
    const QString archivoLocal = dir.filePath(QStringLiteral("local.sql")),
                  archivoCentral = dir.filePath(QStringLiteral("central.sql"));
    for (const auto& [archivo, texto] :
         {std::pair{archivoLocal, local}, std::pair{archivoCentral, central}}) {
        QFile f(archivo);
        if (!f.open(QIODevice::WriteOnly) || f.write(texto.toUtf8()) < 0)
            qFatal("cannot write %s", qPrintable(archivo));
    }
    const qsizetype sentencias = local.count(u'\n') + central.count(u'\n');

    const QStringList argumentosLocal = ArgumentosCliente(QStringLiteral("127.0.0.1"),
                                                          QStringLiteral("db_nota_venta_kelt")),
                      argumentosCentral = ArgumentosCliente(QStringLiteral("127.0.0.2"),
                                                            QStringLiteral("db_kelt_bodega"));
    const auto replicar = [&](bool memoria) {
        return std::max(
            Ejecutar(QStringLiteral("mariadb"), argumentosLocal, archivoLocal, memoria),
            Ejecutar(QStringLiteral("mariadb"), argumentosCentral, archivoCentral, memoria));
    };
    // Each run starts from the same data; only the send itself is timed, turn about
    // with the client.
    auto [programa, replica] = MedirAlternando(
        [&] {
            EnviarDatos(pendientes(), enlace);
            if (ConexionServidor
                    .consultar(QStringLiteral("SELECT count(*) FROM nve_nota_venta_mov"))[0]
                    .entero() != 10000)
                qFatal("not every line arrived");
        },
        [&] { replicar(false); }, 5, preparar);
    preparar();
    replica.memoria = replicar(true);
    Imprimir({Linea(
        QStringLiteral("Send of 1,000 notes × 10 lines (%1 statements)").arg(sentencias), programa,
        QStringLiteral("`mariadb` client executing the same statements"), replica, 1.5)});
    return 0;
}
