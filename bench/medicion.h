#pragma once
// Timing helpers of the benchmarks: the median of several runs after a warm-up.
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <vector>

struct Medicion {
    double mediana = 0, minimo = 0, maximo = 0; // seconds
};

inline Medicion Medir(const std::function<void()>& trabajo, int veces = 7) {
    trabajo(); // warm-up
    std::vector<double> tiempos;
    for (int i = 0; i < veces; ++i) {
        QElapsedTimer reloj;
        reloj.start();
        trabajo();
        tiempos.push_back(static_cast<double>(reloj.nsecsElapsed()) / 1e9);
    }
    std::sort(tiempos.begin(), tiempos.end());
    return {tiempos[tiempos.size() / 2], tiempos.front(), tiempos.back()};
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
