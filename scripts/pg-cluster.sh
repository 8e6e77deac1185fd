#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests.
#   pg-cluster.sh start DIR   creates and starts it; DIR/address then holds the libpq address
#                             (a Unix socket in a private temporary folder, no TCP port) and
#                             DIR/password the administrator's password (mode 0600) and
#                             DIR/role-prefix the prefix of the logins and roles the tests make
#   pg-cluster.sh stop DIR    stops it and removes its files
# Run as root it runs the server as an unprivileged user of its own (palun-pg). The server
# runs with fsync off: its data is lost with the machine, which is all a test needs.
set -euo pipefail

cmd=${1:-}
dir=${2:-}
if [ -z "$cmd" ] || [ -z "$dir" ]; then
  echo "usage: $0 start|stop DIR" >&2
  exit 2
fi

BIN=/usr/lib/postgresql/15/bin
[ -x "$BIN/initdb" ] || BIN=$(pg_config --bindir 2>/dev/null || true)
ADMIN=palun_admin
PG_USER=palun-pg

as_server() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u "$PG_USER" -- "$@"; else "$@"; fi
}

# The tests' databases and the logins and roles of the prefix go first: on a server that is not
# this script's own they would stay behind.
drop_own() {
  [ -f "$dir/address" ] && [ -f "$dir/password" ] && [ -f "$dir/role-prefix" ] || return 0
  local prefix
  prefix=$(cat "$dir/role-prefix")
  [[ "$prefix" =~ ^[a-z0-9_]+_$ ]] || return 0
  PGPASSWORD=$(cat "$dir/password") psql -q -X "$(cat "$dir/address")" -v prefix="$prefix" >/dev/null 2>&1 <<'SQL' || true
SELECT format('DROP DATABASE IF EXISTS %I WITH (FORCE)', datname) FROM pg_database
 WHERE datname LIKE 'palun\_t\_%' OR datname LIKE 'palun\_tpl\_%' OR datname LIKE 'palun\_b\_%' \gexec
SELECT format('DROP ROLE IF EXISTS %I', rolname) FROM pg_roles
 WHERE starts_with(rolname, :'prefix') ORDER BY rolname DESC \gexec
SQL
}

stop() {
  drop_own
  rm -f "$dir/role-prefix"
  [ -f "$dir/root" ] || return 0
  local root
  root=$(cat "$dir/root")
  if [ -f "$root/data/postmaster.pid" ]; then
    as_server "$BIN/pg_ctl" -D "$root/data" -m immediate -w -t 30 stop >/dev/null 2>&1 || true
  fi
  case "$root" in
    /tmp/palun-pg.*) rm -rf "$root" ;;
  esac
  rm -f "$dir/root" "$dir/address" "$dir/password"
}

start() {
  if [ ! -x "$BIN/initdb" ]; then
    echo "pg-cluster: PostgreSQL 15 is not installed (bash scripts/setup.sh)" >&2
    exit 1
  fi
  mkdir -p "$dir"
  chmod 700 "$dir"
  stop
  if [ "$(id -u)" -eq 0 ] && ! id "$PG_USER" >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$PG_USER"
  fi
  local root
  root=$(mktemp -d /tmp/palun-pg.XXXXXXXX)
  echo "$root" >"$dir/root"
  [ "$(id -u)" -eq 0 ] && chown "$PG_USER" "$root"
  chmod 700 "$root"
  # Stopped again if anything below fails.
  trap 'stop' ERR
  local password
  password=$(head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n')
  (umask 077 && printf '%s' "$password" >"$dir/password")
  (umask 077 && printf '%s\n' "$password" >"$root/pwfile")
  [ "$(id -u)" -eq 0 ] && chown "$PG_USER" "$root/pwfile"
  as_server mkdir -m 700 "$root/socket"
  as_server "$BIN/initdb" -D "$root/data" -U "$ADMIN" --pwfile="$root/pwfile" --auth-local=scram-sha-256 \
    --auth-host=reject -E UTF8 --locale=C.UTF-8 --no-instructions >"$root/initdb.log" 2>&1 ||
    { cat "$root/initdb.log" >&2; false; }
  rm -f "$root/pwfile"
  as_server tee -a "$root/data/postgresql.conf" >/dev/null <<EOF
listen_addresses = ''
unix_socket_directories = '$root/socket'
unix_socket_permissions = 0700
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 200
shared_buffers = 64MB
EOF
  as_server "$BIN/pg_ctl" -D "$root/data" -l "$root/server.log" -w -t 60 start >/dev/null ||
    { cat "$root/server.log" >&2; false; }
  local address="postgresql:///postgres?host=$root/socket&user=$ADMIN"
  # The Oracle-compatible functions in every database created afterwards.
  if [ -f /usr/share/postgresql/15/extension/orafce.control ]; then
    PGPASSWORD=$password "$BIN/psql" -q -X -v ON_ERROR_STOP=1 "postgresql:///template1?host=$root/socket&user=$ADMIN" \
      -c 'CREATE EXTENSION IF NOT EXISTS orafce' >/dev/null
  fi
  echo "palun_t$(head -c 4 /dev/urandom | od -An -tx1 | tr -d ' \n')_" >"$dir/role-prefix"
  echo "$address" >"$dir/address"
  trap - ERR
}

case "$cmd" in
  start) start ;;
  stop) stop ;;
  *)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
