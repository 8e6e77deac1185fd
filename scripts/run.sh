#!/usr/bin/env bash
# Command (1): set up, build and open the host on the embedded database.
# Extra arguments go to the host (for example --screenshot shot.png). The demo's fake outside
# services (palun-fake-services, the manager on 127.0.0.1:8095) run in the background while
# the host is open, unless --sem-fakes is given.
set -euo pipefail
cd "$(dirname "$0")/.."
fakes=1
args=()
for a in "$@"; do
  if [ "$a" = --sem-fakes ]; then fakes=0; else args+=("$a"); fi
done
bash scripts/setup.sh
bash scripts/build.sh
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
  echo "run: no display found, running off screen"
fi
if [ "$fakes" = 1 ]; then
  # A fresh password for each run, handed to the fake and to the host (setting EDoc/Senha)
  # through the environment only.
  PALUN_EDOC_SENHA=$(head -c 24 /dev/urandom | base64 | tr -d '/+=\n')
  export PALUN_EDOC_SENHA
  # Trafegus' application code, user and password of the demo's company, the same way (the
  # demo's API row holds none).
  PALUN_MONITORAMENTO_APPTRAFEGUS=$(( $(od -An -N2 -tu2 /dev/urandom) % 900 + 100 ))
  PALUN_TRAFEGUS_USUARIO=palun-demo
  PALUN_TRAFEGUS_SENHA=$(head -c 24 /dev/urandom | base64 | tr -d '/+=\n')
  export PALUN_MONITORAMENTO_APPTRAFEGUS PALUN_TRAFEGUS_USUARIO PALUN_TRAFEGUS_SENHA
  # The manager validates the NF-e against the official schemas the project ships (fakes/esquemas),
  # and serves the suppliers' NF-e dropped into the folder below (beside the demo's database).
  documentos="${XDG_DATA_HOME:-$HOME/.local/share}/Kalvetor/palun-host/nfe-fornecedores"
  # Yours only, as the database's folder it sits in.
  (umask 077 && mkdir -p "$documentos")
  echo "run: NF-e de fornecedores para a importação: $documentos"
  build/bin/palun-fake-services --documentos "$documentos" &
  fake_pid=$!
  trap 'kill "$fake_pid" 2>/dev/null || true; wait "$fake_pid" 2>/dev/null || true' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
fi
status=0
build/bin/palun-host ${args[@]+"${args[@]}"} || status=$?
exit "$status"
