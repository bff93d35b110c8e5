#pragma once
// Runs of the refresh script (Extras/BackUP/Actualiza.bat) in tests.
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

namespace prueba {

// A run of the refresh script, started as the receive screen starts it: through
// the shell, without arguments.
struct Corrida {
    int estado = -1;
    QStringList anotado; // the lines the run added to its log, without date and time
    QString error;       // what it wrote to its standard error
    QStringList salida;  // the lines of its standard output
};

// Runs the script with that environment, after the `antes` command (another user,
// another network), and reads what it added to the log at `registro`.
Corrida Correr(const QString& script, const QString& registro, const QStringList& antes = {},
               const QProcessEnvironment& entorno = QProcessEnvironment::systemEnvironment());

// The script beside the program, logging beside itself.
Corrida Actualizar();

// The size of that log now, and the lines added to it after `desde` bytes (without
// date and time).
[[nodiscard]] qint64 FinDelRegistro();
[[nodiscard]] QStringList AnotadoDesde(qint64 desde);

// A run of the script beside the program, started and left running while the test
// goes on.
class CorridaEnCurso {
public:
    CorridaEnCurso();
    // Waits for the run to end and reads what it added to its log.
    [[nodiscard]] Corrida terminar();

private:
    QString registro_;
    qint64 anterior_;
    QProcess proceso_;
};

// While it lives, the mariadb-dump that every program started from this process
// finds first: once started it waits until seguir(), then runs the real one -- or, held
// after the read, runs the real one first and then waits, with what it read in hand.
// It holds a refresh in the middle of its reading, or between its reading and its
// load, for as long as a test needs.
class VolcadoLento {
public:
    enum class Espera { AntesDeLeer, DespuesDeLeer };
    explicit VolcadoLento(Espera espera = Espera::AntesDeLeer);
    ~VolcadoLento();
    VolcadoLento(const VolcadoLento&) = delete;
    VolcadoLento& operator=(const VolcadoLento&) = delete;
    // A dump has started and waits.
    [[nodiscard]] bool esperando() const;
    // Lets every dump, waiting or to come, go on.
    void seguir();

private:
    QTemporaryDir carpeta_;
    QByteArray rutaAnterior_;
};

} // namespace prueba
