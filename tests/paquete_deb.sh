#!/usr/bin/env bash
# The Debian package on this machine: built from the build tree and checked by
# lintian (no error, no warning); installed beside an administrator's own driver
# entry, which it must leave alone, installing and purging; then installed, its
# manual pages opened, Corvella started from its desktop entry against the private
# servers up to the login screen, and purged, leaving nothing behind.  No file of the
# package holds a password that opens a database; its upgrade gives the workstation's
# database an account and a key of its own.
#   paquete_deb.sh BUILD_DIR SCREENSHOT_DIR
set -euo pipefail
build=$1
shots=$2
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$top/tests/x11.sh"
source "$top/tests/datos_demo.sh"

# Any state but "not-installed" ("installed", or its configuration files left) means
# the machine's own corvella, which this test would purge.
estado=$(dpkg-query -W -f='${Status}' corvella 2>/dev/null || true)
if [ -n "$estado" ] && [ "${estado##* }" != not-installed ]; then
  echo "corvella is on this machine already ($estado); the package test leaves it alone"
  exit 77
fi
# The installation and the program use the system's ODBC files, as in production.
unset ODBCSYSINI ODBCINI
trabajo= programa= odbcinst_ini= servidor= run_propio= respaldos_propios= etc_propio=
# The system's driver list is put back as it was, whatever happens here.
trap 'kill $programa 2>/dev/null || true; terminar_x; dpkg --purge corvella >/dev/null 2>&1 || true
      [ -z "$servidor" ] || { kill "$servidor" 2>/dev/null; wait "$servidor" 2>/dev/null || true; }
      [ -z "$run_propio" ] || rm -rf /run/mysqld
      [ -z "$respaldos_propios" ] || rm -rf /var/backups/corvella
      [ -z "$etc_propio" ] || rm -rf /etc/corvella
      if [ -n "$trabajo" ]; then
        [ ! -f "$trabajo/odbcinst.ini.antes" ] || cp -p "$trabajo/odbcinst.ini.antes" "$odbcinst_ini"
        rm -rf "$trabajo"
      fi' EXIT
trabajo=$(mktemp -d)
odbcinst_ini=$(odbcinst -j | sed -n 's/^DRIVERS\.*: //p')
[ -n "$odbcinst_ini" ]
touch "$odbcinst_ini"
cp -p "$odbcinst_ini" "$trabajo/odbcinst.ini.antes"
nombre="MySQL ODBC 5.1 Driver"

# Made as scripts/package.sh makes it, in a folder where an earlier run left a package
# of another version: the path printed is the new package's alone, and the old one is gone.
mkdir "$trabajo/paquetes"
viejo=$trabajo/paquetes/corvella_1.0.0_amd64.deb
: >"$viejo"
deb=$("$top/scripts/package.sh" --only "$build" "$trabajo/paquetes" 2>"$trabajo/cpack.txt") ||
  { cat "$trabajo/cpack.txt" >&2; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
if [ "$(wc -l <<<"$deb")" -ne 1 ] || [ ! -f "$deb" ] || [ -e "$viejo" ] ||
   [ "$(dpkg-deb -f "$deb" Version)" != "$version" ]; then
  echo "package.sh named '$deb' beside an older package (version $version built)" >&2
  exit 1
fi
# What the package brings: its files and links, and the folders of its own.
archivos="$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./|/|') /usr/lib/corvella /usr/share/corvella"
echo "package: $(basename "$deb")"

# lintian: no error and no warning (informational tags are shown, and allowed).
if ! lintian --display-info --fail-on error,warning "$deb" >"$trabajo/lintian.txt" 2>&1; then
  cat "$trabajo/lintian.txt" >&2
  echo "lintian reports errors or warnings" >&2
  exit 1
fi
sed 's/^/lintian: /' "$trabajo/lintian.txt"
# The shared libraries come from dpkg-shlibdeps; what the programs run, by hand.
depends=$(dpkg-deb -f "$deb" Depends)
for paquete in libc6 libstdc++6 libqt6widgets6 libodbc2 libxlsxwriter odbc-mariadb mariadb-client; do
  grep -q "\b$paquete" <<<"$depends" || { echo "Depends lacks $paquete: $depends" >&2; exit 1; }
done

# An administrator's own entry of the driver's name is neither replaced on
# installation nor removed on purge.
cat >"$trabajo/propia.ini" <<INI
[$nombre]
Description=the administrator's own
Driver=/opt/conector/libmaodbc.so
Setup=/opt/conector/libpropia.so
INI
odbcinst -i -d -f "$trabajo/propia.ini" >/dev/null
propia=$(odbcinst -q -d -n "$nombre")
DEBIAN_FRONTEND=noninteractive dpkg -i "$deb" >/dev/null 2>"$trabajo/instalar.txt"
[ "$(odbcinst -q -d -n "$nombre")" = "$propia" ] || { echo "installing replaced the administrator's entry" >&2; exit 1; }
grep -q "left as it is" "$trabajo/instalar.txt" ||
  { echo "installing did not say that it left the administrator's entry alone" >&2; exit 1; }
DEBIAN_FRONTEND=noninteractive dpkg --purge corvella >/dev/null
[ "$(odbcinst -q -d -n "$nombre")" = "$propia" ] || { echo "purging removed the administrator's entry" >&2; exit 1; }
cp -p "$trabajo/odbcinst.ini.antes" "$odbcinst_ini"
echo "an administrator's own driver entry: kept through installation and purge"

DEBIAN_FRONTEND=noninteractive dpkg -i "$deb" >/dev/null
[ "$(readlink -f /usr/bin/corvella)" = /usr/lib/corvella/corvella ]
[ -x /usr/lib/corvella/corvella-config ] && [ -f /usr/lib/corvella/Extras/banner.jpg ]
[ "$(readlink -f /usr/bin/corvella-admin)" = /usr/lib/corvella/corvella-admin ]
corvella-admin --ayuda | grep -q "corvella-admin claves"
ls /usr/share/corvella/db/migraciones/local-*.sql >/dev/null
for entrada in corvella corvella-config; do
  desktop-file-validate /usr/share/applications/$entrada.desktop
  [ -f /usr/share/icons/hicolor/256x256/apps/$entrada.png ]
done
odbcinst -q -d -n "$nombre" | grep -q '^Setup=/usr/lib/corvella/libcorvellaodbcsetup.so$'
# Installed again over itself (an upgrade), its own entry is taken for its own, and the
# workstation's database of this machine (a server of the test's own on the usual
# socket, holding the schema of change 2) is brought up to date by the upgrade itself.
esquema_esperado=
if [ -e /run/mysqld/mysqld.sock ]; then
  echo "a MariaDB server of this machine runs: the upgrade of its database is not tried"
else
  [ -d /run/mysqld ] || run_propio=yes
  [ -d /var/backups/corvella ] || respaldos_propios=yes
  [ -d /etc/corvella ] || etc_propio=yes
  mkdir -p /run/mysqld
  mariadb-install-db --no-defaults --user=root --datadir="$trabajo/mariadb" \
    --auth-root-authentication-method=normal --skip-test-db >/dev/null 2>&1
  mariadbd --no-defaults --user=root --datadir="$trabajo/mariadb" --skip-networking \
    --socket=/run/mysqld/mysqld.sock --pid-file="$trabajo/mariadb.pid" \
    --log-error="$trabajo/mariadb.log" &
  servidor=$!
  for _ in $(seq 1 300); do mariadb --no-defaults -uroot -e "DO 0" 2>/dev/null && break; sleep 0.1; done
  mariadb --no-defaults -uroot -e "CREATE DATABASE db_nota_venta_kelt CHARACTER SET utf8mb4 COLLATE utf8mb4_spanish_ci"
  cat "$top/db/local-schema.sql" "$top/db/migraciones/local-002-administracion.sql" |
    mariadb --no-defaults --default-character-set=utf8mb4 -uroot db_nota_venta_kelt
  esquema_esperado=$(ls "$top"/db/migraciones/local-*.sql | sed 's/.*local-0*\([0-9]*\)-.*/\1/' | sort -n | tail -n 1)
fi
DEBIAN_FRONTEND=noninteractive dpkg -i "$deb" >/dev/null 2>"$trabajo/reinstalar.txt"
if [ -n "$esquema_esperado" ]; then
  version=$(mariadb --no-defaults -uroot -N -e "SELECT MAX(esq_version) FROM db_nota_venta_kelt.sys_esquema")
  [ "$version" = "$esquema_esperado" ] ||
    { echo "the upgrade left the workstation's schema at $version, not $esquema_esperado" >&2
      cat "$trabajo/reinstalar.txt" >&2; exit 1; }
  ls /var/backups/corvella/db_nota_venta_kelt-*-esquema2.sql >/dev/null ||
    { echo "the upgrade took no backup first" >&2; exit 1; }
  kill "$servidor"
  wait "$servidor" 2>/dev/null || true
  servidor=
  echo "the package's upgrade brought the workstation's database from change 2 to $version, with a backup"
  [ "$(stat -c '%a %U %G' /etc/corvella/base.clave)" = "640 root corvella" ] ||
    { echo "the upgrade gave the workstation's database no key of its own" >&2
      cat "$trabajo/reinstalar.txt" >&2; exit 1; }
  echo "and an account with a key of its own, in /etc/corvella/base.clave"
fi
# No file the package installed holds the password the programs of before carried, nor
# the key just made: as text, nor as the program's literals are stored (UTF-16).
claves=(qorvant583)
[ ! -f /etc/corvella/base.clave ] || claves+=("$(sed -n 's/^clave=//p' /etc/corvella/base.clave)")
for clave in "${claves[@]}"; do
  con_clave=$(dpkg -L corvella | while IFS= read -r f; do
                [ ! -f "$f" ] || ! grep -qaP -- "$clave|$(sed 's/./&\\x00/g' <<<"$clave")" "$f" ||
                  echo "$f"; done)
  [ -z "$con_clave" ] || { echo "a password in the package's files: $con_clave" >&2; exit 1; }
done
echo "no password in the package's files"
if grep -q "left as it is" "$trabajo/reinstalar.txt"; then
  echo "installed again, it took its own driver entry for an administrator's" >&2
  exit 1
fi
odbcinst -q -d -n "$nombre" | grep -q '^Setup=/usr/lib/corvella/libcorvellaodbcsetup.so$'
for pagina in corvella corvella-config corvella-admin; do
  man -P cat $pagina 2>&1 | grep -q "^NAME" || { echo "man $pagina does not open" >&2; exit 1; }
done
[ -f /usr/share/doc/corvella/copyright ] && zcat /usr/share/doc/corvella/changelog.gz | head -n 1 |
  grep -qF "corvella ($(dpkg-deb -f "$deb" Version))"
echo "installed: programs, Extras, desktop entries, icons, driver entry, manual pages, copyright, changelog"

# Started as the desktop starts it: the Exec line of its entry.  The driver entry is
# the system's; the user's data sources go to a file of the test's own (they would
# go to ~/.odbc.ini), the single-instance lock to a runtime folder of its own.
cargar_demo "$top"
iniciar_x "$shots"
ejecutar=$(sed -n 's/^Exec=//p' /usr/share/applications/corvella.desktop)
ODBCINI=$trabajo/odbc.ini XDG_RUNTIME_DIR=$trabajo $ejecutar >"$shots/paquete.log" 2>&1 &
programa=$!
esperar_ventana "Splash, Sistema Ferolan By Vantrel" 15
esperar_ventana "Inicio de Sesi" 20
captura paquete-login
grep -q '^\[Corvella\]' "$trabajo/odbc.ini"
echo "started from the desktop entry: login screen reached"
kill $programa
wait $programa 2>/dev/null || true
programa=

DEBIAN_FRONTEND=noninteractive dpkg --purge corvella >/dev/null
for f in $archivos; do
  if [ -e "$f" ] || [ -L "$f" ]; then echo "left behind: $f" >&2; exit 1; fi
done
if odbcinst -q -d 2>/dev/null | grep -qF "$nombre"; then
  echo "the driver entry is still registered" >&2
  exit 1
fi
echo "purged: nothing left behind"
