#!/usr/bin/env bash
# Puts V8's inspector headers (v8-inspector.h, v8-inspector-protocol.h) into
# .deps/v8-inspector/include, and V8's definition of the DevTools protocol
# (js_protocol.pdl, with V8's own converter to the JSON descriptor that the
# build generates) into .deps/v8-inspector/protocol. libnode exports the
# inspector, but Debian's libnode-dev ships neither; both come from Debian's
# source package of the same Node.js release, whose V8 must be the installed one.
# Uses a private deb-src list under .deps/ (the machine's apt sources are never
# touched). Idempotent: once the headers are there and match, nothing is fetched.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
deps="$here/.deps"
out="$deps/v8-inspector/include"
protocol="$deps/v8-inspector/protocol"

# The V8 headers the build uses: the copy in .deps, else the system package.
v8inc=""
for dir in "$deps/usr/include/node" /usr/include/node; do
  if [ -f "$dir/v8-version.h" ] && [ -f "$dir/node_version.h" ]; then v8inc="$dir"; break; fi
done
if [ -z "$v8inc" ]; then
  echo "inspector headers: no V8 headers found (run scripts/setup.sh)" >&2
  exit 1
fi

v8_version() {  # prints MAJOR.MINOR.BUILD.PATCH of a v8-version.h
  awk '/#define V8_(MAJOR_VERSION|MINOR_VERSION|BUILD_NUMBER|PATCH_LEVEL) /{v[$2]=$3}
       END{print v["V8_MAJOR_VERSION"]"."v["V8_MINOR_VERSION"]"."v["V8_BUILD_NUMBER"]"."v["V8_PATCH_LEVEL"]}' "$1"
}
want="$(v8_version "$v8inc/v8-version.h")"

if [ -f "$out/v8-inspector.h" ] && [ -f "$out/v8-inspector-protocol.h" ] && [ -f "$out/v8-version.h" ] &&
   [ "$(v8_version "$out/v8-version.h")" = "$want" ] &&
   [ -f "$protocol/js_protocol.pdl" ] && [ -f "$protocol/pdl.py" ] && [ -f "$protocol/convert_protocol_to_json.py" ] &&
   [ -f "$protocol/v8-version.h" ] && [ "$(v8_version "$protocol/v8-version.h")" = "$want" ]; then
  echo "inspector headers and protocol: present for V8 $want"
  exit 0
fi

node="$(awk '/#define NODE_(MAJOR|MINOR|PATCH)_VERSION /{v[$2]=$3}
             END{print v["NODE_MAJOR_VERSION"]"."v["NODE_MINOR_VERSION"]"."v["NODE_PATCH_VERSION"]}' "$v8inc/node_version.h")"

apt_dir="$deps/apt-src"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial"
cat > "$apt_dir/sources.list.d/debian-src.sources" <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
apt_opts=(-q -o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache")
mkdir -p "$apt_dir/cache/archives/partial"
apt-get "${apt_opts[@]}" update

# Every Debian revision of this Node.js release, newest first. A revision whose
# files the mirror no longer has fails to download; the next one is tried.
mapfile -t versions < <(apt-cache "${apt_opts[@]}" showsrc nodejs 2>/dev/null |
  awk '/^Version: /{print $2}' | grep -E "^([0-9]+:)?${node//./\\.}(\+|~|-)" | sort -rV | uniq)
if [ "${#versions[@]}" -eq 0 ]; then
  echo "inspector headers: Debian has no source package of Node.js $node" >&2
  exit 1
fi

tmp="$(mktemp -d)"
chmod 755 "$tmp"
trap 'rm -rf "$tmp"' EXIT
got=""
for v in "${versions[@]}"; do
  if (cd "$tmp" && apt-get "${apt_opts[@]}" source --download-only "nodejs=$v" >/dev/null 2>&1); then
    got="$v"; break
  fi
  rm -f "$tmp"/*
done
if [ -z "$got" ]; then
  echo "inspector headers: no revision of Debian's nodejs $node source could be downloaded" >&2
  exit 1
fi

orig="$(ls "$tmp"/nodejs_*.orig.tar.* | head -n1)"
mkdir -p "$tmp/x"
tar -xf "$orig" -C "$tmp/x" --wildcards --no-anchored \
  'deps/v8/include/v8-inspector.h' 'deps/v8/include/v8-inspector-protocol.h' 'deps/v8/include/v8-version.h' \
  'deps/v8/include/js_protocol.pdl' \
  'deps/v8/third_party/inspector_protocol/pdl.py' 'deps/v8/third_party/inspector_protocol/convert_protocol_to_json.py'
src="$(dirname "$(find "$tmp/x" -path '*/deps/v8/include/v8-inspector.h' | head -n1)")"
converter="$src/../third_party/inspector_protocol"
have="$(v8_version "$src/v8-version.h")"
if [ "$have" != "$want" ]; then
  echo "inspector headers: nodejs $got carries V8 $have but the installed headers are V8 $want; refusing to mix them" >&2
  exit 1
fi
for f in "$src/js_protocol.pdl" "$converter/pdl.py" "$converter/convert_protocol_to_json.py"; do
  if [ ! -f "$f" ]; then
    echo "inspector protocol: nodejs $got has no $(basename "$f")" >&2
    exit 1
  fi
done
mkdir -p "$out" "$protocol"
# Headers already in place are left untouched: a newer time stamp would
# rebuild everything that includes them.
for f in v8-inspector.h v8-inspector-protocol.h v8-version.h; do
  cmp -s "$src/$f" "$out/$f" || cp "$src/$f" "$out/"
done
# The version file last: it is what marks the folder complete.
cp "$src/js_protocol.pdl" "$converter/pdl.py" "$converter/convert_protocol_to_json.py" "$protocol/"
cp "$src/v8-version.h" "$protocol/"
echo "inspector headers and protocol: V8 $have from nodejs $got source"
