# shellcheck shell=bash
# Sourced by the set-up scripts: register_odbc_test_drivers registers with
# unixODBC the SQLite3 and FreeTDS drivers the ODBC tests use (Linux tests
# directly, Windows tests under Wine through Wine's odbc32), when they are
# missing. Debian's packages register them only when odbcinst is present at
# their installation (and FreeTDS only when debconf says so).
register_odbc_test_drivers() {
  local name template sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  while read -r name template; do
    if ! odbcinst -q -d -n "$name" >/dev/null 2>&1 && [ -f "$template" ]; then
      echo "Registering the ODBC driver $name"
      $sudo odbcinst -i -d -f "$template" >/dev/null
    fi
  done <<'DRIVERS'
SQLite3 /usr/share/sqliteodbc/unixodbc.ini
FreeTDS /usr/share/tdsodbc/odbcinst.ini
DRIVERS
}
