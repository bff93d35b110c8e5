/*
 * Records each call in the public lists. Yes/No messages and input boxes take their answers from
 * queues the test fills, and reiniciar clears all of it between tests.
 */
#include "entornoguion.h"

Respuesta EntornoGuion::mensaje(const QString& titulo, const QString& texto, Icono icono,
                                Botones botones) {
    mensajes.append({titulo, texto, icono, botones});
    // An empty queue answers Si; boxes with other buttons always get Aceptar.
    if (botones == Botones::SiNo)
        return respuestas.isEmpty() ? Respuesta::Si : respuestas.takeFirst();
    return Respuesta::Aceptar;
}

std::optional<QString> EntornoGuion::entrada(const QString&, const QString&,
                                             const QString& porDefecto) {
    // A queued empty optional comes back as given.
    return entradas.isEmpty() ? std::optional<QString>(porDefecto) : entradas.takeFirst();
}

void EntornoGuion::terminar(int codigo) {
    terminaciones.append(codigo);
}

bool EntornoGuion::iniciarPrograma(const QString& ruta) {
    if (!iniciarFunciona)
        return false;
    programasIniciados.append(ruta);
    return true;
}

bool EntornoGuion::abrirDocumento(const QString& ruta) {
    if (!abrirFunciona)
        return false;
    documentosAbiertos.append(ruta);
    return true;
}

// ahora_, documentos and host are left as they were set.
void EntornoGuion::reiniciar() {
    mensajes.clear();
    respuestas.clear();
    entradas.clear();
    programasIniciados.clear();
    iniciarFunciona = true;
    documentosAbiertos.clear();
    abrirFunciona = true;
    terminaciones.clear();
    pitidos = 0;
}
