// Driver setup library for the "MySQL ODBC 5.1 Driver" entry.
//
// The MariaDB ODBC driver has no ConfigDSN of its own, so the driver manager's
// SQLConfigDataSource cannot add a data source for it.  The driver entry names
// this library as its Setup; the driver manager then hands us the request and
// the attribute list ("KEY=value\0KEY=value\0\0"), and we write the data source
// with the installer's own profile functions, so it lands in whichever odbc.ini
// the driver manager is configured to use.
#include <odbcinst.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using Atributos = std::vector<std::pair<std::string, std::string>>;

Atributos leerAtributos(LPCSTR lista) {
    Atributos atributos;
    if (lista == nullptr)
        return atributos;
    for (const char* p = lista; *p != '\0';) {
        std::string entrada(p);
        p += entrada.size() + 1;
        const auto igual = entrada.find('=');
        if (igual == std::string::npos)
            atributos.emplace_back(entrada, std::string());
        else
            atributos.emplace_back(entrada.substr(0, igual), entrada.substr(igual + 1));
    }
    return atributos;
}

bool mismoNombre(const std::string& a, const char* b) {
    std::string::size_type i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        auto may = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
        if (may(static_cast<unsigned char>(a[i])) != may(static_cast<unsigned char>(b[i])))
            return false;
    }
    return i == a.size() && b[i] == '\0';
}

} // namespace

extern "C" __attribute__((visibility("default"))) BOOL ConfigDSN(HWND, WORD peticion, LPCSTR driver,
                                                                 LPCSTR lista) {
    const Atributos atributos = leerAtributos(lista);
    std::string dsn;
    for (const auto& [clave, valor] : atributos)
        if (mismoNombre(clave, "DSN"))
            dsn = valor;
    if (dsn.empty() || driver == nullptr)
        return 0;

    switch (peticion) {
    case ODBC_ADD_DSN:
    case ODBC_CONFIG_DSN:
    case ODBC_ADD_SYS_DSN:
    case ODBC_CONFIG_SYS_DSN:
        if (!SQLWriteDSNToIni(dsn.c_str(), driver))
            return 0;
        for (const auto& [clave, valor] : atributos) {
            if (mismoNombre(clave, "DSN") || mismoNombre(clave, "DRIVER"))
                continue;
            if (!SQLWritePrivateProfileString(dsn.c_str(), clave.c_str(), valor.c_str(),
                                              "ODBC.INI"))
                return 0;
        }
        return 1;
    case ODBC_REMOVE_DSN:
    case ODBC_REMOVE_SYS_DSN:
        return SQLRemoveDSNFromIni(dsn.c_str());
    default:
        return 0;
    }
}
