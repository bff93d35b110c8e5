#pragma once
// The version of a database's schema (sys_esquema: one row per change it has had) and
// whether the program can work on it.
#include <QString>

class Conexion;

// The highest change recorded; 1 for a database of the first schema, which has no
// record (or whose account may not read it); 0 for a database without tables.  A
// refused query passes its Fallo.
[[nodiscard]] int VersionEsquema(Conexion& conexion);

// Why the program cannot work on the workstation's database of that version: older
// (the command that brings it up) or newer than it knows.  Empty when it can.
[[nodiscard]] QString ProblemaEsquemaLocal(int version);
// Why the send cannot go to a warehouse of that version (older than it needs).
[[nodiscard]] QString ProblemaEsquemaCentral(int version);
