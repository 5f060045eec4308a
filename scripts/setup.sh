#!/usr/bin/env bash
# Installs everything the host builds, tests and benchmarks with on Debian 12.
# Idempotent; run as root (or through sudo). Never removes or downgrades a package.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
deps="$here/.deps"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

packages=(
  build-essential g++ clang lld cmake ninja-build pkg-config git python3
  libboost-dev libssl-dev openssl ca-certificates zlib1g-dev gzip
  libsqlite3-0 sqlite3 libpugixml-dev nlohmann-json3-dev libcli11-dev
  libicu-dev libgtest-dev libgmock-dev libbenchmark-dev
  libclang-rt-14-dev openjdk-17-jdk-headless
  xz-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

v8_from_system=0
if dpkg-query -W -f='${Status}' libnode-dev 2>/dev/null | grep -q "install ok installed"; then
  v8_from_system=1
fi

updated=0
apt_update() {
  if [ "$updated" -eq 0 ]; then $SUDO apt-get update -q; updated=1; fi
}

if [ "${#missing[@]}" -gt 0 ]; then
  apt_update
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if [ "$v8_from_system" -eq 0 ] && [ ! -f "$deps/usr/include/node/v8.h" ]; then
  apt_update
  # Install libnode-dev only when apt would neither remove nor downgrade anything.
  sim="$(apt-get install -s -y --no-install-recommends libnode-dev 2>&1 || true)"
  if echo "$sim" | grep -q "^Inst libnode-dev" && ! echo "$sim" | grep -qE "^Remv|^Inst [^ ]+ \[" ; then
    $SUDO apt-get install -y -q --no-install-recommends libnode-dev && v8_from_system=1
  fi
  if [ "$v8_from_system" -eq 0 ]; then
    echo "setup: libnode-dev conflicts with the installed nodejs; unpacking it into $deps"
    $SUDO apt-get install -y -q --no-install-recommends libicu72 libuv1 libc-ares2 libnghttp2-14 libbrotli1
    tmp="$(mktemp -d)"
    chmod 755 "$tmp"
    trap 'rm -rf "$tmp"' EXIT
    (cd "$tmp" && apt-get download libnode108 libnode-dev)
    mkdir -p "$deps"
    for deb in "$tmp"/*.deb; do dpkg-deb -x "$deb" "$deps"; done
    # The development symlink points at the versioned library inside .deps.
    lib="$(ls "$deps"/usr/lib/x86_64-linux-gnu/libnode.so.* 2>/dev/null | head -n1 || true)"
    if [ -n "$lib" ] && [ ! -e "$deps/usr/lib/x86_64-linux-gnu/libnode.so" ]; then
      ln -sf "$(basename "$lib")" "$deps/usr/lib/x86_64-linux-gnu/libnode.so"
    fi
  fi
fi

"$here/scripts/inspector_headers.sh"

echo "setup: done"
