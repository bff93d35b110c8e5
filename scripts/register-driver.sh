#!/usr/bin/env bash
# Registers the ODBC driver entry "MySQL ODBC 5.1 Driver": the MariaDB
# Connector/ODBC driver together with Corvella's driver setup library, which
# lets the program add its data sources with SQLConfigDataSource.
#
#   register-driver.sh SETUP_LIBRARY          register (or re-register) the entry
#   register-driver.sh --remove               remove the entry
#
# The entry goes to the driver manager's odbcinst.ini: the system's, or the one in
# $ODBCSYSINI when that is set (tests and the demo keep their ODBC files private).
set -euo pipefail

name="MySQL ODBC 5.1 Driver"

if [ "${1:-}" = --remove ]; then
  odbcinst -u -d -n "$name" >/dev/null 2>&1 || true
  exit 0
fi

setup=${1:?usage: register-driver.sh SETUP_LIBRARY | --remove}
setup=$(readlink -f "$setup")
[ -f "$setup" ] || { echo "register-driver.sh: no setup library at $setup" >&2; exit 1; }

driver=$(dpkg -L odbc-mariadb 2>/dev/null | grep '/libmaodbc\.so$' | head -n 1 || true)
[ -n "$driver" ] || driver=$(find /usr/lib /usr/local/lib -name libmaodbc.so 2>/dev/null | head -n 1)
[ -n "$driver" ] || { echo "register-driver.sh: MariaDB Connector/ODBC (libmaodbc.so) is not installed" >&2; exit 1; }

if [ -n "${ODBCSYSINI:-}" ]; then
  mkdir -p "$ODBCSYSINI"
  touch "$ODBCSYSINI/odbcinst.ini" "$ODBCSYSINI/odbc.ini"
fi

template=$(mktemp)
trap 'rm -f "$template"' EXIT
cat >"$template" <<INI
[$name]
Description=MariaDB Connector/ODBC for Corvella
Driver=$driver
Setup=$setup
Threading=0
INI
odbcinst -u -d -n "$name" >/dev/null 2>&1 || true
odbcinst -i -d -f "$template" >/dev/null
