#pragma once
// Timing helpers of the benchmarks: works timed turn about with their baselines (the
// median of several rounds after a warm-up), the memory a run needs, the mariadb
// client as a baseline, and the rows of the results table.
#include "data/odbc.h"
#include "data/origenes.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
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
    // Memory the allocator kept from earlier runs goes back to the system first, so
    // that the run's growth is what it needs, not what was left over.
    malloc_trim(0);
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

// Several works timed turn about, run after run, so that all of them meet the same
// machine (a slow spell of the disk slows each of them, not one): `veces` rounds
// after a warm-up round; `preparar`, when given, runs untimed before every run.
inline std::vector<Medicion> MedirTurnos(const std::vector<std::function<void()>>& trabajos,
                                         int veces = 7,
                                         const std::function<void()>& preparar = {}) {
    std::vector<std::vector<Corrida>> corridas(trabajos.size());
    for (int i = 0; i <= veces; ++i)
        for (size_t k = 0; k < trabajos.size(); ++k) {
            if (preparar)
                preparar();
            corridas[k].push_back(Correr(trabajos[k]));
        }
    std::vector<Medicion> medidas;
    for (const auto& c : corridas)
        medidas.push_back(Resumir(c));
    return medidas;
}

// The arguments of the mariadb client connected to a database of the private servers,
// in utf8mb4 as the program is, in its fastest form: --quick prints each row as it
// arrives instead of holding the whole result first, --batch prints plain rows (and
// the caller sends them to /dev/null).
inline QStringList ArgumentosCliente(const QString& host, const QString& base) {
    // The account of that server, from the key file the servers made for it.
    QString error;
    const auto archivo =
        ValoresDeArchivo(host == u"127.0.0.1" ? ArchivoCuentaLocal()
                                              : qEnvironmentVariable("CORVELLA_RUN") +
                                                    QStringLiteral("/bodega.clave"),
                         error);
    if (!archivo)
        qFatal("%s", qPrintable(error));
    const CuentaBase cuenta{archivo->at(QStringLiteral("usuario")),
                            archivo->at(QStringLiteral("clave"))};
    return {QStringLiteral("--no-defaults"),
            QStringLiteral("--default-character-set=utf8mb4"),
            QStringLiteral("--protocol=TCP"),
            QStringLiteral("-h") + host,
            QStringLiteral("-u") + cuenta.usuario,
            QStringLiteral("-p") + cuenta.clave,
            QStringLiteral("--batch"),
            QStringLiteral("--quick"),
            base};
}

// One run of a program: the most memory it held, in MB (when asked for), and, when it
// did not end with status 0, why: how it ended and what it wrote to its error output.
struct Ejecucion {
    double memoria = 0;
    QString fallo; // "" when it ended well
};

// Runs a program to its end, its input from a file when one is given, its output
// thrown away; with `memoria`, through /usr/bin/time, to learn the most memory it
// held.  The child is started with posix_spawn, which does not copy this process's
// memory map: after a fork every page of the benchmark would be copied again on its
// next write, and the next timed run of the program would pay for it.  (For the same
// reason the child's own peak cannot be read here: until it starts the program it
// shares this process's memory, and the system counts that as its peak.)
[[nodiscard]] inline Ejecucion Lanzar(const QString& programa, const QStringList& argumentos,
                                      const QString& entrada = {}, bool memoria = false) {
    QTemporaryFile errores;
    if (!errores.open())
        qFatal("cannot make a temporary file");
    QTemporaryFile medida;
    if (memoria && !medida.open())
        qFatal("cannot make a temporary file");
    const QByteArray nombre =
        QFile::encodeName(memoria ? QStringLiteral("/usr/bin/time") : programa);
    std::vector<QByteArray> textos{nombre};
    if (memoria)
        textos.insert(textos.end(), {"-f", "%M", "-o", QFile::encodeName(medida.fileName()),
                                     QFile::encodeName(programa)});
    for (const QString& a : argumentos)
        textos.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& t : textos)
        argv.push_back(t.data());
    argv.push_back(nullptr);
    const QByteArray archivoEntrada =
        QFile::encodeName(entrada.isEmpty() ? QStringLiteral("/dev/null") : entrada);
    const QByteArray archivoErrores = QFile::encodeName(errores.fileName());
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_addopen(&acciones, 0, archivoEntrada.constData(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&acciones, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&acciones, 2, archivoErrores.constData(), O_WRONLY | O_TRUNC,
                                     0);
    pid_t pid = 0;
    const int error =
        posix_spawnp(&pid, nombre.constData(), &acciones, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acciones);
    if (error != 0)
        return {0, QStringLiteral("%1 failed (%2)")
                       .arg(programa, QString::fromLocal8Bit(std::strerror(error)))};

    // At most ten minutes, then stopped.
    QString como;
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    pollfd espera{pidfd, POLLIN, 0};
    if (pidfd >= 0 && poll(&espera, 1, 600000) == 0) {
        como = QStringLiteral("still running after 10 minutes; stopped");
        kill(pid, SIGKILL);
    }
    if (pidfd >= 0)
        close(pidfd);
    int estado = 0;
    while (waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
    }
    if (como.isEmpty()) {
        if (WIFSIGNALED(estado))
            como = QStringLiteral("ended by signal %1").arg(WTERMSIG(estado));
        else if (WEXITSTATUS(estado) != 0)
            como = QStringLiteral("exit status %1").arg(WEXITSTATUS(estado));
        else
            return {memoria ? medida.readAll().trimmed().toDouble() / 1024 : 0, {}};
    }
    const QString salida = QString::fromLocal8Bit(errores.readAll()).trimmed();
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

// A script for the mariadb client: which server and database it runs against and the
// file that holds its statements.
struct Guion {
    QString host, base, archivo;
};

// Writes `veces` copies of the statements (separated by ";") into a script file.
inline void EscribirGuion(const QString& archivo, const QString& sentencias, int veces = 1) {
    QByteArray texto = sentencias.trimmed().toUtf8();
    if (!texto.endsWith(';'))
        texto += ';';
    texto += '\n';
    QFile f(archivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(texto.repeated(veces)) < 0)
        qFatal("cannot write %s", qPrintable(archivo));
}

// The statements the program sends while the work runs, as a script for the client.
inline QString Capturar(const std::function<void()>& trabajo) {
    QString guion;
    EstablecerInterceptor([&](const Conexion&, const QString& sentencia) {
        guion += sentencia + QStringLiteral(";\n");
    });
    trabajo();
    EstablecerInterceptor({});
    return guion;
}

// Waits until the server has purged the rows a benchmark deleted (at most a minute):
// the purge runs in the background on one of the two cores, and a comparison taken
// meanwhile would time it on whichever side met it.
inline void EsperarPurga(Conexion& conexion) {
    QElapsedTimer reloj;
    reloj.start();
    while (
        conexion.consultar(QStringLiteral("SHOW GLOBAL STATUS LIKE 'Innodb_history_list_length'"))
                .campo(0, 1)
                .entero() > 0 &&
        reloj.elapsed() < 60000)
        usleep(100000);
}

// The local database, where most scripts run.
inline Guion GuionLocal(const QString& archivo) {
    return {QStringLiteral("127.0.0.1"), BaseLocal, archivo};
}

// The program's work beside the mariadb client running the same statements, timed
// turn about as MedirTurnos does.
//
// A run of the client is its scripts one after the other, each in a process of its
// own.  The client's start-up and connection are not part of the work: each round
// also times them on their own (the same processes running "DO 0" instead of the
// script), and their median is taken off every run of the client.  The program's
// connection was opened before any run.
//
// When a run does `operaciones` operations (the program's work that many times, each
// script that many copies of the statements in one process), times are per operation.
//
// Memory is measured the same way on both sides: the most the process grew over its
// size at rest, connected -- the program over its size before the run, the client over
// the same process running "DO 0".
struct Comparacion {
    Medicion programa, cliente, arranque;
};
inline Comparacion CompararConCliente(const std::function<void()>& programa,
                                      const std::vector<Guion>& guiones, int operaciones = 1,
                                      int veces = 7, const std::function<void()>& preparar = {}) {
    QTemporaryFile nada;
    if (!nada.open() || nada.write("DO 0;\n") < 0 || !nada.flush())
        qFatal("cannot write a temporary file");
    const auto correrCliente = [&](bool vacio, bool memoria) {
        double crecio = 0;
        for (const Guion& g : guiones)
            crecio = std::max(crecio,
                              Ejecutar(QStringLiteral("mariadb"), ArgumentosCliente(g.host, g.base),
                                       vacio ? nada.fileName() : g.archivo, memoria));
        return crecio;
    };
    std::vector<Corrida> corridas[3];
    for (int i = 0; i <= veces; ++i) {
        if (preparar)
            preparar();
        corridas[0].push_back(Correr(programa));
        if (preparar)
            preparar();
        corridas[1].push_back(Correr([&] { correrCliente(false, false); }));
        corridas[2].push_back(Correr([&] { correrCliente(true, false); }));
    }
    Comparacion c{Resumir(corridas[0]), {}, Resumir(corridas[2])};
    for (Corrida& corrida : corridas[1])
        corrida.segundos = std::max(0.0, corrida.segundos - c.arranque.mediana);
    c.cliente = Resumir(corridas[1]);
    for (Medicion* m : {&c.programa, &c.cliente})
        for (double* t : {&m->mediana, &m->minimo, &m->maximo})
            *t /= operaciones;
    if (preparar)
        preparar();
    const double pico = correrCliente(false, true);
    c.arranque.memoria = correrCliente(true, true);
    c.cliente.memoria = std::max(0.0, pico - c.arranque.memoria);
    return c;
}

// A time as the table shows it: the median with the least and the most in brackets,
// in milliseconds below a tenth of a second.
inline QString TextoTiempo(const Medicion& x) {
    const bool ms = x.mediana < 0.1;
    const double escala = ms ? 1000 : 1;
    const int decimales = ms ? 2 : 3;
    return QStringLiteral("%1 %4 (%2–%3)")
        .arg(x.mediana * escala, 0, 'f', decimales)
        .arg(x.minimo * escala, 0, 'f', decimales)
        .arg(x.maximo * escala, 0, 'f', decimales)
        .arg(ms ? QStringLiteral("ms") : QStringLiteral("s"));
}

// One row of the results table: the figure, its baseline, the ratio and what the
// target column says.
inline QString Fila(const QString& que, const Medicion& m, const QString& base, const Medicion& b,
                    const QString& objetivo) {
    return QStringLiteral("| %1 | %2 | %3 MB | %4 | %5 | %6 MB | %7× | %8 |")
        .arg(que, TextoTiempo(m))
        .arg(m.memoria, 0, 'f', 1)
        .arg(base, TextoTiempo(b))
        .arg(b.memoria, 0, 'f', 1)
        .arg(m.mediana / b.mediana, 0, 'f', 2)
        .arg(objetivo);
}

// A row with its target: at most `objetivo` times the baseline, or below it when
// `estricto`.
inline QString Linea(const QString& que, const Medicion& m, const QString& base, const Medicion& b,
                     double objetivo, bool estricto = false) {
    const double razon = m.mediana / b.mediana;
    const bool cumple = estricto ? razon < objetivo : razon <= objetivo;
    return Fila(que, m, base, b,
                QStringLiteral("%1 %2× %3")
                    .arg(estricto ? QStringLiteral("<") : QStringLiteral("≤"))
                    .arg(objetivo, 0, 'g', 3)
                    .arg(cumple ? QStringLiteral("met") : QStringLiteral("**missed**")));
}

// A row whose ratio is information beside another row's target: it has none of its own.
inline QString LineaInformativa(const QString& que, const Medicion& m, const QString& base,
                                const Medicion& b) {
    return Fila(que, m, base, b, QStringLiteral("– (information)"));
}

// The row that shows what was taken off the client's baselines.
inline QString LineaArranque(const Medicion& arranque) {
    return QStringLiteral("| `mariadb` client start-up and connection (taken off every client "
                          "baseline) | – | – | `mariadb` running \"DO 0\" | %1 | %2 MB (its "
                          "size at rest) | – | – |")
        .arg(TextoTiempo(arranque))
        .arg(arranque.memoria, 0, 'f', 1);
}

// Prints rows of the results table.
inline void Imprimir(const QStringList& lineas) {
    for (const QString& linea : lineas)
        std::printf("%s\n", qPrintable(linea));
    std::fflush(stdout);
}
