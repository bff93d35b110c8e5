/*
 * Sorts a central failure into the class that decides whether, and how often, a part of the send
 * is repeated. It also picks the randomised, growing pause before each repetition and builds the
 * progress text for it.
 */
#include "exchange/reintentos.h"

#include "data/odbc.h"

#include <algorithm>

ClaseFallo ClasificarFallo(const Fallo& fallo) {
    switch (fallo.numero()) {
    case 1205: // lock wait timeout
    case 1213: // deadlock, or a certification conflict on a cluster
        return ClaseFallo::Conflicto;
    default:
        break;
    }
    // The server's own words (its messages are in English unless set otherwise).
    if (fallo.numero() == 1064 && fallo.descripcion().contains(u"has an error in its body"))
        return ClaseFallo::TablaIlegible;
    if (fallo.estado() == u"40001")
        return ClaseFallo::Conflicto;
    if (ConexionPerdida(fallo))
        return ClaseFallo::ConexionPerdida;
    return ClaseFallo::Definitivo;
}

std::chrono::milliseconds PausaReintento(int intento, const PoliticaReintentos& politica,
                                         std::mt19937& azar) {
    // The bound doubles once per try after the second, up to the maximum. With the defaults, try 2
    // waits 25–50 ms, try 4 waits 100–200 ms, and from try 7 on the bound is capped at 1000 ms,
    // giving 500–1000 ms.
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
