#pragma once
// Timing helpers of the benchmarks: the median of several runs after a warm-up, the
// peak memory of a run, and the rows of the results table.
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

struct Medicion {
    double mediana = 0, minimo = 0, maximo = 0; // seconds
    double memoria = 0;                         // the most the process grew during one run, in MB
};

// A value of /proc/self/status, in kB.
inline double EstadoProceso(const char* clave) {
    QFile estado(QStringLiteral("/proc/self/status"));
    if (!estado.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& linea : estado.readAll().split('\n'))
        if (linea.startsWith(clave))
            return linea.mid(static_cast<qsizetype>(std::strlen(clave)))
                .trimmed()
                .split(' ')[0]
                .toDouble();
    return 0;
}

// Starts a new peak of the process's resident memory from what it holds now.
inline void ReiniciarPicoMemoria() {
    QFile limpiar(QStringLiteral("/proc/self/clear_refs"));
    if (limpiar.open(QIODevice::WriteOnly))
        limpiar.write("5");
}

// One run of the work: its time in seconds and the most the process grew, in MB.
struct Corrida {
    double segundos = 0, memoria = 0;
};
inline Corrida Correr(const std::function<void()>& trabajo) {
    ReiniciarPicoMemoria();
    const double antes = EstadoProceso("VmRSS:");
    QElapsedTimer reloj;
    reloj.start();
    trabajo();
    const double segundos = static_cast<double>(reloj.nsecsElapsed()) / 1e9;
    return {segundos, (EstadoProceso("VmHWM:") - antes) / 1024};
}

// The median, least and most time of the runs after the first (the warm-up), and
// the most memory of any run, the warm-up included (later runs reuse what the
// first one obtained).
inline Medicion Resumir(const std::vector<Corrida>& corridas) {
    std::vector<double> tiempos;
    double memoria = 0;
    for (size_t i = 0; i < corridas.size(); ++i) {
        if (i > 0)
            tiempos.push_back(corridas[i].segundos);
        memoria = std::max(memoria, corridas[i].memoria);
    }
    std::sort(tiempos.begin(), tiempos.end());
    return {tiempos[tiempos.size() / 2], tiempos.front(), tiempos.back(), memoria};
}

// Times the work: `veces` runs after a warm-up; `preparar`, when given, runs
// untimed before each run.
inline Medicion Medir(const std::function<void()>& trabajo, int veces = 7,
                      const std::function<void()>& preparar = {}) {
    std::vector<Corrida> corridas;
    for (int i = 0; i <= veces; ++i) {
        if (preparar)
            preparar();
        corridas.push_back(Correr(trabajo));
    }
    return Resumir(corridas);
}

// Two works timed turn about, run after run, so that both meet the same machine
// (a slow spell of the disk slows both, not one of them).
inline std::pair<Medicion, Medicion> MedirAlternando(const std::function<void()>& a,
                                                     const std::function<void()>& b, int veces = 7,
                                                     const std::function<void()>& preparar = {}) {
    std::vector<Corrida> corridas[2];
    for (int i = 0; i <= veces; ++i)
        for (int k = 0; k < 2; ++k) {
            if (preparar)
                preparar();
            corridas[k].push_back(Correr(k == 0 ? a : b));
        }
    return {Resumir(corridas[0]), Resumir(corridas[1])};
}

// The arguments of the mariadb client connected to a database of the private servers,
// in utf8mb4 as the program is.
inline QStringList ArgumentosCliente(const QString& host, const QString& base) {
    return {QStringLiteral("--no-defaults"),  QStringLiteral("--default-character-set=utf8mb4"),
            QStringLiteral("--protocol=TCP"), QStringLiteral("-h") + host,
            QStringLiteral("-uvantrel_db"),   QStringLiteral("-pqorvant583"),
            QStringLiteral("--batch"),        base};
}

// One run of a program: the most memory it held, in MB (when asked for), and, when it
// did not end with status 0, why: how it ended and what it wrote to its error output.
struct Ejecucion {
    double memoria = 0;
    QString fallo; // "" when it ended well
};

// Runs a program to its end, its input from a file when one is given; with
// `memoria`, through /usr/bin/time, to learn the most memory it held.
[[nodiscard]] inline Ejecucion Lanzar(const QString& programa, const QStringList& argumentos,
                                      const QString& entrada = {}, bool memoria = false) {
    QProcess proceso;
    proceso.setStandardOutputFile(QProcess::nullDevice());
    if (!entrada.isEmpty())
        proceso.setStandardInputFile(entrada);
    QTemporaryFile medida;
    if (memoria) {
        if (!medida.open())
            qFatal("cannot make a temporary file");
        proceso.start(QStringLiteral("/usr/bin/time"),
                      QStringList{QStringLiteral("-f"), QStringLiteral("%M"), QStringLiteral("-o"),
                                  medida.fileName(), programa} +
                          argumentos);
    } else {
        proceso.start(programa, argumentos);
    }
    const bool termino = proceso.waitForFinished(600000);
    QString como;
    if (!termino) {
        como = proceso.error() == QProcess::Timedout
                   ? QStringLiteral("still running after 10 minutes; stopped")
                   : proceso.errorString();
        proceso.kill();
        proceso.waitForFinished(5000);
    } else if (proceso.exitStatus() != QProcess::NormalExit) {
        como = QStringLiteral("ended by signal %1").arg(proceso.exitCode());
    } else if (proceso.exitCode() != 0) {
        como = QStringLiteral("exit status %1").arg(proceso.exitCode());
    } else {
        return {memoria ? medida.readAll().trimmed().toDouble() / 1024 : 0, {}};
    }
    const QString salida = QString::fromLocal8Bit(proceso.readAllStandardError()).trimmed();
    return {
        0, QStringLiteral("%1 failed (%2): %3")
               .arg(programa, como, salida.isEmpty() ? QStringLiteral("no error output") : salida)};
}

// Lanzar for a baseline, whose failure ends the benchmark with its reason.
inline double Ejecutar(const QString& programa, const QStringList& argumentos,
                       const QString& entrada = {}, bool memoria = false) {
    const Ejecucion e = Lanzar(programa, argumentos, entrada, memoria);
    if (!e.fallo.isEmpty())
        qFatal("%s", qPrintable(e.fallo));
    return e.memoria;
}

// The mariadb command-line client running the statements against the local server:
// timed as Medir does, and one more run for its memory.
inline Medicion MedirCliente(const QString& sentencias) {
    const QStringList argumentos =
        ArgumentosCliente(QStringLiteral("127.0.0.1"), QStringLiteral("db_nota_venta_kelt")) +
        QStringList{QStringLiteral("-e"), sentencias};
    Medicion m = Medir([&] { Ejecutar(QStringLiteral("mariadb"), argumentos); });
    m.memoria = Ejecutar(QStringLiteral("mariadb"), argumentos, {}, true);
    return m;
}

// One row of the results table: the figure, its baseline, the ratio and the target
// (at most `objetivo` times the baseline, or below it when `estricto`).
inline QString Linea(const QString& que, const Medicion& m, const QString& base, const Medicion& b,
                     double objetivo, bool estricto = false) {
    const double razon = m.mediana / b.mediana;
    const bool cumple = estricto ? razon < objetivo : razon <= objetivo;
    const auto tiempo = [](const Medicion& x) {
        return QStringLiteral("%1 s (%2–%3)")
            .arg(x.mediana, 0, 'f', 3)
            .arg(x.minimo, 0, 'f', 3)
            .arg(x.maximo, 0, 'f', 3);
    };
    return QStringLiteral("| %1 | %2 | %3 MB | %4 | %5 | %6 MB | %7× | %8 %9× %10 |")
        .arg(que, tiempo(m))
        .arg(m.memoria, 0, 'f', 1)
        .arg(base, tiempo(b))
        .arg(b.memoria, 0, 'f', 1)
        .arg(razon, 0, 'f', 2)
        .arg(estricto ? QStringLiteral("<") : QStringLiteral("≤"))
        .arg(objetivo, 0, 'g', 2)
        .arg(cumple ? QStringLiteral("met") : QStringLiteral("**missed**"));
}

// Prints rows of the results table.
inline void Imprimir(const QStringList& lineas) {
    for (const QString& linea : lineas)
        std::printf("%s\n", qPrintable(linea));
    std::fflush(stdout);
}
