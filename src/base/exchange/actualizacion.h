#pragma once
// The refresh of the workstation's master data, read from what its script
// (Extras/BackUP/Actualiza.bat) writes as it runs: a line "PASO n DE m: ..." as it
// enters each step, every line it logs, and its exit status.
#include <QString>
#include <optional>

// Where the script is, under the program's folder.
[[nodiscard]] QString ArchivoActualizacion();

struct PasoActualizacion {
    int numero = 0; // from 1
    int pasos = 0;  // of how many
    QString texto;  // what the step does
};

// The step a line of the script announces; nothing for any other line.
[[nodiscard]] std::optional<PasoActualizacion> LeerPaso(const QString& linea);

struct ResultadoActualizacion {
    bool actualizado = false;
    QString texto; // said to the salesperson
};

// How the refresh ended, in plain words, from the way the script ended (on its own
// with that status, or stopped from outside) and the last line it wrote.
[[nodiscard]] ResultadoActualizacion LeerResultado(bool terminoSolo, int estado,
                                                   const QString& ultimaLinea);
