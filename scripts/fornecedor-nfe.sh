#!/usr/bin/env bash
# Adds the emitter of a supplier's NF-e to the demo's supplier register (the ERP's, which the host
# stands in for), so that the import by key finds it:
#   bash scripts/fornecedor-nfe.sh ARQUIVO.xml [--database ARQUIVO|ENDEREÇO --user USUÁRIO]
# Without --database it writes to the demo's own file, as scripts/run.sh opens it (created on first
# use). The CNPJ or CPF is kept in digits, as the document writes it; an emitter abroad gets the
# state "EX". PALUN_HOST names another palun-host than the one built in build/.
set -euo pipefail
if [ $# -lt 1 ] || [ "${1#-}" != "$1" ]; then
  echo "uso: bash scripts/fornecedor-nfe.sh ARQUIVO.xml [--database ARQUIVO|ENDEREÇO --user USUÁRIO]" >&2
  exit 2
fi
raiz=$(cd "$(dirname "$0")/.." && pwd)
host=${PALUN_HOST:-$raiz/build/bin/palun-host}
if [ ! -x "$host" ]; then
  bash "$raiz/scripts/setup.sh"
  bash "$raiz/scripts/build.sh"
fi
arquivo=$1
shift
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
fi
exec "$host" --cadastra-fornecedor "$arquivo" "$@"
