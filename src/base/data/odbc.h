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
    // The statement that failed, as the connection was given it; "" for a failure of
    // no statement (connecting, committing, reading a closed result).
    [[nodiscard]] const QString& sentencia() const { return sentencia_; }
    // Names the statement that failed, unless a statement is named already.
    void anotarSentencia(const QString& sentencia);
    [[nodiscard]] const char* what() const noexcept override { return utf8_.constData(); }

private:
    qint64 numero_;
    QString descripcion_;
    QString estado_;
    QString sentencia_;
    QByteArray utf8_;
};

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

// A connection to a database through an ODBC data source.
class Conexion {
public:
    Conexion();
    ~Conexion();
    Conexion(const Conexion&) = delete;
    Conexion& operator=(const Conexion&) = delete;

    // Opens the connection with a connection string ("DSN=...;UID=...;PWD=...").
    void abrir(const QString& cadena);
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

    void comenzarTransaccion();
    void confirmar();
    void deshacer();
    [[nodiscard]] bool enTransaccion() const { return enTransaccion_; }

private:
    qint64 ejecutarSinAnotar(const QString& sentencia);
    RecordSet consultarSinAnotar(const QString& sentencia);
    // The statement prepared on this connection, bound to the values, executed.
    Preparada& ejecutarPreparada(const QString& sentencia, const Valores& valores);
    void exigirAbierta() const;
    void* dbc_ = nullptr;
    void* sentenciaDirecta_ = nullptr;  // reused by ejecutar()
    void* sentenciaConsulta_ = nullptr; // reused by consultar()
    // The statements prepared on this connection, by their text; released with it.
    std::unordered_map<QString, std::unique_ptr<Preparada>> preparadas_;
    bool enTransaccion_ = false;
};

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
