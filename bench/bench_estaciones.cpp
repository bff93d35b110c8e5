// Many workstations sending at the same moment through the program's own send, each its
// own process (estacion_envio): 100 notes of 10 lines and two new customers each, over
// 500 products.  Prints one row of the table of many workstations; every run is checked
// by content (each note with its lines, each new customer under the id its workstation
// recorded) and a run that does not check out fails.
//   bench_estaciones WHAT ADDRESSES ESTACION_ENVIO [WORKSTATIONS] [--matar SERVERS_SH]
// With --matar, node 2 of the cluster is killed (kill -9) once half the notes are
// central, and left down.  CORVELLA_TLS_CA: every connection over TLS, verified against
// that authority (parameter 201).
#include "basedatos.h"
#include "data/acceso.h"
#include "data/parametros.h"
#include "entornoguion.h"
#include "estaciones.h"
#include "formatos/formatos.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication aplicacion(argc, argv);
    const QStringList argumentos = aplicacion.arguments();
    if (argumentos.size() < 4)
        qFatal("usage: bench_estaciones WHAT ADDRESSES ESTACION_ENVIO [WORKSTATIONS] "
               "[--matar SERVERS_SH]");
    // Each workstation with its own key when CORVELLA_CLAVES holds their files.
    const QString que = argumentos[1] + (qEnvironmentVariableIsEmpty("CORVELLA_CLAVES")
                                             ? QString()
                                             : QStringLiteral(", each with its own key"));
    const QString direcciones = argumentos[2], programa = argumentos[3];
    const qsizetype matar = argumentos.indexOf(QStringLiteral("--matar"));
    const QString servidores = matar > 0 ? argumentos.value(matar + 1) : QString();
    prueba::Estaciones e{50, 100, 10, 500, 0};
    if (argumentos.size() > 4 && argumentos[4] != u"--matar")
        e.estaciones = argumentos[4].toInt();
    EntornoGuion guion;
    EstablecerEntorno(&guion);
    EstablecerRegional({});
    CertificadoAutoridad = qEnvironmentVariable("CORVELLA_TLS_CA");
    prueba::ConectarLocal();
    prueba::ConectarServidor();
    // On a cluster the checks read what every node has committed.
    try {
        ConexionServidor.ejecutar(QStringLiteral("SET SESSION wsrep_sync_wait=1"));
    } catch (const Fallo&) {
    }
    prueba::PrepararEstaciones(e);
    const qint64 todas = qint64(e.estaciones) * e.notas;
    bool muerto = false;
    qint64 matadoEn = -1;
    QElapsedTimer reloj;
    const auto mientras = [&] {
        if (servidores.isEmpty() || muerto)
            return;
        if (!reloj.isValid())
            reloj.start();
        if (ConexionServidor.consultar(QStringLiteral("SELECT count(*) FROM nve_nota_venta"))[0]
                    .entero() *
                2 <
            todas)
            return;
        muerto = true;
        matadoEn = reloj.elapsed();
        QProcess orden; // its words would end up in the table
        orden.setStandardOutputFile(QProcess::nullDevice());
        orden.start(servidores,
                    {QStringLiteral("node"), QStringLiteral("kill"), QStringLiteral("2")});
        orden.waitForFinished(60000);
    };
    const QList<prueba::Final> finales =
        prueba::EnviarALaVez(programa, e, direcciones, {}, mientras);
    qint64 ultima = 0;
    int reintentos = 0, fallidas = 0;
    for (const prueba::Final& final : finales) {
        ultima = std::max(ultima, final.ms);
        reintentos += final.reintentos;
        if (!final.enviado()) {
            ++fallidas;
            std::fprintf(stderr, "%s\n", qPrintable(final.texto));
        }
    }
    const QStringList diferencias = prueba::DiferenciasEstaciones(e);
    for (const QString& d : diferencias.mid(0, 20))
        std::fprintf(stderr, "%s\n", qPrintable(d));
    prueba::BorrarEstaciones(e);
    const double segundos = ultima / 1000.0;
    std::printf("| %s | %d × %d notes × %d lines | %.0f | %.3f | %.1f s | %s | %s |\n",
                qPrintable(que), e.estaciones, e.notas, e.lineas, todas / segundos,
                double(reintentos) / double(todas), segundos,
                servidores.isEmpty()
                    ? "–"
                    : qPrintable(muerto ? QStringLiteral("node 2 killed at %1 s (half the notes "
                                                         "central); all ended in %2 s")
                                              .arg(matadoEn / 1000.0, 0, 'f', 1)
                                              .arg(segundos, 0, 'f', 1)
                                        : QStringLiteral("node not killed")),
                fallidas == 0 && diferencias.isEmpty()
                    ? "yes"
                    : qPrintable(QStringLiteral("**no**: %1 sends failed, %2 differences")
                                     .arg(fallidas)
                                     .arg(diferencias.size())));
    std::fflush(stdout);
    return fallidas == 0 && diferencias.isEmpty() ? 0 : 1;
}
