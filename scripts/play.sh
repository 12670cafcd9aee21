#!/usr/bin/env bash
# Installs what is missing, builds the client and the stand-in server, starts a local
# quillor-server with bot players and runs the client against it; the server stops when the
# client ends. Arguments are passed to the client (e.g. --home DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/environment.sh
bash scripts/install-deps.sh
build="${QUILLOR_BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target quillor quillor-server quillor_conf quillor_assets

data="${QUILLOR_SERVER_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/quillor-server}"
mkdir -p "$data"
# The shipped settings point the client at these ports.
"$build/bin/quillor-server" --data "$data" --game-port 7610 --http-port 7611 --bots-after 5 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT

for _ in $(seq 100); do
    if (exec 3<>/dev/tcp/127.0.0.1/7611) 2>/dev/null; then break; fi
    if ! kill -0 "$server" 2>/dev/null; then
        echo "quillor-server did not start (is another one using ports 7610/7611?)" >&2
        exit 1
    fi
    sleep 0.1
done
echo "quillor-server is running (data in $data); starting the client"
"$build/bin/quillor" "$@"
