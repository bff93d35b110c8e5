#pragma once
// What the logged-in user's profile allows.  Every option and action a company may
// restrict has a code in sys_menus; a profile (sys_perfiles) allows the options that
// sys_accesos lists for it.  The login loads them; each restricted action asks
// Permite() where it runs, and a refusal is said with NoPermite().
#include <QString>
#include <optional>
#include <set>
#include <vector>

class Conexion;

enum class Opcion {
    NotasVenta,         // the list of notes and the editor
    EnvioDatos,         // sending to the warehouse
    RecepcionDatos,     // the refresh from the warehouse
    Salir,              // leaving from the main menu
    Administracion,     // users, salespeople, profiles, parameters, the record of changes
    AnularNota,         // annulling a note never sent
    AnularNotaEnviada,  // annulling a note the warehouse already has
    Exportar,           // any list to a spreadsheet
    Imprimir,           // printing notes
    OpcionesImpresion,  // the workstation's printer and copies
    DescuentoSinLimite, // discounts beyond the product's and customer's limits
    Clientes,           // creating and changing customers
};

// The option's code in sys_menus.
[[nodiscard]] QString CodigoOpcion(Opcion opcion);

// The options the logged-in user's profile allows, and that profile.
struct AccesosSesion {
    int perfil = 0;
    std::set<QString> codigos;
};
inline AccesosSesion AccesosActuales; // nothing allowed before a login

// Reads what profile `perfil` allows.  A refused query passes its Fallo.
[[nodiscard]] AccesosSesion LeerAccesos(Conexion& conexion, int perfil);
[[nodiscard]] bool Permite(Opcion opcion);
// Whether the logged-in user may do it as the database says now (the user still active,
// the profile the row names now allowing it), inside the caller's transaction, the rows
// it read locked until it ends: what an administration action checks before it writes.
[[nodiscard]] bool PermiteAhora(Conexion& conexion, Opcion opcion);
// "SU PERFIL NO PERMITE ANULAR NOTAS ENVIADAS": the option's name as sys_menus has it.
[[nodiscard]] QString NoPermite(Opcion opcion);

// The profiles and the options, for the administration's grid.
struct OpcionMenu {
    QString codigo, nombre;
};
struct Perfil {
    int id = 0;
    QString nombre;
    std::set<QString> codigos;
};
[[nodiscard]] std::vector<OpcionMenu> LeerOpciones(Conexion& conexion);
// The name of profile `perfil`; nothing when there is no such profile.
[[nodiscard]] std::optional<QString> NombrePerfil(Conexion& conexion, int perfil);
[[nodiscard]] std::vector<Perfil> LeerPerfiles(Conexion& conexion);

// Keeps the accesses of every profile given (those not given stay as they are) and
// records each access added or taken in the record of changes.  Refused, with the
// reason and nothing changed, when the user may not administer, or when no active
// user would be left who may.  Returns the reason; empty when it was kept.
[[nodiscard]] QString GrabarAccesos(const std::vector<Perfil>& perfiles);
// Creates a profile that allows nothing yet; the reason when refused (an empty or
// repeated name), else empty.  `id` receives its number.
[[nodiscard]] QString CrearPerfil(const QString& nombre, int& id);

// Active users whose profile allows the administration, inside the caller's
// transaction (locking what it read).
[[nodiscard]] int AdministradoresActivos(Conexion& conexion);
