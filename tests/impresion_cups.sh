#!/usr/bin/env bash
# Printing to real print queues: a print service of this test's own (cupsd with its
# files in a folder apart, reached at a socket there through CUPS_SERVER) with PDF
# printers (cups-pdf) whose files land in that folder.  The test then prints from the
# screens, and reads what each queue received.
#   impresion_cups.sh TST_CUPS
set -euo pipefail
prueba=${1:?usage: impresion_cups.sh TST_CUPS}
for f in /usr/sbin/cupsd /usr/lib/cups/backend/cups-pdf /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd; do
  [ -e "$f" ] || { echo "missing $f: run scripts/install-deps.sh (cups, printer-driver-cups-pdf)" >&2; exit 1; }
done

dir=
pid=
# cups-pdf reads a queue's settings from /etc/cups only, in a file named after the
# queue's device: one of this run's own, removed at the end.
ajustes=/etc/cups/cups-pdf-corvella-prueba-$$.conf
terminar() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -f "$ajustes"
  [ -z "$dir" ] || rm -rf "$dir"
}
trap terminar EXIT
dir=$(mktemp -d /tmp/corvella-cups.XXXXXX)
chmod 755 "$dir" # the filters run as the service's own user
mkdir -p "$dir/etc" "$dir/log" "$dir/salida"
install -d -m 1770 -g lp "$dir/tmp" # the filters write their files here

cat >"$dir/etc/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel info
WebInterface No
Browsing No
DefaultAuthType None
# Each print's document is kept as the service received it, for the test to read.
PreserveJobFiles Yes
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat >"$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/run
TempDir $dir/tmp
Printcap $dir/run/printcap
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
SystemGroup root
CONF
printf 'Out %s\nLog %s\n' "$dir/salida" "$dir/log" >"$ajustes"

/usr/sbin/cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" &
pid=$!
export CUPS_SERVER=$dir/cups.sock
corriendo() { [ -S "$CUPS_SERVER" ] && lpstat -r 2>/dev/null | grep -q 'is running'; }
for _ in $(seq 100); do
  corriendo && break
  kill -0 "$pid" 2>/dev/null || { echo "cupsd did not start" >&2; cat "$dir/log/error_log" >&2 || true; exit 1; }
  sleep 0.1
done
corriendo || { echo "cupsd did not answer" >&2; exit 1; }

# Printer drivers (PPD files) still work in this CUPS; it warns that they will not in a
# later one.
cola() { lpadmin -p "$1" -E -v "cups-pdf:/corvella-prueba-$$" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd "${@:2}" 2> >(grep -v 'deprecated' >&2); }
cola Mostrador
cola Bodega
# "Rechaza" is there, idle and taking prints by its state, and the service refuses
# each print it is handed: its quota (a kilobyte a week) is spent by a print that was
# held and cancelled.
cola Rechaza -o job-quota-period=604800 -o job-k-limit=1
lp -d Rechaza -H indefinite /etc/hostname >/dev/null
cancel -a Rechaza
lpadmin -d Mostrador

export CORVELLA_CUPS_SALIDA=$dir/salida CORVELLA_CUPS_PAGINAS=$dir/log/page_log \
  CORVELLA_CUPS_TRABAJOS=$dir/spool
"$prueba"
