// One simulated workstation for the tests of several workstations sending at once:
//   estacion_envio NUMERO BASE_LOCAL DIRECCIONES [PAUSA...]
// registers "Corvella" on its own local database BASE_LOCAL, connects to it and to
// the central database (parameter 200 = DIRECCIONES, through "CorvellaSERVER"), says
// "LISTO" and waits for a line on its standard input; then sends every pending note
// through the program's own send and says "ENVIADO <retries>" (exit status 0) or
// "FALLO <number> <description>" (exit status 1); each retry is told on its error
// output.  After each PAUSA-th note it says "PAUSA <n>" and waits for another line, so
// that a test can act while every workstation is in the middle of its send.  Run it
// with an ODBCINI of its own: the data sources it registers are its own.  With
// CORVELLA_TLS_CA it connects to the central database over TLS, verified against that
// authority (parameter 201); with CORVELLA_CLAVES, with its own key at the warehouse,
// from the file estacion-NUMERO.corvella of that folder (parameter 204), else with the
// key of the servers' account (prueba::ClaveBodegaDePrueba).
#include "basedatos.h"
#include "data/acceso.h"
#include "data/origenes.h"
#include "data/parametros.h"
#include "entornoguion.h"
#include "exchange/envio.h"
#include "formatos/formatos.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <set>
#include <string>

namespace {

int decir(const QString& texto, int estado) {
    std::printf("%s\n", qPrintable(texto));
    std::fflush(stdout);
    return estado;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication aplicacion(argc, argv);
    if (argc < 4)
        return decir(QStringLiteral("USO: estacion_envio NUMERO BASE_LOCAL DIRECCIONES [PAUSA...]"),
                     2);
    std::set<int> pausas;
    for (int i = 4; i < argc; ++i)
        pausas.insert(QString::fromLocal8Bit(argv[i]).toInt());
    EntornoGuion guion;
    EstablecerEntorno(&guion);
    EstablecerRegional({});
    NumeroWorkstation = static_cast<qint16>(QString::fromLocal8Bit(argv[1]).toInt());
    IpServidorCentral = QString::fromLocal8Bit(argv[3]);
    // The central database over TLS, verified against this authority.
    CertificadoAutoridad = qEnvironmentVariable("CORVELLA_TLS_CA");
    const QString claves = qEnvironmentVariable("CORVELLA_CLAVES");
    ArchivoCuentaBodega =
        claves.isEmpty() ? prueba::ClaveBodegaDePrueba()
                         : claves + QStringLiteral("/estacion-%1.corvella").arg(NumeroWorkstation);
    EnlaceCentral enlace{NodosCentrales(IpServidorCentral, NumeroWorkstation), 0};
    try {
        if (!RegistrarOrigenDatos(OrigenLocal, ServidorLocal, QString::fromLocal8Bit(argv[2]),
                                  DriverOdbc, QStringLiteral("Sistema Corvella")))
            return decir(QStringLiteral("FALLO 0 NO SE PUDO REGISTRAR EL ORIGEN DE DATOS"), 1);
        ConexionLocal.abrir(CadenaConexionLocal());
        ConectarCentral(enlace);
    } catch (const Fallo& fallo) {
        return decir(QStringLiteral("FALLO %1 %2").arg(fallo.numero()).arg(fallo.descripcion()), 1);
    }
    decir(QStringLiteral("LISTO"), 0);
    std::string linea;
    std::getline(std::cin, linea);
    int reintentos = 0;
    try {
        std::vector<qint64> notas;
        const RecordSet pendientes = ConexionLocal.consultar(QStringLiteral(
            "SELECT nve_id FROM nve_nota_venta WHERE nve_estado='ED' ORDER BY nve_id"));
        for (qsizetype f = 0; f < pendientes.cantidad(); ++f)
            notas.push_back(pendientes.campo(f, 0).entero());
        AvisosEnvio avisos;
        avisos.progreso = [&](int enviadas, int) {
            if (pausas.count(enviadas) > 0) {
                decir(QStringLiteral("PAUSA %1").arg(enviadas), 0);
                std::getline(std::cin, linea);
            }
        };
        avisos.reintento = [&](const QString& texto) {
            ++reintentos;
            std::fprintf(stderr, "estacion %d: %s\n", NumeroWorkstation, qPrintable(texto));
        };
        EnviarDatos(notas, enlace, avisos);
    } catch (const Fallo& fallo) {
        // The statement that failed, on the error output beside the retries.
        std::fprintf(stderr, "estacion %d: %s\n", NumeroWorkstation, qPrintable(fallo.sentencia()));
        return decir(QStringLiteral("FALLO %1 %2").arg(fallo.numero()).arg(fallo.descripcion()), 1);
    }
    return decir(QStringLiteral("ENVIADO %1").arg(reintentos), 0);
}
