#pragma once
// The workstation's printing options, kept in its database (sys_parametros): parameter
// 400 the printer (a CUPS destination's name, "PDF" for files in the user's documents
// folder, empty for the system's default printer) and 401 the number of copies (on a
// printer; a PDF file is written once).
#include <QString>

inline const QString ImpresoraPdf = QStringLiteral("PDF");

struct OpcionesImpresion {
    QString impresora;
    int copias = 1; // 1 to 9
};

// The options as kept; the defaults (the system's default printer, one copy) for what
// was never chosen.  A refused query passes its Fallo.
[[nodiscard]] OpcionesImpresion LeerOpcionesImpresion();
// Keeps them for the workstation, copies brought within 1 to 9.
void GuardarOpcionesImpresion(const OpcionesImpresion& opciones);
