#include "data/odbc.h"

#include "data/sql.h"
#include "formatos/formatos.h"

#include <QStringEncoder>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>
#include <vector>

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager must use UTF-16 wide text");

// Statements and names travel as wide text; values are fetched as narrow text,
// which the driver sends as UTF-8 on a connection opened with wide text.  Its
// conversion of values to wide text costs eight times the whole fetch.
//
// A statement must not go in as narrow text: on a connection opened with wide text
// the driver manager widens it itself through UCS-2, which has no room for a
// character beyond the Basic Multilingual Plane (an emoji, a CJK extension
// ideogram), and then falls back to widening every byte as Latin-1, so the whole
// statement would reach the server re-encoded.

namespace {

// Rows fetched per call when every column fits a bound buffer (the driver holds the
// whole result already: smaller blocks stay in the processor's cache; measured best
// between 64 and 512).
constexpr SQLULEN maximoFilasPorBloque = 128;
// Columns wider than this many characters are read one value at a time instead of
// in blocks; a character takes up to four bytes.
constexpr SQLLEN anchoMaximoEnBloque = 2048;
constexpr SQLLEN bytesPorCaracter = 4;

// The one environment handle of the process; it lives until the process ends, so
// that connections held in shared values can be released at any time.
SQLHENV ambiente() {
    static SQLHENV env = [] {
        SQLHENV h = SQL_NULL_HENV;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h)))
            throw Fallo(-1, QStringLiteral("NO SE PUDO INICIAR EL ADMINISTRADOR ODBC"));
        SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        return h;
    }();
    return env;
}

const SQLWCHAR* ancho(const QString& texto) {
    return reinterpret_cast<const SQLWCHAR*>(texto.utf16());
}

// Runs a statement as the UTF-16 text it already is; the driver turns it into the
// connection's utf8mb4, surrogate pairs included.  Its conversion hands iconv an
// input that reaches past the length it is given, by one unit per surrogate pair and
// a little more (AddressSanitizer shows it), so it gets a copy with zeros to spare
// rather than the string's own buffer (a statement prepared, too).
std::vector<SQLWCHAR> textoConHolgura(const QString& texto) {
    const auto pares =
        std::count_if(texto.cbegin(), texto.cend(), [](QChar c) { return c.isHighSurrogate(); });
    std::vector<SQLWCHAR> copia(static_cast<size_t>(texto.size() + pares) + 8, 0);
    std::copy_n(texto.utf16(), texto.size(), copia.begin());
    return copia;
}

SQLRETURN ejecutarTexto(SQLHSTMT st, const QString& sentencia) {
    std::vector<SQLWCHAR> texto = textoConHolgura(sentencia);
    return SQLExecDirectW(st, texto.data(), static_cast<SQLINTEGER>(sentencia.size()));
}

// The first diagnostic record of a handle as a Fallo.
Fallo diagnostico(SQLSMALLINT tipo, SQLHANDLE handle, const QString& porDefecto) {
    SQLWCHAR estado[6] = {};
    SQLINTEGER nativo = 0;
    SQLWCHAR texto[2048] = {};
    SQLSMALLINT largo = 0;
    if (handle != nullptr &&
        SQL_SUCCEEDED(SQLGetDiagRecW(tipo, handle, 1, estado, &nativo, texto,
                                     static_cast<SQLSMALLINT>(std::size(texto)), &largo))) {
        const auto n = std::min<qsizetype>(largo, std::size(texto) - 1);
        return Fallo(nativo, QString::fromUtf16(reinterpret_cast<const char16_t*>(texto), n),
                     QString::fromUtf16(reinterpret_cast<const char16_t*>(estado), 5));
    }
    return Fallo(-1, porDefecto);
}

void verificar(SQLRETURN r, SQLSMALLINT tipo, SQLHANDLE handle, const char* que) {
    if (!SQL_SUCCEEDED(r) && r != SQL_NO_DATA)
        throw diagnostico(tipo, handle, QString::fromLatin1(que));
}

// A statement handle released on every path.
class Sentencia {
public:
    explicit Sentencia(SQLHDBC dbc) {
        verificar(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &h_), SQL_HANDLE_DBC, dbc,
                  "NO SE PUDO PREPARAR LA SENTENCIA");
    }
    ~Sentencia() { SQLFreeHandle(SQL_HANDLE_STMT, h_); }
    Sentencia(const Sentencia&) = delete;
    Sentencia& operator=(const Sentencia&) = delete;
    operator SQLHSTMT() const { return h_; }
    void comprobar(SQLRETURN r, const char* que) const { verificar(r, SQL_HANDLE_STMT, h_, que); }

private:
    SQLHSTMT h_ = SQL_NULL_HSTMT;
};

// The length of a text the driver wrote into a buffer: up to its terminating NUL.
size_t largoTexto(const char* texto, size_t capacidad) {
    return strnlen(texto, capacidad);
}

TipoCampo tipoDe(SQLSMALLINT tipoSql) {
    switch (tipoSql) {
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
    case SQL_BIT:
        return TipoCampo::Entero;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return TipoCampo::Decimal;
    case SQL_TYPE_DATE:
    case SQL_DATE:
        return TipoCampo::Fecha;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        return TipoCampo::FechaHora;
    case SQL_TYPE_TIME:
    case SQL_TIME:
        return TipoCampo::Hora;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return TipoCampo::Binario;
    default:
        return TipoCampo::Texto;
    }
}

} // namespace

QString SentenciaConValores(const QString& sentencia, const Valores& valores) {
    QString texto;
    size_t siguiente = 0;
    QChar comilla; // inside a quoted literal of the statement's own
    for (qsizetype i = 0; i < sentencia.size(); ++i) {
        const QChar c = sentencia[i];
        if (!comilla.isNull()) {
            texto += c;
            if (c == u'\\' && i + 1 < sentencia.size())
                texto += sentencia[++i];
            else if (c == comilla)
                comilla = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`') {
            comilla = c;
            texto += c;
        } else if (c == u'?' && siguiente < valores.size()) {
            const Valor& v = valores[siguiente++];
            if (const auto* t = std::get_if<QString>(&v))
                texto += u'\'' + TextoSql(*t) + u'\'';
            else if (const auto* n = std::get_if<qint64>(&v))
                texto += QString::number(*n);
            else if (const auto* e = std::get_if<int>(&v))
                texto += QString::number(*e);
            else if (const auto* x = std::get_if<double>(&v))
                texto += QString::number(*x, 'g', 17);
            else if (const auto* d = std::get_if<Decimal>(&v))
                texto += d->texto;
            else if (const auto* f = std::get_if<QDate>(&v))
                texto +=
                    f->isValid() ? f->toString(u"''yyyy-MM-dd''") : QStringLiteral("'0000-00-00'");
            else
                texto += QStringLiteral("NULL");
        } else {
            texto += c;
        }
    }
    return texto;
}

namespace {

// How a result's columns read, as the driver describes them.
struct Descripcion {
    std::vector<QString> nombres;
    std::vector<SQLLEN> tiposSql; // the driver's concise type of each, to tell a change
    std::vector<TipoCampo> tipos;
    std::vector<size_t> anchos;      // bytes of each column's text buffer
    std::vector<SQLSMALLINT> partes; // the C type of a column read as its parts, or 0
    bool enBloques = true;           // every column fits a block buffer
};

// Buffers of a result's columns bound to its statement handle, a block of rows each.
struct Enlace {
    SQLULEN filas = 0; // rows per block; 0 while nothing is bound
    bool enPartes = false;
    std::vector<SQLSMALLINT> tipos;
    std::vector<size_t> anchos;
    std::vector<std::unique_ptr<char[]>> datos;
    std::vector<std::vector<SQLLEN>> indicadores;
    SQLULEN leidas = 0; // rows of the last block, written by the driver
    [[nodiscard]] size_t bytes() const {
        size_t fila = 0;
        for (const size_t a : anchos)
            fila += a + sizeof(SQLLEN);
        return fila * filas;
    }
};

// What reading a result keeps for the next execution of the same prepared statement:
// the description of its columns, and their buffers still bound.
struct Lectura {
    std::optional<Descripcion> descripcion;
    Enlace enlace;
};

// Bound buffers are kept between executions up to this size; a larger result's are
// released after it.
constexpr size_t maximoEnlaceGuardado = 256 * 1024;

} // namespace

// A statement prepared on the server once, executed with its parameters bound by type
// as often as wanted; its handle is released with it.  A parameter stays bound to its
// own buffer from one execution to the next: only its value is written there, and it is
// bound again only when its type changes or its text outgrows the buffer.
class Preparada {
public:
    Preparada(SQLHDBC dbc, const QString& texto) : h_(dbc) {
        std::vector<SQLWCHAR> copia = textoConHolgura(texto);
        h_.comprobar(SQLPrepareW(h_, copia.data(), static_cast<SQLINTEGER>(texto.size())),
                     "NO SE PUDO PREPARAR LA SENTENCIA");
        SQLSMALLINT n = 0;
        h_.comprobar(SQLNumParams(h_, &n), "NO SE PUDO PREPARAR LA SENTENCIA");
        parametros_ = std::vector<Parametro>(static_cast<size_t>(n));
    }
    [[nodiscard]] SQLHSTMT handle() const { return h_; }
    [[nodiscard]] Lectura& lectura() { return lectura_; }

    // Writes the values into the parameters' buffers and executes the statement.
    void ejecutar(const Valores& valores) {
        if (valores.size() != parametros_.size())
            throw Fallo(-1, QStringLiteral("LA SENTENCIA ESPERA %1 VALORES Y RECIBIO %2")
                                .arg(parametros_.size())
                                .arg(valores.size()));
        for (size_t i = 0; i < parametros_.size(); ++i)
            asignar(i, valores[i]);
        const SQLRETURN r = SQLExecute(h_);
        if (!SQL_SUCCEEDED(r) && r != SQL_NO_DATA)
            throw diagnostico(SQL_HANDLE_STMT, h_,
                              QStringLiteral("NO SE PUDO EJECUTAR LA SENTENCIA"));
    }

private:
    union Dato {
        qint64 entero;
        double decimal;
        SQL_DATE_STRUCT fecha{};
    };
    // One parameter: its buffer and how it is bound.
    struct Parametro {
        SQLSMALLINT tipoC = 0, tipoSql = 0; // 0 while unbound
        SQLPOINTER dato = nullptr;
        SQLLEN capacidad = 0;
        std::vector<char> bytes; // a text's or a decimal's, its size the capacity
        Dato valor;
        SQLLEN indicador = 0;
    };

    // A text (UTF-8) or a decimal's text (Latin-1) written into the parameter's bytes,
    // grown when it does not fit.
    static void escribirTexto(Parametro& p, const QString& texto, QStringConverter::Encoding como) {
        QStringEncoder codificador(como, QStringConverter::Flag::Stateless);
        const auto necesario = static_cast<size_t>(codificador.requiredSpace(texto.size()));
        if (p.bytes.empty() || p.bytes.size() < necesario)
            p.bytes.resize(std::max<size_t>(necesario, 16));
        char* fin = codificador.appendToBuffer(p.bytes.data(), texto);
        p.indicador = static_cast<SQLLEN>(fin - p.bytes.data());
    }

    void asignar(size_t i, const Valor& valor) {
        Parametro& p = parametros_[i];
        SQLSMALLINT tipoC = SQL_C_CHAR, tipoSql = SQL_VARCHAR;
        SQLPOINTER dato = nullptr;
        SQLLEN capacidad = 0;
        if (const auto* t = std::get_if<QString>(&valor)) {
            escribirTexto(p, *t, QStringConverter::Utf8);
        } else if (const auto* n = std::get_if<Decimal>(&valor)) {
            escribirTexto(p, n->texto, QStringConverter::Latin1);
            tipoSql = SQL_DECIMAL;
        } else if (std::holds_alternative<qint64>(valor) || std::holds_alternative<int>(valor)) {
            p.valor.entero =
                std::holds_alternative<int>(valor) ? std::get<int>(valor) : std::get<qint64>(valor);
            tipoC = SQL_C_SBIGINT;
            tipoSql = SQL_BIGINT;
            dato = &p.valor.entero;
            p.indicador = 0;
        } else if (const auto* x = std::get_if<double>(&valor)) {
            p.valor.decimal = *x;
            tipoC = SQL_C_DOUBLE;
            tipoSql = SQL_DOUBLE;
            dato = &p.valor.decimal;
            p.indicador = 0;
        } else if (const auto* f = std::get_if<QDate>(&valor)) {
            p.valor.fecha = {};
            if (f->isValid())
                p.valor.fecha = {static_cast<SQLSMALLINT>(f->year()),
                                 static_cast<SQLUSMALLINT>(f->month()),
                                 static_cast<SQLUSMALLINT>(f->day())};
            tipoC = SQL_C_TYPE_DATE;
            tipoSql = SQL_TYPE_DATE;
            dato = &p.valor.fecha;
            p.indicador = 0;
        } else {
            // Null: whatever the parameter is bound as, the driver reads the indicator
            // first.
            p.indicador = SQL_NULL_DATA;
            if (p.tipoC != 0)
                return;
        }
        if (tipoC == SQL_C_CHAR && !p.bytes.empty()) {
            dato = p.bytes.data();
            capacidad = static_cast<SQLLEN>(p.bytes.size());
        }
        if (tipoC == p.tipoC && tipoSql == p.tipoSql && dato == p.dato && capacidad == p.capacidad)
            return;
        const SQLULEN tamano = tipoC == SQL_C_SBIGINT  ? 20
                               : tipoC == SQL_C_DOUBLE ? 15
                               : tipoC == SQL_C_TYPE_DATE
                                   ? 10
                                   : static_cast<SQLULEN>(std::max<SQLLEN>(capacidad, 1));
        h_.comprobar(SQLBindParameter(h_, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, tipoC,
                                      tipoSql, tamano, 0, dato, capacidad, &p.indicador),
                     "NO SE PUDO ASIGNAR UN VALOR A LA SENTENCIA");
        p.tipoC = tipoC;
        p.tipoSql = tipoSql;
        p.dato = dato;
        p.capacidad = capacidad;
    }

    Sentencia h_;
    // Sized when prepared and never again: the driver holds their addresses.
    std::vector<Parametro> parametros_;
    Lectura lectura_;
};

// The rows an executed statement without a result changed (or found, for an UPDATE
// with the found-rows option); the statement is closed for the next execution.
static qint64 filasAfectadas(SQLHSTMT st) {
    SQLLEN filas = 0;
    const SQLRETURN r = SQLRowCount(st, &filas);
    if (!SQL_SUCCEEDED(r)) {
        Fallo fallo = diagnostico(SQL_HANDLE_STMT, st,
                                  QStringLiteral("NO SE PUDO CONTAR LAS FILAS CAMBIADAS"));
        SQLFreeStmt(st, SQL_CLOSE);
        throw fallo;
    }
    SQLFreeStmt(st, SQL_CLOSE);
    return filas;
}

static Interceptor& interceptor() {
    static Interceptor actual;
    return actual;
}

// ---------------------------------------------------------------- Fallo

Fallo::Fallo(qint64 numero, QString descripcion, QString estado)
    : numero_(numero), descripcion_(std::move(descripcion)), estado_(std::move(estado)),
      utf8_(descripcion_.toUtf8()) {}

void Fallo::anotarSentencia(const QString& sentencia) {
    if (sentencia_.isEmpty())
        sentencia_ = sentencia;
}

void Fallo::anotarConexion(const Conexion* conexion) {
    if (conexion_ == nullptr)
        conexion_ = conexion;
}

void Fallo::anotarReapertura() {
    reabierta_ = true;
    descripcion_ = QStringLiteral("SE PERDIO LA CONEXION CON LA BASE DE DATOS (YA SE VOLVIO A "
                                  "CONECTAR; LO QUE SE ESTABA HACIENDO NO SE REPITIO): ") +
                   descripcion_;
    utf8_ = descripcion_.toUtf8();
}

void Fallo::anotarSinServidor() {
    descripcion_ = TextoSinServidor + QStringLiteral(": ") + descripcion_;
    utf8_ = descripcion_.toUtf8();
}

bool ConexionPerdida(const Fallo& fallo) {
    switch (fallo.numero()) {
    case 1047: // a cluster node not ready for queries
    case 1053: // server shutdown in progress
    case 1927: // connection killed
    case 2002: // cannot connect
    case 2003: // cannot connect to the host
    case 2006: // server gone away
    case 2013: // connection lost during a query
    case 2026: // TLS failed: on an open connection, the server went away under it
    case 2055: // connection lost, with the system's error
    case 5013: // read error on the connection
    case 5014: // write error on the connection
        return true;
    default:
        // The driver reports some failures of a dropped connection without a number.
        return fallo.estado().startsWith(u"08");
    }
}

// ---------------------------------------------------------------- Campo

QByteArrayView Campo::bytes() const {
    const auto& c = rs_->columnas_[static_cast<size_t>(columna_)];
    const auto fila = static_cast<size_t>(fila_);
    const quint32 inicio = fila == 0 ? 0 : c.fin[fila - 1];
    return QByteArrayView(c.datos.data() + inicio, c.fin[fila] - inicio);
}

bool Campo::esNulo() const {
    return rs_->columnas_[static_cast<size_t>(columna_)].nulo[static_cast<size_t>(fila_)] != 0;
}

QString Campo::bruto() const {
    return QString::fromUtf8(bytes());
}

TipoCampo Campo::tipo() const {
    return rs_->columnas_[static_cast<size_t>(columna_)].tipo;
}

QString Campo::nombre() const {
    return rs_->columnas_[static_cast<size_t>(columna_)].nombre;
}

double Campo::numero() const {
    if (esNulo())
        return 0;
    const QByteArrayView texto = bytes().trimmed();
    double valor = 0;
    const auto [fin, error] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    return error == std::errc() && fin == texto.data() + texto.size() ? valor : 0;
}

qint64 Campo::entero() const {
    return static_cast<qint64>(std::llround(numero()));
}

namespace {
// The parts of a date "YYYY-MM-DD" or date-time "YYYY-MM-DD HH:MM:SS" as the driver
// writes them; invalid parts when the text is not one.
int numeroEn(QByteArrayView t, qsizetype desde, qsizetype largo) {
    int v = 0;
    for (qsizetype i = desde; i < desde + largo; ++i) {
        if (t[i] < '0' || t[i] > '9')
            return -1;
        v = v * 10 + (t[i] - '0');
    }
    return v;
}
QDate fechaIso(QByteArrayView t) {
    if ((t.size() != 10 && t.size() != 19) || t[4] != '-' || t[7] != '-')
        return {};
    return QDate(numeroEn(t, 0, 4), numeroEn(t, 5, 2), numeroEn(t, 8, 2));
}
QTime horaIso(QByteArrayView t) {
    return t.size() == 19 ? QTime(numeroEn(t, 11, 2), numeroEn(t, 14, 2), numeroEn(t, 17, 2))
                          : QTime(0, 0);
}
} // namespace

QDateTime Campo::fechaHora() const {
    if (esNulo())
        return {};
    const QByteArrayView t = bytes();
    const QDate fecha = fechaIso(t);
    const QTime hora = horaIso(t);
    if (fecha.isValid() && hora.isValid())
        return QDateTime(fecha, hora, Qt::UTC);
    return LeerFecha(QString::fromLatin1(t)).value_or(QDateTime());
}

QString Campo::texto() const {
    if (esNulo())
        return {};
    switch (tipo()) {
    case TipoCampo::Decimal:
        return TextoNumero(numero());
    case TipoCampo::Fecha: {
        // The driver's "YYYY-MM-DD" read straight; anything else as fechaHora reads it.
        if (const QDate f = fechaIso(bytes()); f.isValid())
            return Formato(f, u"DD-MM-YYYY");
        const QDateTime f = fechaHora();
        return f.isValid() ? Formato(f.date(), u"DD-MM-YYYY") : bruto();
    }
    case TipoCampo::FechaHora: {
        const QDateTime f = fechaHora();
        if (!f.isValid())
            return bruto();
        const QString dia = Formato(f.date(), u"DD-MM-YYYY");
        return f.time() == QTime(0, 0) ? dia : dia + u' ' + f.time().toString(u"HH:mm:ss");
    }
    default:
        return bruto();
    }
}

// ---------------------------------------------------------------- RecordSet

void RecordSet::cerrar() {
    columnas_.clear();
    filas_ = 0;
    actual_ = 0;
    abierto_ = false;
}

void RecordSet::exigirAbierto() const {
    if (!abierto_)
        throw Fallo(3704, QStringLiteral("NO SE PERMITE LA OPERACION SI EL OBJETO ESTA CERRADO"));
}

void RecordSet::exigirFila() const {
    exigirAbierto();
    if (actual_ < 0 || actual_ >= filas_)
        throw Fallo(3021, QStringLiteral("BOF O EOF ES VERDADERO, O EL REGISTRO ACTUAL SE ELIMINO. "
                                         "LA OPERACION REQUIERE UN REGISTRO ACTUAL"));
}

qsizetype RecordSet::cantidad() const {
    exigirAbierto();
    return filas_;
}

int RecordSet::columnas() const {
    exigirAbierto();
    return static_cast<int>(columnas_.size());
}

QString RecordSet::nombreColumna(int columna) const {
    exigirAbierto();
    return columnas_.at(static_cast<size_t>(columna)).nombre;
}

TipoCampo RecordSet::tipoColumna(int columna) const {
    exigirAbierto();
    return columnas_.at(static_cast<size_t>(columna)).tipo;
}

int RecordSet::indiceColumna(const QString& nombre) const {
    for (size_t i = 0; i < columnas_.size(); ++i)
        if (columnas_[i].nombre.compare(nombre, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

bool RecordSet::bof() const {
    exigirAbierto();
    return filas_ == 0 || actual_ < 0;
}

bool RecordSet::eof() const {
    exigirAbierto();
    return filas_ == 0 || actual_ >= filas_;
}

void RecordSet::primero() {
    exigirAbierto();
    actual_ = 0;
}

void RecordSet::ultimo() {
    exigirAbierto();
    actual_ = filas_ == 0 ? 0 : filas_ - 1;
}

void RecordSet::siguiente() {
    exigirFila();
    ++actual_;
}

void RecordSet::anterior() {
    exigirFila();
    --actual_;
}

qsizetype RecordSet::posicion() const {
    exigirAbierto();
    return actual_;
}

Campo RecordSet::operator[](const QString& nombre) const {
    exigirFila();
    const int i = indiceColumna(nombre);
    if (i < 0)
        throw Fallo(3265, QStringLiteral("NO SE ENCONTRO EL CAMPO ") + nombre.toUpper() +
                              QStringLiteral(" EN EL RESULTADO DE LA CONSULTA"));
    return Campo(this, i, actual_);
}

Campo RecordSet::operator[](int columna) const {
    exigirFila();
    return campo(actual_, columna);
}

Campo RecordSet::campo(qsizetype fila, int columna) const {
    exigirAbierto();
    if (columna < 0 || columna >= static_cast<int>(columnas_.size()))
        throw Fallo(3265, QStringLiteral("NO EXISTE LA COLUMNA %1 EN EL RESULTADO DE LA CONSULTA")
                              .arg(columna + 1));
    if (fila < 0 || fila >= filas_)
        throw Fallo(
            3021,
            QStringLiteral("NO EXISTE LA FILA %1 EN EL RESULTADO DE LA CONSULTA").arg(fila + 1));
    return Campo(this, columna, fila);
}

// ---------------------------------------------------------------- Conexion

Conexion::Conexion(Reapertura reapertura) : reapertura_(reapertura) {}

Conexion::~Conexion() {
    cerrar();
}

void Conexion::abrir(const QString& cadena) {
    cerrar();
    SQLHDBC dbc = SQL_NULL_HDBC;
    verificar(SQLAllocHandle(SQL_HANDLE_DBC, ambiente(), &dbc), SQL_HANDLE_ENV, ambiente(),
              "NO SE PUDO CREAR LA CONEXION");
    SQLWCHAR salida[1024];
    SQLSMALLINT largo = 0;
    const SQLRETURN r =
        SQLDriverConnectW(dbc, nullptr, const_cast<SQLWCHAR*>(ancho(cadena)), SQL_NTS, salida,
                          static_cast<SQLSMALLINT>(std::size(salida)), &largo, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(r)) {
        Fallo fallo =
            diagnostico(SQL_HANDLE_DBC, dbc, QStringLiteral("NO SE PUDO ABRIR LA CONEXION"));
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        throw fallo;
    }
    dbc_ = dbc;
    cadena_ = cadena;
    enTransaccion_ = false;
}

void Conexion::reconectar() {
    const QString cadena = cadena_;
    try {
        abrir(cadena);
    } catch (...) {
        cadena_ = cadena;
        throw;
    }
}

void Conexion::cerrar() {
    cadena_.clear();
    if (dbc_ == nullptr)
        return;
    preparadas_.clear();
    for (void** h : {&sentenciaDirecta_, &sentenciaConsulta_}) {
        if (*h != nullptr) {
            SQLFreeHandle(SQL_HANDLE_STMT, *h);
            *h = nullptr;
        }
    }
    // A transaction still open ends with the connection: the server rolls it back.
    SQLDisconnect(dbc_);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    dbc_ = nullptr;
    enTransaccion_ = false;
}

void Conexion::exigirAbierta() const {
    if (dbc_ == nullptr)
        throw Fallo(3709, QStringLiteral("LA CONEXION NO ESTA ABIERTA"));
}

void EstablecerInterceptor(Interceptor nuevo) {
    interceptor() = std::move(nuevo);
}

namespace {
// A write to a connection the server had closed: the statement never reached it.
bool noLlego(const Fallo& fallo) {
    return fallo.numero() == 2006 || fallo.numero() == 5014;
}
const QString comenzar = QStringLiteral("START TRANSACTION");
} // namespace

template <typename Paso, typename Repetible>
auto Conexion::conReapertura(Paso&& paso, Repetible&& repetible) -> decltype(paso()) {
    const bool reabre = reapertura_ == Reapertura::UnaVez;
    try {
        // Left closed by a server that did not answer the last time.
        if (reabre && dbc_ == nullptr && !cadena_.isEmpty())
            reconectar();
        return paso();
    } catch (Fallo& fallo) {
        fallo.anotarConexion(this);
        if (!reabre || cadena_.isEmpty() || !ConexionPerdida(fallo))
            throw;
        const bool repetir = repetible(fallo);
        try {
            reconectar();
        } catch (const Fallo&) {
            // The server is still away: its first failure says it.
            fallo.anotarSinServidor();
            throw fallo;
        }
        if (!repetir) {
            fallo.anotarReapertura();
            throw;
        }
    }
    try {
        return paso();
    } catch (Fallo& fallo) {
        fallo.anotarConexion(this);
        throw;
    }
}

qint64 Conexion::ejecutar(const QString& sentencia) {
    const bool enTransaccion = enTransaccion_;
    return conReapertura(
        [&] {
            try {
                return ejecutarSinAnotar(sentencia);
            } catch (Fallo& fallo) {
                fallo.anotarSentencia(sentencia);
                throw;
            }
        },
        [&](const Fallo& fallo) { return !enTransaccion && noLlego(fallo); });
}

qint64 Conexion::ejecutarSinAnotar(const QString& sentencia) {
    exigirAbierta();
    if (interceptor())
        interceptor()(*this, sentencia);
    // One statement handle serves every statement without a result on this connection.
    if (sentenciaDirecta_ == nullptr)
        verificar(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &sentenciaDirecta_), SQL_HANDLE_DBC, dbc_,
                  "NO SE PUDO PREPARAR LA SENTENCIA");
    const SQLRETURN r = ejecutarTexto(sentenciaDirecta_, sentencia);
    if (!SQL_SUCCEEDED(r) && r != SQL_NO_DATA) {
        Fallo fallo = diagnostico(SQL_HANDLE_STMT, sentenciaDirecta_,
                                  QStringLiteral("NO SE PUDO EJECUTAR LA SENTENCIA"));
        SQLFreeStmt(sentenciaDirecta_, SQL_CLOSE);
        throw fallo;
    }
    return filasAfectadas(sentenciaDirecta_);
}

// Reads the rows of an executed query into a result set.
class LectorResultado {
public:
    LectorResultado(SQLHSTMT st, RecordSet& rs) : st_(st), rs_(rs) {}

    // The columns of the result: as the statement's reading kept them while they are as
    // many and of the same types (a prepared statement's columns stay the same, but for
    // one whose type follows a parameter's), else described by the driver and kept, any
    // buffers bound for the columns before released.  (Their description is the costliest
    // step of a small query: the driver converts every column's name anew.)  A value
    // wider than its kept buffer, or a null where there was none, still reads the result
    // again the next way.  The result set gets their names and types.
    const Descripcion& describirColumnas(Lectura& lectura) {
        SQLSMALLINT n = 0;
        comprobar(SQLNumResultCols(st_, &n));
        if (!lectura.descripcion || !mismasColumnas(*lectura.descripcion, n)) {
            soltar(st_, lectura.enlace);
            lectura.descripcion = describir(n);
        }
        const Descripcion& d = *lectura.descripcion;
        rs_.columnas_.resize(d.nombres.size());
        for (size_t i = 0; i < d.nombres.size(); ++i) {
            rs_.columnas_[i].nombre = d.nombres[i];
            rs_.columnas_[i].tipo = d.tipos[i];
        }
        return d;
    }

    // How a result is read: in blocks with dates and times as their parts, in blocks
    // all as text, or one value at a time in pieces as long as each value is.
    enum class Modo { Partes, Texto, ValorPorValor };

    // Blocks of rows into column-wise bound buffers, dates and times as their parts
    // in the mode Partes; the buffers bound for the last result are used again when they
    // are of the same mode and hold blocks as large.  Returns the mode to read the result
    // again with when this one could not hold it (the result set is then incomplete): a
    // date that did not come as its parts, a value that did not fit its buffer after all.
    std::optional<Modo> leerEnBloques(Modo modo, const Descripcion& d, Enlace& enlace) {
        const bool enPartes = modo == Modo::Partes;
        const size_t n = d.anchos.size();
        // The driver holds the whole result already and knows its row count: a small
        // result gets small buffers.
        SQLLEN total = -1;
        SQLRowCount(st_, &total);
        const SQLULEN filasPorBloque =
            total >= 0 && static_cast<SQLULEN>(total) < maximoFilasPorBloque
                ? std::max<SQLULEN>(1, total)
                : maximoFilasPorBloque;
        if (total > 0)
            for (auto& c : rs_.columnas_) {
                c.fin.reserve(static_cast<size_t>(total));
                c.nulo.reserve(static_cast<size_t>(total));
            }
        if (enlace.filas == 0 || enlace.enPartes != enPartes || enlace.filas < filasPorBloque)
            enlazar(d, enPartes, filasPorBloque, enlace);
        for (;;) {
            const SQLRETURN r = SQLFetch(st_);
            if (r == SQL_NO_DATA)
                return std::nullopt;
            comprobar(r);
            for (SQLULEN fila = 0; fila < enlace.leidas; ++fila) {
                for (size_t i = 0; i < n; ++i) {
                    const SQLLEN ind = enlace.indicadores[i][fila];
                    const SQLSMALLINT tipo = enlace.tipos[i];
                    const char* valor = enlace.datos[i].get() + fila * enlace.anchos[i];
                    if (tipo == SQL_C_TYPE_DATE) {
                        if (ind == SQL_NULL_DATA)
                            return Modo::Texto; // the zero date
                        agregarFecha(i, *reinterpret_cast<const SQL_DATE_STRUCT*>(valor));
                    } else if (ind == SQL_NULL_DATA)
                        agregar(i, nullptr, 0, true);
                    else if (tipo == SQL_C_INTERVAL_HOUR_TO_SECOND)
                        agregarHora(i, *reinterpret_cast<const SQL_INTERVAL_STRUCT*>(valor));
                    else if (ind == SQL_NO_TOTAL || static_cast<size_t>(ind) >= enlace.anchos[i])
                        return Modo::ValorPorValor; // wider than the driver announced
                    else
                        agregar(i, valor, largoTexto(valor, enlace.anchos[i]), false);
                }
                ++rs_.filas_;
            }
        }
    }

    // One row at a time, each value in pieces as long as it is (no buffer bound).
    void leerValorPorValor() {
        std::vector<char> trozo(16384);
        while (true) {
            const SQLRETURN r = SQLFetch(st_);
            if (r == SQL_NO_DATA)
                return;
            comprobar(r);
            for (size_t i = 0; i < rs_.columnas_.size(); ++i) {
                std::string valor;
                bool nulo = false;
                for (;;) {
                    SQLLEN ind = 0;
                    const SQLRETURN g =
                        SQLGetData(st_, static_cast<SQLUSMALLINT>(i + 1), SQL_C_CHAR, trozo.data(),
                                   static_cast<SQLLEN>(trozo.size()), &ind);
                    if (g == SQL_NO_DATA)
                        break;
                    comprobar(g);
                    if (ind == SQL_NULL_DATA) {
                        nulo = true;
                        break;
                    }
                    valor.append(trozo.data(), largoTexto(trozo.data(), trozo.size()));
                    if (g == SQL_SUCCESS)
                        break;
                }
                agregar(i, valor.data(), valor.size(), nulo);
            }
            ++rs_.filas_;
        }
    }

    // The result set, read whole, open on its first row.
    void abrir() {
        rs_.abierto_ = true;
        rs_.actual_ = 0;
    }

    // Releases the buffers bound to the handle, which then reads one row at a time again.
    static void soltar(SQLHSTMT st, Enlace& enlace) {
        if (enlace.filas == 0)
            return;
        SQLFreeStmt(st, SQL_UNBIND);
        SQLSetStmtAttr(st, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
        SQLSetStmtAttr(st, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
        enlace.filas = 0;
        enlace.datos.clear();
        enlace.indicadores.clear();
    }

private:
    void comprobar(SQLRETURN r) const {
        verificar(r, SQL_HANDLE_STMT, st_, "NO SE PUDO LEER EL RESULTADO DE LA CONSULTA");
    }

    bool mismasColumnas(const Descripcion& d, SQLSMALLINT n) const {
        if (d.tiposSql.size() != static_cast<size_t>(n))
            return false;
        for (SQLSMALLINT i = 1; i <= n; ++i) {
            SQLLEN tipo = 0;
            comprobar(SQLColAttributeW(st_, static_cast<SQLUSMALLINT>(i), SQL_DESC_CONCISE_TYPE,
                                       nullptr, 0, nullptr, &tipo));
            if (tipo != d.tiposSql[static_cast<size_t>(i - 1)])
                return false;
        }
        return true;
    }

    // Names, types and buffer widths of the result's n columns, and whether every
    // column fits a block buffer.
    Descripcion describir(SQLSMALLINT n) const {
        Descripcion d;
        for (SQLSMALLINT i = 1; i <= n; ++i) {
            SQLWCHAR nombre[256] = {};
            SQLSMALLINT largoNombre = 0, tipo = 0, digitos = 0, nulos = 0;
            SQLULEN tamano = 0;
            comprobar(SQLDescribeColW(st_, i, nombre, static_cast<SQLSMALLINT>(std::size(nombre)),
                                      &largoNombre, &tipo, &tamano, &digitos, &nulos));
            SQLLEN visible = 0;
            SQLColAttributeW(st_, i, SQL_DESC_DISPLAY_SIZE, nullptr, 0, nullptr, &visible);
            d.nombres.push_back(
                QString::fromUtf16(reinterpret_cast<const char16_t*>(nombre),
                                   std::min<qsizetype>(largoNombre, std::size(nombre) - 1)));
            SQLLEN conciso = 0;
            comprobar(SQLColAttributeW(st_, static_cast<SQLUSMALLINT>(i), SQL_DESC_CONCISE_TYPE,
                                       nullptr, 0, nullptr, &conciso));
            d.tiposSql.push_back(conciso);
            d.tipos.push_back(tipoDe(tipo));
            const SQLLEN caracteres = std::max<SQLLEN>(visible, static_cast<SQLLEN>(tamano)) + 2;
            d.anchos.push_back(static_cast<size_t>(caracteres * bytesPorCaracter));
            // Dates and times come as their parts where the parts hold every value:
            // the driver's own text for them costs a formatted print per value.  The
            // driver gives the zero date as null, so only a column that holds no nulls
            // reads its dates so; a time without fractions, of any sign and length,
            // comes whole as an interval (as a time of day it would be cut to a day).
            d.partes.push_back(tipo == SQL_TYPE_DATE && nulos == SQL_NO_NULLS ? SQL_C_TYPE_DATE
                               : tipo == SQL_TYPE_TIME && digitos == 0
                                   ? SQL_C_INTERVAL_HOUR_TO_SECOND
                                   : 0);
            d.enBloques = d.enBloques && caracteres > 2 && caracteres <= anchoMaximoEnBloque;
        }
        return d;
    }

    // Binds a buffer of `filas` rows to every column.
    void enlazar(const Descripcion& d, bool enPartes, SQLULEN filas, Enlace& enlace) const {
        const size_t n = d.anchos.size();
        enlace.enPartes = enPartes;
        enlace.tipos.assign(n, SQL_C_CHAR);
        enlace.anchos = d.anchos;
        for (size_t i = 0; i < n && enPartes; ++i)
            if (d.partes[i] != 0) {
                enlace.tipos[i] = d.partes[i];
                enlace.anchos[i] = d.partes[i] == SQL_C_TYPE_DATE ? sizeof(SQL_DATE_STRUCT)
                                                                  : sizeof(SQL_INTERVAL_STRUCT);
            }
        enlace.datos.resize(n);
        enlace.indicadores.assign(n, std::vector<SQLLEN>(filas));
        enlace.filas = filas;
        comprobar(SQLSetStmtAttr(st_, SQL_ATTR_ROW_BIND_TYPE, SQL_BIND_BY_COLUMN, 0));
        comprobar(
            SQLSetStmtAttr(st_, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(filas), 0));
        comprobar(SQLSetStmtAttr(st_, SQL_ATTR_ROWS_FETCHED_PTR, &enlace.leidas, 0));
        for (size_t i = 0; i < n; ++i) {
            enlace.datos[i].reset(
                new char[enlace.anchos[i] * filas]); // the driver writes before we read
            comprobar(SQLBindCol(st_, static_cast<SQLUSMALLINT>(i + 1), enlace.tipos[i],
                                 enlace.datos[i].get(), static_cast<SQLLEN>(enlace.anchos[i]),
                                 enlace.indicadores[i].data()));
        }
    }

    // A date as the driver writes it: "YYYY-MM-DD".
    void agregarFecha(size_t columna, const SQL_DATE_STRUCT& d) {
        char texto[10];
        digitos(texto, static_cast<unsigned>(d.year), 4);
        texto[4] = '-';
        digitos(texto + 5, d.month, 2);
        texto[7] = '-';
        digitos(texto + 8, d.day, 2);
        agregar(columna, texto, sizeof texto, false);
    }
    // A time as the driver writes it: "HH:MM:SS", "-HH:MM:SS", "838:59:59".
    void agregarHora(size_t columna, const SQL_INTERVAL_STRUCT& h) {
        const SQL_DAY_SECOND_STRUCT& t = h.intval.day_second;
        char texto[16];
        char* p = texto;
        if (h.interval_sign == SQL_TRUE)
            *p++ = '-';
        const int cifrasHora = t.hour >= 100 ? 3 : 2; // at most 838
        digitos(p, t.hour, cifrasHora);
        p += cifrasHora;
        *p++ = ':';
        digitos(p, t.minute, 2);
        p[2] = ':';
        digitos(p + 3, t.second, 2);
        p += 5;
        agregar(columna, texto, static_cast<size_t>(p - texto), false);
    }
    static void digitos(char* destino, unsigned valor, int cuantos) {
        for (int k = cuantos - 1; k >= 0; --k, valor /= 10)
            destino[k] = static_cast<char>('0' + valor % 10);
    }
    void agregar(size_t columna, const char* texto, size_t largo, bool nulo) {
        auto& c = rs_.columnas_[columna];
        if (!nulo)
            c.datos.insert(c.datos.end(), texto, texto + largo);
        c.fin.push_back(static_cast<quint32>(c.datos.size()));
        c.nulo.push_back(nulo ? 1 : 0);
    }

    SQLHSTMT st_;
    RecordSet& rs_;
};

RecordSet Conexion::consultar(const QString& sentencia) {
    const bool enTransaccion = enTransaccion_;
    return conReapertura(
        [&] {
            try {
                return consultarSinAnotar(sentencia);
            } catch (Fallo& fallo) {
                fallo.anotarSentencia(sentencia);
                throw;
            }
        },
        [&](const Fallo&) { return !enTransaccion; });
}

namespace {

// Executes a query on the statement handle and fetches every row.  With `guardar` (a
// prepared statement's handle) the reading's description and bound buffers stay for the
// next execution; else the handle is left as it was.
template <typename Ejecutar>
RecordSet leerResultado(SQLHSTMT st, Ejecutar&& ejecutarConsulta, Lectura& lectura, bool guardar) {
    const auto terminar = [&] {
        SQLFreeStmt(st, SQL_CLOSE);
        if (!guardar || lectura.enlace.bytes() > maximoEnlaceGuardado)
            LectorResultado::soltar(st, lectura.enlace);
    };
    // Blocks with dates and times as their parts, else all as text, else one value at a
    // time; a result that one way cannot hold is read again the next way.
    for (LectorResultado::Modo modo = LectorResultado::Modo::Partes;;) {
        try {
            ejecutarConsulta();
            RecordSet rs;
            LectorResultado lector(st, rs);
            const Descripcion& d = lector.describirColumnas(lectura);
            if (!d.enBloques)
                modo = LectorResultado::Modo::ValorPorValor;
            if (modo == LectorResultado::Modo::ValorPorValor) {
                LectorResultado::soltar(st, lectura.enlace);
                lector.leerValorPorValor();
            } else if (const auto otro = lector.leerEnBloques(modo, d, lectura.enlace)) {
                SQLFreeStmt(st, SQL_CLOSE);
                LectorResultado::soltar(st, lectura.enlace);
                modo = *otro;
                continue;
            }
            terminar();
            lector.abrir();
            return rs;
        } catch (...) {
            SQLFreeStmt(st, SQL_CLOSE);
            LectorResultado::soltar(st, lectura.enlace);
            lectura.descripcion.reset();
            throw;
        }
    }
}

} // namespace

RecordSet Conexion::consultarSinAnotar(const QString& sentencia) {
    exigirAbierta();
    if (interceptor())
        interceptor()(*this, sentencia);
    // One statement handle serves every query on this connection, put back to its
    // defaults after each one.
    if (sentenciaConsulta_ == nullptr)
        verificar(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &sentenciaConsulta_), SQL_HANDLE_DBC, dbc_,
                  "NO SE PUDO PREPARAR LA CONSULTA");
    const SQLHSTMT st = sentenciaConsulta_;
    Lectura lectura;
    return leerResultado(
        st,
        [&] {
            verificar(ejecutarTexto(st, sentencia), SQL_HANDLE_STMT, st,
                      "NO SE PUDO EJECUTAR LA CONSULTA");
        },
        lectura, false);
}

Preparada& Conexion::ejecutarPreparada(const QString& sentencia, const Valores& valores) {
    exigirAbierta();
    if (interceptor())
        interceptor()(*this, SentenciaConValores(sentencia, valores));
    auto [lugar, nueva] = preparadas_.try_emplace(sentencia);
    Preparacion& preparacion = lugar->second;
    preparacion.uso = ++usos_;
    try {
        if (nueva) {
            // The least recently used makes room, closed on the server.
            if (preparadas_.size() > maximoPreparadas)
                preparadas_.erase(std::min_element(
                    preparadas_.begin(), preparadas_.end(),
                    [](const auto& a, const auto& b) { return a.second.uso < b.second.uso; }));
            preparacion.sentencia = prepararEnServidor(sentencia);
        }
        preparacion.sentencia->ejecutar(valores);
        return *preparacion.sentencia;
    } catch (...) {
        preparadas_.erase(sentencia);
        throw;
    }
}

std::unique_ptr<Preparada> Conexion::prepararEnServidor(const QString& sentencia) {
    try {
        return std::make_unique<Preparada>(dbc_, sentencia);
    } catch (const Fallo& fallo) {
        // The server's limit for all its connections reached: this connection gives back
        // all it holds and tries once more.
        constexpr qint64 demasiadasPreparadas = 1461;
        if (fallo.numero() != demasiadasPreparadas)
            throw;
        std::erase_if(preparadas_, [&](const auto& p) { return p.first != sentencia; });
        return std::make_unique<Preparada>(dbc_, sentencia);
    }
}

qint64 Conexion::ejecutar(const QString& sentencia, const Valores& valores) {
    const bool enTransaccion = enTransaccion_;
    return conReapertura(
        [&] {
            try {
                return filasAfectadas(ejecutarPreparada(sentencia, valores).handle());
            } catch (Fallo& fallo) {
                fallo.anotarSentencia(SentenciaConValores(sentencia, valores));
                throw;
            }
        },
        [&](const Fallo& fallo) {
            return !enTransaccion && (sentencia == comenzar || noLlego(fallo));
        });
}

RecordSet Conexion::consultar(const QString& sentencia, const Valores& valores) {
    const bool enTransaccion = enTransaccion_;
    return conReapertura(
        [&] {
            try {
                // Executed once here, and again only when the result is read a second way.
                Preparada* preparada = &ejecutarPreparada(sentencia, valores);
                bool ejecutada = true;
                try {
                    return leerResultado(
                        preparada->handle(),
                        [&] {
                            if (!ejecutada)
                                preparada->ejecutar(valores);
                            ejecutada = false;
                        },
                        preparada->lectura(), true);
                } catch (...) {
                    preparadas_.erase(sentencia);
                    throw;
                }
            } catch (Fallo& fallo) {
                fallo.anotarSentencia(SentenciaConValores(sentencia, valores));
                throw;
            }
        },
        [&](const Fallo&) { return !enTransaccion; });
}

// A transaction is begun, committed and rolled back by statements of its own, prepared
// like any other: one round trip each.  The driver's commit mode is never switched
// (that would cost one round trip more on each side of every transaction), so between
// transactions every statement commits by itself, as the server does on its own.
void Conexion::comenzarTransaccion() {
    if (enTransaccion_) {
        Fallo fallo(-1, QStringLiteral("YA HAY UNA TRANSACCION EN CURSO EN ESTA CONEXION"));
        fallo.anotarSentencia(comenzar);
        fallo.anotarConexion(this);
        throw fallo;
    }
    ejecutar(comenzar, Valores{});
    enTransaccion_ = true;
}

void Conexion::confirmar() {
    ejecutar(QStringLiteral("COMMIT"), Valores{});
    enTransaccion_ = false;
}

void Conexion::deshacer() {
    enTransaccion_ = false;
    ejecutar(QStringLiteral("ROLLBACK"), Valores{});
}

// ---------------------------------------------------------------- Transaccion

Transaccion::Transaccion(Conexion& conexion) : conexion_(conexion) {
    conexion_.comenzarTransaccion();
}

Transaccion::~Transaccion() {
    if (!activa_)
        return;
    try {
        conexion_.deshacer();
    } catch (const Fallo&) {
        // The connection is gone; the server has rolled the work back by itself.
    }
}

void Transaccion::confirmar() {
    conexion_.confirmar();
    activa_ = false;
}
