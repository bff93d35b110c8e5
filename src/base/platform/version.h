#pragma once
// The program's version, defined once in the build (project version in CMakeLists.txt).
#include <QString>

inline constexpr int VersionMayor = CORVELLA_VERSION_MAJOR;
inline constexpr int VersionMenor = CORVELLA_VERSION_MINOR;
inline constexpr int VersionRevision = CORVELLA_VERSION_REVISION;
// The schema's version each database must have (the number of its latest change in
// db/migraciones, counted by the build).
inline constexpr int EsquemaLocal = CORVELLA_ESQUEMA_LOCAL;
inline constexpr int EsquemaCentral = CORVELLA_ESQUEMA_CENTRAL;

// "1.0.18": plain numbers, as the screens show it.
inline QString VersionVisible() {
    return QStringLiteral("%1.%2.%3").arg(VersionMayor).arg(VersionMenor).arg(VersionRevision);
}

// "001000018": each number padded to three digits (keeping the last three), as
// recorded in parameter 100 and compared as text.
inline QString VersionPrograma() {
    auto tres = [](int n) { return QStringLiteral("000%1").arg(n).right(3); };
    return tres(VersionMayor) + tres(VersionMenor) + tres(VersionRevision);
}
