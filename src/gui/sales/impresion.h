#pragma once
// The printed copy of a sales note: its page layout, drawn on any paint device (a
// printer through CUPS, or a PDF file), through Qt Print Support.
#include "sales/notaimpresa.h"

#include <QString>
#include <vector>

class QPagedPaintDevice;

// Draws the notes on the device, each from a new page: the heading (the system's title,
// "NOTA DE VENTA N°" and the number, workstation, date and time, salesperson), the
// customer, the lines over as many pages as they need with the heading and the column
// titles repeated, then the total, the delivery day and the observation; "Página N de
// M" at the foot of each of a note's pages; a sent note says so, an annulled one has
// "NULA" across every page.  A description or an observation too long for its place is
// wrapped, a word too long for its column broken.  False when the device cannot be
// painted on (its reason is the device's own).
bool DibujarNotas(QPagedPaintDevice& dispositivo, const std::vector<NotaImpresa>& notas);
// The page every copy is drawn on: Letter, upright, margins of 15 mm.
void PrepararPagina(QPagedPaintDevice& dispositivo);

// Writes the notes to a PDF file through the same layout, whole or not at all; "" when
// written, else why not (a full disk is said as such), in Spanish.
[[nodiscard]] QString ImprimirNotasEnPdf(const std::vector<NotaImpresa>& notas,
                                         const QString& archivo);

// What a print did, for the salesperson.
struct ResultadoImpresion {
    bool impreso = false;
    QString mensaje; // why not; or, for PDF files, where they are
    bool faltaImpresora = false; // the system has no printer at all: one must be chosen
};

// Prints the notes (by number, in that order) at once, with the workstation's options:
// to its printer with its number of copies (the system's default printer until one is
// chosen), or with "PDF" to "NOTA DE VENTA <number>.pdf" in the user's documents
// folder.  A printer that is not there, stopped or refusing prints, a print CUPS did
// not take, a system without any printer, a note that is not there or a file that
// cannot be written (a full disk) is said, and nothing is reported printed that was
// not.  A refused query passes its Fallo.
ResultadoImpresion ImprimirNotas(const std::vector<qint64>& numeros);
