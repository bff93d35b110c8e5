#pragma once
// The program's version, defined once in the build (project version in CMakeLists.txt).
inline constexpr int VersionMayor = CORVELLA_VERSION_MAJOR;
inline constexpr int VersionMenor = CORVELLA_VERSION_MINOR;
inline constexpr int VersionRevision = CORVELLA_VERSION_REVISION;
