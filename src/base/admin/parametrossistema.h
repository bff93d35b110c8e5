#pragma once
// The workstation's system parameters (sys_parametros) as the administration shows
// and changes them: each with its meaning, checked before it is kept.
#include <QString>
#include <vector>

struct ParametroSistema {
    int id = 0;
    QString valor;
    QString descripcion; // the row's own par_descripcion
    QString significado; // what the program uses it for; empty for one it does not know
};

// Every parameter of the table, by number.  A refused query passes its Fallo.
[[nodiscard]] std::vector<ParametroSistema> LeerParametrosSistema();
// What the program uses parameter `id` for; empty when it does not use it.
[[nodiscard]] QString SignificadoParametro(int id);
// Why `valor` cannot be kept in parameter `id` ("" when it can).  Checks what can be
// told from the value itself: the title, the list of addresses, files that hold a
// certificate or key of the right kind, the workstation's number.
[[nodiscard]] QString ProblemaParametro(int id, const QString& valor);
// Keeps the value (checked again, and for 300 refused while this workstation has
// notes), records the change and reads the parameters again.  Returns the reason
// it was refused, empty when it was kept.
[[nodiscard]] QString GrabarParametro(int id, const QString& valor);
