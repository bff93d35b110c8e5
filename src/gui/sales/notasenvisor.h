#pragma once
// The sales notes in the table viewer: "Nuevo" and "Ver Ficha" open the sales-note
// editor, "Eliminar" annuls the ticked notes.

// Hands the viewer what it does with the records of nve_nota_venta.  Called once at
// start-up, before any viewer opens.
void RegistrarNotasEnVisor();
