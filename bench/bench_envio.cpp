// Sending 1,000 notes of 10 lines beside the mariadb client executing, against the same
// servers, the same statements (captured from the send), and the statements of a send
// that goes line by line: per note a check, the header, an insert and a reservation
// per line centrally, the lines read and the note marked locally, all the notes in
// one transaction.
#include "basedatos.h"
#include "data/acceso.h"
#include "data/parametros.h"
#include "entornoguion.h"
#include "exchange/envio.h"
#include "exchange/nodos.h"
#include "medicion.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {
// The data of each run; the central side through `central` (an account that may delete).
void preparar(Conexion& central = ConexionServidor) {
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
        central,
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

// The statements of a send line by line, for each side, over the pending notes.
std::pair<QString, QString> sentenciasPorLinea() {
    QString local = QStringLiteral("SET autocommit=0;\n"), central = local;
    const RecordSet notas = ConexionLocal.consultar(QStringLiteral(
        "SELECT nve_id,wst_id,nve_fecha,nve_hora,ven_id,cli_id,nve_total,nve_observacion,nve_dia "
        "FROM nve_nota_venta WHERE nve_estado='ED' ORDER BY nve_id"));
    const RecordSet lineas = ConexionLocal.consultar(QStringLiteral(
        "SELECT nve_id,pro_codigo_plu,pro_descripcion,pro_stock,nvm_plista,nvm_cantidad,"
        "nvm_descuento,nvm_total,wst_id FROM nve_nota_venta_mov ORDER BY nve_id"));
    qsizetype l = 0;
    for (qsizetype n = 0; n < notas.cantidad(); ++n) {
        const auto c = [&](int i) { return notas.campo(n, i).bruto(); };
        local += QStringLiteral("SELECT nve_id,pro_codigo_plu,pro_descripcion,pro_stock,"
                                "nvm_plista,nvm_cantidad,nvm_descuento,nvm_total,wst_id FROM "
                                "nve_nota_venta_mov WHERE nve_id=%1;\n")
                     .arg(c(0));
        local += QStringLiteral("UPDATE nve_nota_venta SET nve_estado='PF',nve_enviado='SI' "
                                "WHERE nve_id=%1;\n")
                     .arg(c(0));
        central +=
            QStringLiteral("SELECT nve_id FROM nve_nota_venta WHERE nve_id=%1 AND wst_id=%2;\n")
                .arg(c(0), c(1));
        central +=
            QStringLiteral("INSERT INTO nve_nota_venta (nve_id,wst_id,nve_fecha,nve_hora,"
                           "ven_id,cli_id,nve_estado,nve_total,nve_enviado,nve_observacion,"
                           "nve_dia) VALUES (%1,%2,'%3','%4',%5,%6,'PF',%7,'SI','%8','%9');\n")
                .arg(c(0), c(1), c(2), c(3), c(4), c(5), c(6), c(7), c(8));
        for (; l < lineas.cantidad() && lineas.campo(l, 0).bruto() == c(0); ++l) {
            const auto m = [&](int i) { return lineas.campo(l, i).bruto(); };
            central += QStringLiteral("INSERT INTO nve_nota_venta_mov (nve_id,pro_codigo_plu,"
                                      "pro_descripcion,pro_stock,nvm_plista,nvm_cantidad,"
                                      "nvm_descuento,nvm_total,wst_id) VALUES "
                                      "(%1,%2,'%3',%4,%5,%6,%7,%8,%9);\n")
                           .arg(m(0), m(1), m(2), m(3), m(4), m(5), m(6), m(7), m(8));
            central += QStringLiteral("UPDATE mae_productos SET pro_reservado_sv=pro_reservado_sv+"
                                      "%1 WHERE pro_codigo_plu=%2;\n")
                           .arg(m(5), m(1));
        }
    }
    local += QStringLiteral("COMMIT;\n");
    central += QStringLiteral("COMMIT;\n");
    return {local, central};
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
    const auto archivo = [&](const char* nombre) { return dir.filePath(QLatin1String(nombre)); };
    EscribirGuion(archivo("local.sql"), local);
    EscribirGuion(archivo("central.sql"), central);
    const qsizetype sentencias = local.count(u'\n') + central.count(u'\n');
    preparar();
    const auto [localPorLinea, centralPorLinea] = sentenciasPorLinea();
    EscribirGuion(archivo("local-por-linea.sql"), localPorLinea);
    EscribirGuion(archivo("central-por-linea.sql"), centralPorLinea);
    const qsizetype cuantasPorLinea = localPorLinea.count(u'\n') + centralPorLinea.count(u'\n');

    const auto guiones = [&](const QString& sufijo) {
        return std::vector<Guion>{
            GuionLocal(dir.filePath(QStringLiteral("local%1.sql").arg(sufijo))),
            {QStringLiteral("127.0.0.2"), BaseCentral,
             dir.filePath(QStringLiteral("central%1.sql").arg(sufijo))}};
    };
    const auto enviar = [&] {
        EnviarDatos(pendientes(), enlace);
        if (ConexionServidor
                .consultar(QStringLiteral("SELECT count(*) FROM vis_lineas_estacion"))[0]
                .entero() != 10000)
            qFatal("not every line arrived");
    };
    // Each run starts from the same data; only the send itself is timed, turn about
    // with the client.
    const Comparacion replica =
        CompararConCliente(enviar, guiones(QString()), 1, 5, [] { preparar(); });
    const Comparacion porLinea =
        CompararConCliente(enviar, guiones(QStringLiteral("-por-linea")), 1, 5, [] { preparar(); });
    const QString que =
        QStringLiteral("Send of 1,000 notes × 10 lines (%1 statements)").arg(sentencias);
    Imprimir({Linea(que, replica.programa,
                    QStringLiteral("`mariadb` client executing the same statements"),
                    replica.cliente, 1.2),
              // What sending whole notes saves against a send line by line: information
              // only, the target being the row above.
              LineaInformativa(
                  que, porLinea.programa,
                  QStringLiteral("`mariadb` client executing a send line by line (%1 statements)")
                      .arg(cuantasPorLinea),
                  porLinea.cliente)});

    // The same send over TLS with the server verified (parameter 201), beside it without,
    // turn about against the same server: each connecting first, as the send screen does.
    if (const QString autoridad = qEnvironmentVariable("CORVELLA_TLS_CA"); !autoridad.isEmpty()) {
        const auto conectarYEnviar = [&](const QString& ca) {
            return [&, ca] {
                CertificadoAutoridad = ca;
                ConexionServidor.cerrar();
                ConectarCentral(enlace);
                enviar();
            };
        };
        const std::vector<Medicion> m =
            MedirTurnos({conectarYEnviar(autoridad), conectarYEnviar({})}, 5, [] { preparar(); });
        CertificadoAutoridad = autoridad;
        ConexionServidor.cerrar();
        ConectarCentral(enlace);
        if (!ConexionServidor.consultar(QStringLiteral("SHOW STATUS LIKE 'Ssl_version'"))[1]
                 .texto()
                 .startsWith(u"TLS"))
            qFatal("the connection with parameter 201 is not encrypted");
        Imprimir({Linea(QStringLiteral("Send of 1,000 notes × 10 lines over TLS, the server "
                                       "verified (parameter 201), connecting included"),
                        m[0], QStringLiteral("the same send without TLS, connecting included"),
                        m[1], 1.2)});
    }

    // The same send with workstation 3's own key, the warehouse checking every row
    // (CORVELLA_CLAVE_ESTACION: its file from corvella-admin), beside it with the shared
    // account, turn about, each connecting first and over TLS when the warehouse has it
    // (an own key must use it there).  Both count their central statements per note.
    if (const QString clave = qEnvironmentVariable("CORVELLA_CLAVE_ESTACION"); !clave.isEmpty()) {
        CertificadoAutoridad = qEnvironmentVariable("CORVELLA_TLS_CA");
        ArchivoCuentaBodega = prueba::ClaveBodegaDePrueba();
        Conexion administrador; // the demo's account, which may delete
        administrador.abrir(CadenaConexionCentral());
        const auto prepararCentral = [&] { preparar(administrador); };
        const auto con = [&](const QString& cuenta) {
            return [&, cuenta] {
                ArchivoCuentaBodega = cuenta;
                ConexionServidor.cerrar();
                ConectarCentral(enlace);
                enviar();
            };
        };
        const auto porNota = [&](const QString& cuenta) {
            prepararCentral();
            ArchivoCuentaBodega = cuenta;
            ConexionServidor.cerrar();
            ConectarCentral(enlace);
            qsizetype cuantas = 0;
            EstablecerInterceptor([&](const Conexion& c, const QString&) {
                cuantas += &c == &ConexionServidor ? 1 : 0;
            });
            enviar();
            EstablecerInterceptor({});
            return static_cast<double>(cuantas) / 1000.0;
        };
        const double propias = porNota(clave), comunes = porNota({});
        const std::vector<Medicion> m = MedirTurnos({con(clave), con({})}, 5, prepararCentral);
        Imprimir({Linea(QStringLiteral("Send of 1,000 notes × 10 lines with the workstation's own "
                                       "key, the warehouse checking every row, connecting "
                                       "included (%1 central statements a note)")
                            .arg(propias),
                        m[0],
                        QStringLiteral("the same send with the shared account (%1 central "
                                       "statements a note)")
                            .arg(comunes),
                        m[1], 1.15)});
    }
    return 0;
}
