#pragma once
// A thin layer over the ODBC C API: a connection that runs statements and
// transactions, and a client-side result set that holds every row of a query.
#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <unordered_map>
#include <variant>
#include <vector>

class Conexion;

// A failure of the database or of the data access itself, with the number and the
// description that the screens show and log.  A failure the driver reports carries
// the server's (or the client library's) native error number and the five-letter
// SQLSTATE; the driver leaves the number 0 on some failures of a lost connection
// (a commit on a connection the server closed), where the SQLSTATE still tells.
class Fallo : public std::exception {
public:
    Fallo(qint64 numero, QString descripcion, QString estado = {});
    [[nodiscard]] qint64 numero() const { return numero_; }
    [[nodiscard]] const QString& descripcion() const { return descripcion_; }
    [[nodiscard]] const QString& estado() const { return estado_; } // "" when not from the driver
    // What the salesperson reads of it, in Spanish: the description of a failure of the
    // program's own (no SQLSTATE), or the text given with anotarAviso; "" for the
    // driver's own words, which only the error log keeps (ExplicacionFallo says those).
    [[nodiscard]] QString aviso() const { return aviso_.isEmpty() && estado_.isEmpty() ? descripcion_ : aviso_; }
    void anotarAviso(const QString& aviso) { aviso_ = aviso; }
    // The statement that failed, as the connection was given it; "" for a failure of
    // no statement (connecting, committing, reading a closed result).
    [[nodiscard]] const QString& sentencia() const { return sentencia_; }
    // Names the statement that failed, unless a statement is named already.
    void anotarSentencia(const QString& sentencia);
    // The connection that raised it; null for a failure of no connection.  Tells the
    // workstation's side of a piece of work from the warehouse's.
    [[nodiscard]] const Conexion* conexion() const { return conexion_; }
    void anotarConexion(const Conexion* conexion);
    // True when the connection was lost under the step that failed and has been opened
    // again by itself, without repeating that step (Reapertura::UnaVez).
    [[nodiscard]] bool reabierta() const { return reabierta_; }
    void anotarReapertura();
    // Says that the connection was lost and could not be opened again (its server does
    // not answer yet): the connection stays closed and the next step opens it.
    void anotarSinServidor();
    [[nodiscard]] const char* what() const noexcept override { return utf8_.constData(); }

private:
    qint64 numero_;
    QString descripcion_;
    QString estado_;
    QString aviso_;
    QString sentencia_;
    const Conexion* conexion_ = nullptr;
    bool reabierta_ = false;
    QByteArray utf8_;
};

// True for a failure of a connection that is gone: dropped (2006, 2013, 2055, 5013,
// 5014), killed (1927), a server shutting down (1053), a cluster node not ready
// (1047), no server at the address (2002, 2003), TLS failing on an open connection
// (2026), or any SQLSTATE of class 08 (the driver leaves some of them without a number).
[[nodiscard]] bool ConexionPerdida(const Fallo& fallo);

// The failure of a second row with the same unique key.
inline constexpr qint64 ErrorClaveDuplicada = 1062;
// The failure of the statement the server chose to undo in a deadlock: it was rolled
// back whole, and may simply run again.
inline constexpr qint64 ErrorInterbloqueo = 1213;

// How a failure of a connection lost whose server does not answer yet begins
// (Fallo::anotarSinServidor): what happened and what to do, for the salesperson.
inline const QString TextoSinServidor =
    QStringLiteral("SE PERDIO LA CONEXION CON LA BASE DE DATOS (EL SERVIDOR NO RESPONDE; ESPERE "
                   "UN MOMENTO Y VUELVA A INTENTARLO)");

enum class TipoCampo { Texto, Entero, Decimal, Fecha, FechaHora, Hora, Binario };

class RecordSet;
class LectorResultado;

// One value of a result set: a row and a column.
class Campo {
public:
    [[nodiscard]] bool esNulo() const;
    // The value as the workstation writes it: numbers plainly in the regional
    // format ("1500,5"), dates "DD-MM-YYYY", texts as stored; "" for null.
    [[nodiscard]] QString texto() const;
    // The value exactly as the database sent it ("1500.50", "2024-01-31"); "" for null.
    [[nodiscard]] QString bruto() const;
    [[nodiscard]] double numero() const;       // 0 for null or a text that is not a number
    [[nodiscard]] qint64 entero() const;       // the number rounded half away from zero
    [[nodiscard]] QDateTime fechaHora() const; // invalid for null or a value that is not a date
    [[nodiscard]] QDate fecha() const { return fechaHora().date(); }
    [[nodiscard]] TipoCampo tipo() const;
    [[nodiscard]] QString nombre() const;

private:
    friend class RecordSet;
    Campo(const RecordSet* rs, int columna, qsizetype fila)
        : rs_(rs), columna_(columna), fila_(fila) {}
    [[nodiscard]] QByteArrayView bytes() const; // UTF-8
    const RecordSet* rs_;
    int columna_;
    qsizetype fila_;
};

// Every row of a query, fetched at once and kept on the client: scrollable, row
// count known, fields by name (case-insensitively) or by position, nulls kept.
// A result set that is not open refuses every use with a Fallo.
class RecordSet {
public:
    [[nodiscard]] bool abierto() const { return abierto_; }
    void cerrar();

    [[nodiscard]] qsizetype cantidad() const;
    [[nodiscard]] int columnas() const;
    [[nodiscard]] QString nombreColumna(int columna) const;
    [[nodiscard]] TipoCampo tipoColumna(int columna) const;
    [[nodiscard]] int indiceColumna(const QString& nombre) const; // -1 when absent

    [[nodiscard]] bool bof() const;
    [[nodiscard]] bool eof() const;
    void primero();
    void ultimo();
    void siguiente();
    void anterior();
    [[nodiscard]] qsizetype posicion() const;

    // Fields of the current row.
    [[nodiscard]] Campo operator[](const QString& nombre) const;
    [[nodiscard]] Campo operator[](int columna) const;
    // Any field, by row and column (for loops over every row).
    [[nodiscard]] Campo campo(qsizetype fila, int columna) const;

private:
    friend class Campo;
    friend class Conexion;
    friend class LectorResultado;
    struct Columna {
        QString nombre;
        TipoCampo tipo = TipoCampo::Texto;
        std::vector<char> datos;  // the UTF-8 texts of every row, one after the other
        std::vector<quint32> fin; // where the text of each row ends in `datos`
        std::vector<quint8> nulo; // 1 where the row holds null
    };
    void exigirAbierto() const;
    void exigirFila() const;
    std::vector<Columna> columnas_;
    qsizetype filas_ = 0;
    qsizetype actual_ = 0; // -1 before the first row, filas_ after the last
    bool abierto_ = false;
};

// The value of a statement's parameter ("?"), bound by its type: a text travels as
// the UTF-8 of the connection's character set, so every character arrives exactly as
// it is (the driver's own conversion of a wide-text parameter adds a zero byte to a
// text with characters beyond the Basic Multilingual Plane); numbers and dates as
// themselves; Nulo as null.  An invalid QDate is the zero date ("0000-00-00").  A
// Decimal is a number given as its decimal text ("1390.50"), which a DECIMAL column
// takes exactly (a binary double could round to the other side).
struct Nulo {};
struct Decimal {
    QString texto;
};
using Valor = std::variant<Nulo, QString, qint64, int, double, QDate, Decimal>;
using Valores = std::vector<Valor>;

// The statement with its values written in for its parameters, as the server would
// read it typed out (texts quoted, numbers and decimals plain, dates quoted, NULL):
// how a failure, the error log and the messages name a statement with values.
[[nodiscard]] QString SentenciaConValores(const QString& sentencia, const Valores& valores);

class Preparada;

// What a connection does when it finds itself lost (the server restarted, the
// connection killed).  UnaVez: it opens itself again, with the string it was opened
// with, and repeats once what is safe to repeat: a query outside a transaction, the
// begin of a transaction, a statement that never reached the server (a write error).
// Anything else (a statement that may have run, a transaction's work, a commit whose
// answer was lost) fails as a lost connection with Fallo::reabierta(), the connection
// open again for the next try; a transaction was rolled back by the server, except that
// a lost commit may have taken.  Nunca: the failure passes on as it is (the send
// chooses its warehouse nodes itself).
enum class Reapertura { Nunca, UnaVez };

// A connection to a database through an ODBC data source.
class Conexion {
public:
    explicit Conexion(Reapertura reapertura = Reapertura::Nunca);
    ~Conexion();
    Conexion(const Conexion&) = delete;
    Conexion& operator=(const Conexion&) = delete;

    // Opens the connection with a connection string ("DSN=...;UID=...;PWD=...").
    void abrir(const QString& cadena);
    // Closes it for good: it is not opened again by itself.
    void cerrar();
    [[nodiscard]] bool abierta() const { return dbc_ != nullptr; }

    // Runs a statement without a result; returns the rows it changed (matched rows
    // for an UPDATE with the found-rows option).  A failure names the statement.
    qint64 ejecutar(const QString& sentencia);
    // Runs a query and fetches every row.  A failure names the statement.
    [[nodiscard]] RecordSet consultar(const QString& sentencia);

    // The same for a statement of fixed text whose values are its parameters ("?"),
    // given in order.  The statement is prepared on the server the first time this
    // connection runs it and then only executed: one round trip each time, and no
    // value ever enters the statement's text.  A failure names the statement with
    // its values written in, as the server would read it typed out (for the messages
    // and the error log).  A failed execution forgets the
    // prepared statement (the next one prepares it again, on this connection or on
    // the one a reopening gives it).  For statements whose text varies, the forms
    // above.
    qint64 ejecutar(const QString& sentencia, const Valores& valores);
    [[nodiscard]] RecordSet consultar(const QString& sentencia, const Valores& valores);

    // A transaction is begun once: a second begin before the first ends fails (the
    // server would commit the first one silently).
    void comenzarTransaccion();
    void confirmar();
    void deshacer();
    [[nodiscard]] bool enTransaccion() const { return enTransaccion_; }

private:
    // Runs a step of a statement; a lost connection is opened again (Reapertura::UnaVez)
    // and the step repeated once when `repetible(fallo)` says it is safe.
    template <typename Paso, typename Repetible>
    auto conReapertura(Paso&& paso, Repetible&& repetible) -> decltype(paso());
    qint64 ejecutarSinAnotar(const QString& sentencia);
    RecordSet consultarSinAnotar(const QString& sentencia);
    // The statement prepared on this connection, bound to the values, executed.
    Preparada& ejecutarPreparada(const QString& sentencia, const Valores& valores);
    std::unique_ptr<Preparada> prepararEnServidor(const QString& sentencia);
    // Opens the connection again with the string it was last opened with; on failure it
    // stays closed, and the next step tries again.
    void reconectar();
    void exigirAbierta() const;
    void* dbc_ = nullptr;
    void* sentenciaDirecta_ = nullptr;  // reused by ejecutar()
    void* sentenciaConsulta_ = nullptr; // reused by consultar()
    // The statements prepared on this connection, by their text; released with it.
    // At most maximoPreparadas stay prepared on the server (the server's limit is one for
    // all its connections): the least recently used is closed for a new one.
    struct Preparacion {
        std::unique_ptr<Preparada> sentencia;
        quint64 uso = 0; // when it was last executed, by the count below
    };
    std::unordered_map<QString, Preparacion> preparadas_;
    quint64 usos_ = 0;
    QString cadena_; // the connection string it was opened with
    Reapertura reapertura_;
    bool enTransaccion_ = false;
};

// The statements a connection keeps prepared on its server at most.  The server's
// max_prepared_stmt_count (16,382 by default) is shared by every connection: at this
// bound some 500 busy workstations fit under it.
inline constexpr size_t maximoPreparadas = 32;


// Called before every statement on any connection, with the text the server receives
// ("START TRANSACTION", "COMMIT" and "ROLLBACK" for a transaction's steps; a statement
// with values, with its values written in); a Fallo it throws fails that step.  Tests use it
// to make a chosen step fail; the program installs none.
using Interceptor = std::function<void(const Conexion& conexion, const QString& sentencia)>;
void EstablecerInterceptor(Interceptor interceptor);

// Rolls the transaction back unless it was committed: begin, work, confirmar().
class Transaccion {
public:
    explicit Transaccion(Conexion& conexion);
    ~Transaccion();
    Transaccion(const Transaccion&) = delete;
    Transaccion& operator=(const Transaccion&) = delete;
    void confirmar();

private:
    Conexion& conexion_;
    bool activa_ = true;
};
