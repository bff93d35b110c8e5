#include "exchange/reintentos.h"

#include "data/odbc.h"

#include <algorithm>

ClaseFallo ClasificarFallo(const Fallo& fallo) {
    switch (fallo.numero()) {
    case 1205: // lock wait timeout
    case 1213: // deadlock, or a certification conflict on a cluster
        return ClaseFallo::Conflicto;
    case 1047: // a cluster node not ready for queries
    case 1053: // server shutdown in progress
    case 1927: // connection killed
    case 2002: // cannot connect
    case 2003: // cannot connect to the host
    case 2006: // server gone away
    case 2013: // connection lost during a query
    case 2026: // TLS failed: on an open connection, the node went away under it
    case 2055: // connection lost, with the system's error
    case 5013: // read error on the connection
    case 5014: // write error on the connection
        return ClaseFallo::ConexionPerdida;
    default:
        break;
    }
    if (fallo.estado() == u"40001")
        return ClaseFallo::Conflicto;
    // The driver reports some failures of a dropped connection without a number.
    if (fallo.estado().startsWith(u"08"))
        return ClaseFallo::ConexionPerdida;
    return ClaseFallo::Definitivo;
}

std::chrono::milliseconds PausaReintento(int intento, const PoliticaReintentos& politica,
                                         std::mt19937& azar) {
    auto tope = politica.pausaInicial;
    for (int i = 2; i < intento && tope < politica.pausaMaxima; ++i)
        tope *= 2;
    tope = std::min(tope, politica.pausaMaxima);
    std::uniform_int_distribution<long long> reparto(tope.count() / 2, tope.count());
    return std::chrono::milliseconds(reparto(azar));
}

QString TextoReintento(const QString& que, int intento, int intentos) {
    return QStringLiteral("REINTENTANDO %1 (%2 DE %3)...").arg(que).arg(intento).arg(intentos);
}
