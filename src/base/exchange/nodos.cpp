/*
 * Orders the central nodes a workstation tries, builds the connection string with its timeouts and
 * TLS options, and opens ConexionServidor on the first node that answers. NodosCentrales fills
 * EnlaceCentral.nodos. ConectarCentral walks that list from a start position and registers the
 * central data source with each address before opening it, because the string is built once and
 * names the source rather than an address. MotivoNodo turns each failure into a Spanish reason,
 * and CuentaRechazada marks the failures that stop the walk at once.
 */
#include "exchange/nodos.h"

#include "data/acceso.h"
#include "data/origenes.h"
#include "data/parametros.h"
#include "exchange/reintentos.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <optional>

// Entries are split on commas, trimmed and the empty ones dropped, and the list is then rotated to
// start at the workstation's position. For example, "a, b,,c" for workstation 4 gives a, b, c; the
// start is 4 mod 3 = 1, so the order is b, c, a.
QStringList NodosCentrales(const QString& parametro, qint64 estacion) {
    QStringList nodos;
    for (const QString& parte : parametro.split(u','))
        if (const QString direccion = parte.trimmed(); !direccion.isEmpty())
            nodos << direccion;
    // An empty list still yields one position, an empty address, so ConectarCentral has something
    // to register and MotivoNodo shows it as "(SIN DIRECCION)".
    if (nodos.isEmpty())
        return {QString()};
    const qint64 cuantos = nodos.size();
    // The second modulo keeps a negative number in range: workstation -1 with 3 nodes gives (-1 +
    // 3) % 3 = 2.
    const auto inicio = static_cast<qsizetype>(((estacion % cuantos) + cuantos) % cuantos);
    return nodos.mid(inicio) + nodos.first(inicio);
}

namespace {

// The files the TLS parameters name that are not there, with the parameter of each.
QStringList certificadosAusentes() {
    QStringList ausentes;
    const std::pair<int, const QString*> archivos[] = {
        {201, &CertificadoAutoridad}, {202, &CertificadoCliente}, {203, &ClaveCliente}};
    for (const auto& [parametro, ruta] : archivos)
        if (!ruta->isEmpty() && !QFileInfo(*ruta).isFile())
            ausentes << QStringLiteral("NO SE ENCUENTRA EL ARCHIVO DEL PARAMETRO %1: %2")
                            .arg(parametro)
                            .arg(*ruta);
    return ausentes;
}

} // namespace

QString CadenaConexionCentral() {
    const CuentaBase cuenta = CuentaDeBodega();
    QString cadena = CadenaConexion(OrigenCentral, cuenta.usuario, cuenta.clave) +
                     QStringLiteral(";CONN_TIMEOUT=5;READ_TIMEOUT=60;WRITE_TIMEOUT=60");
    // The client certificate and key are added only inside this branch, so without the authority
    // parameter they have no effect.
    if (!CertificadoAutoridad.isEmpty()) {
        cadena += QStringLiteral(";SSLCA=") + EntreLlaves(CertificadoAutoridad) +
                  QStringLiteral(";SSLVERIFY=1;FORCETLS=1");
        if (!CertificadoCliente.isEmpty())
            cadena += QStringLiteral(";SSLCERT=") + EntreLlaves(CertificadoCliente);
        if (!ClaveCliente.isEmpty())
            cadena += QStringLiteral(";SSLKEY=") + EntreLlaves(ClaveCliente);
    }
    return cadena;
}

bool CuentaRechazada(const Fallo& fallo) {
    return fallo.numero() == 1045 || fallo.numero() == 4151;
}

QString MotivoNodo(const QString& direccion, const Fallo& fallo, bool conDetalle) {
    const QString texto = fallo.descripcion();
    const auto dice = [&](const char* parte) {
        return texto.contains(QLatin1String(parte), Qt::CaseInsensitive);
    };
    QString motivo;
    // The reason is read from the driver's text, without regard to case. TLS wording is checked
    // before the account and lost-connection cases, and within it "does not support" is checked
    // before certificate failures.
    if (dice("TLS/SSL") || dice("SSL connection error")) {
        if (dice("does not support"))
            motivo = QStringLiteral("EL SERVIDOR %1 NO ACEPTA CONEXIONES CIFRADAS");
        else if (dice("certificate") || dice("verif"))
            motivo = QStringLiteral("EL CERTIFICADO DEL SERVIDOR %1 NO ES VALIDO");
        else
            motivo = QStringLiteral("NO SE PUDO CIFRAR LA CONEXION CON EL SERVIDOR %1");
    } else if (CuentaRechazada(fallo)) {
        // A server that takes encrypted connections only refuses the account the same way.
        motivo = MensajeNoAutorizada + QStringLiteral(": EL SERVIDOR %1 RECHAZO SU CUENTA") +
                 (CertificadoAutoridad.isEmpty()
                      ? QStringLiteral(" (SI BODEGA EXIGE CONEXIONES CIFRADAS, FALTA EL "
                                       "PARAMETRO 201)")
                      : QString());
    } else if (ClasificarFallo(fallo) == ClaseFallo::ConexionPerdida) {
        motivo = QStringLiteral("EL SERVIDOR %1 NO RESPONDE");
    } else {
        motivo = QStringLiteral("NO SE PUDO CONECTAR CON EL SERVIDOR %1");
    }
    motivo = motivo.arg(direccion.isEmpty() ? QStringLiteral("(SIN DIRECCION)") : direccion);
    if (!conDetalle)
        return motivo;
    // The driver's words without its prefixes ("[ma-3.1.15][10.11.19-MariaDB]").
    QString detalle = texto;
    // Only the leading run of bracketed groups is stripped: "[x][y] Access denied" becomes "Access
    // denied" after trimming.
    static const QRegularExpression prefijos(QStringLiteral("^(\\[[^\\]]*\\])+"));
    detalle.remove(prefijos);
    return motivo + QStringLiteral(" (") + detalle.trimmed() + u')';
}

void ConectarCentral(EnlaceCentral& enlace, int desde) {
    const auto cuantos = static_cast<int>(enlace.nodos.size());
    if (cuantos == 0)
        throw Fallo(-1, QStringLiteral("NO HAY DIRECCION DEL SERVIDOR CENTRAL"));
    // Missing files end the call before any node is tried, one line per file, instead of appearing
    // as every node's failure.
    if (const QStringList ausentes = certificadosAusentes(); !ausentes.isEmpty())
        throw Fallo(-1, ausentes.join(u'\r'));
    const QString cadena = CadenaConexionCentral();
    std::optional<Fallo> ultimo;
    QStringList motivos, avisos;
    for (int i = 0; i < cuantos; ++i) {
        // Goes round the list once from desde: desde 2 with three nodes tries 2, 0, 1, and a
        // negative desde wraps the same way.
        const int posicion = ((desde + i) % cuantos + cuantos) % cuantos;
        if (!RegistrarOrigenCentral(enlace.nodos[posicion]))
            throw Fallo(FalloSinOrigen, MensajeSinOrigen);
        try {
            ConexionServidor.abrir(cadena);
            enlace.actual = posicion;
            return;
        } catch (const Fallo& fallo) {
            // Every node knows the same accounts: one that refuses this one, all do.
            if (CuentaRechazada(fallo)) {
                Fallo rechazo(fallo.numero(), MotivoNodo(enlace.nodos[posicion], fallo),
                              fallo.estado());
                rechazo.anotarAviso(MotivoNodo(enlace.nodos[posicion], fallo, false));
                throw rechazo;
            }
            ultimo = fallo;
            motivos << MotivoNodo(enlace.nodos[posicion], fallo);
            avisos << MotivoNodo(enlace.nodos[posicion], fallo, false);
        }
    }
    // ultimo is always set here: cuantos is above zero, and each pass either returned, threw or
    // recorded its failure.
    Fallo ninguno(ultimo->numero(), motivos.join(u'\r'), ultimo->estado());
    ninguno.anotarAviso(avisos.join(u'\r'));
    throw ninguno;
}
