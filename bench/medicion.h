#pragma once
// Timing helpers of the benchmarks: the median of several runs after a warm-up.
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

struct Medicion {
    double mediana = 0, minimo = 0, maximo = 0; // seconds
    double memoria = 0; // the most the process grew during one run, in MB
};

// A value of /proc/self/status, in kB.
inline double EstadoProceso(const char* clave) {
    QFile estado(QStringLiteral("/proc/self/status"));
    if (!estado.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& linea : estado.readAll().split('\n'))
        if (linea.startsWith(clave))
            return linea.mid(static_cast<qsizetype>(std::strlen(clave))).trimmed().split(' ')[0].toDouble();
    return 0;
}

// Starts a new peak of the process's resident memory from what it holds now.
inline void ReiniciarPicoMemoria() {
    QFile limpiar(QStringLiteral("/proc/self/clear_refs"));
    if (limpiar.open(QIODevice::WriteOnly))
        limpiar.write("5");
}

// Times the work: the median, least and most of `veces` runs after a warm-up, and
// the most the process's resident memory grew during any run (the warm-up
// included, since later runs reuse what the first one obtained).
inline Medicion Medir(const std::function<void()>& trabajo, int veces = 7) {
    std::vector<double> tiempos;
    double memoria = 0;
    for (int i = 0; i <= veces; ++i) {
        ReiniciarPicoMemoria();
        const double antes = EstadoProceso("VmRSS:");
        QElapsedTimer reloj;
        reloj.start();
        trabajo();
        if (i > 0)
            tiempos.push_back(static_cast<double>(reloj.nsecsElapsed()) / 1e9);
        memoria = std::max(memoria, (EstadoProceso("VmHWM:") - antes) / 1024);
    }
    std::sort(tiempos.begin(), tiempos.end());
    return {tiempos[tiempos.size() / 2], tiempos.front(), tiempos.back(), memoria};
}

// The mariadb command-line client running the statements against the local server.
inline Medicion MedirCliente(const QString& sentencias) {
    return Medir([&] {
        QProcess mariadb;
        mariadb.setStandardOutputFile(QProcess::nullDevice());
        mariadb.start(QStringLiteral("mariadb"),
                      {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=TCP"),
                       QStringLiteral("-h127.0.0.1"), QStringLiteral("-uvantrel_db"),
                       QStringLiteral("-pqorvant583"), QStringLiteral("--batch"),
                       QStringLiteral("db_nota_venta_kelt"), QStringLiteral("-e"), sentencias});
        if (!mariadb.waitForFinished(120000) || mariadb.exitCode() != 0)
            qFatal("the mariadb client failed");
    });
}

inline QString Linea(const QString& que, const Medicion& m, const QString& base, const Medicion& b,
                     double objetivo) {
    const double razon = m.mediana / b.mediana;
    return QStringLiteral("| %1 | %2 s (%3–%4) | %5 | %6 s (%7–%8) | %9× | ≤ %10× %11 |")
        .arg(que)
        .arg(m.mediana, 0, 'f', 3)
        .arg(m.minimo, 0, 'f', 3)
        .arg(m.maximo, 0, 'f', 3)
        .arg(base)
        .arg(b.mediana, 0, 'f', 3)
        .arg(b.minimo, 0, 'f', 3)
        .arg(b.maximo, 0, 'f', 3)
        .arg(razon, 0, 'f', 2)
        .arg(objetivo, 0, 'f', 1)
        .arg(razon <= objetivo ? QStringLiteral("met") : QStringLiteral("MISSED"));
}
