/*
 * Answers two things the print path leaves open: the current state of a named CUPS queue, and why
 * CUPS refused this thread's last request. LeerEstadoCola looks the destination up and reads its
 * state options. Only for a stopped queue does it make a second IPP request, through
 * mensajeDeLaCola, for the queue's own message.
 */
#include "platform/colas.h"

#include <cups/cups.h>

namespace {

// The queue's own message ("paper jam", say), asked of the service at its address.
QString mensajeDeLaCola(const char* uri) {
    // A destination without a "printer-uri-supported" option gives no address, so no message is
    // asked for and the reason stays empty.
    if (uri == nullptr)
        return {};
    ipp_t* pedido = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-state-message");
    ipp_t* respuesta = cupsDoRequest(CUPS_HTTP_DEFAULT, pedido, "/"); // frees the request
    QString mensaje;
    if (ipp_attribute_t* a = ippFindAttribute(respuesta, "printer-state-message", IPP_TAG_TEXT))
        mensaje = QString::fromUtf8(ippGetString(a, 0, nullptr)).trimmed();
    ippDelete(respuesta);
    return mensaje;
}

} // namespace

EstadoCola LeerEstadoCola(const QString& nombre) {
    // The destinations as CUPS lists them, printers it found on the network included.
    const QByteArray cola = nombre.section(u'/', 0, 0).toUtf8();
    // Only the part before the first '/' names the queue, so "Oficina/borrador" asks for
    // "Oficina".
    cups_dest_t* destino = cupsGetNamedDest(CUPS_HTTP_DEFAULT, cola.constData(), nullptr);
    // An unknown queue returns the default EstadoCola, with existe and every other flag false and
    // no reason.
    if (destino == nullptr)
        return {};
    const auto opcion = [&](const char* nombreOpcion) {
        return cupsGetOption(nombreOpcion, destino->num_options, destino->options);
    };
    EstadoCola estado;
    estado.existe = true;
    const char* fase = opcion("printer-state");
    estado.detenida = fase != nullptr && atoi(fase) == IPP_PSTATE_STOPPED;
    const char* acepta = opcion("printer-is-accepting-jobs");
    // A destination that does not report the option is taken as accepting; only the literal
    // "false" means refusal.
    estado.aceptaTrabajos = acepta == nullptr || qstrcmp(acepta, "false") != 0;
    if (estado.detenida)
        estado.motivo = mensajeDeLaCola(opcion("printer-uri-supported"));
    cupsFreeDests(1, destino);
    return estado;
}

QString RechazoDeCups() {
    // Status codes below IPP_STATUS_ERROR_BAD_REQUEST are successes or informational, so they give
    // the empty text.
    if (cupsLastError() < IPP_STATUS_ERROR_BAD_REQUEST)
        return {};
    return QString::fromUtf8(cupsLastErrorString());
}
