#!/usr/bin/env bash
# Builds the data-utility fuzz targets with clang's libFuzzer (address and
# undefined-behaviour sanitizers) and runs each for a bounded time.
# usage: run_fuzz.sh <work-dir> [seconds-per-target]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
work="${1:?usage: run_fuzz.sh <work-dir> [seconds-per-target]}"
seconds="${2:-20}"
cxx="${FUZZ_CXX:-clang++}"
targets=(fuzz_rsa_key_xml fuzz_rsa_key_der fuzz_base64 fuzz_gunzip)

mkdir -p "$work/obj"
common=(-std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined
        -fno-sanitize=vptr -I"$root")

# The library's sources (not its script bindings), compiled once for all targets.
mapfile -t sources < <(ls "$root"/src/util/*.cc | grep -v '_bind\.cc$')
printf '%s\n' "${sources[@]}" | xargs -P "$(nproc)" -I{} sh -c \
  '"$0" "$@" -fsanitize=fuzzer-no-link -c "{}" -o "'"$work"'/obj/$(basename "{}" .cc).o"' "$cxx" "${common[@]}"
for t in "${targets[@]}"; do
  "$cxx" "${common[@]}" -fsanitize=fuzzer "$here/$t.cc" "$work"/obj/*.o -lcrypto -lz -lpugixml -o "$work/$t" &
done
wait

# Seeds: valid inputs of each kind, so the fuzzer starts past the first checks.
seeds="$work/seeds"
mkdir -p "$seeds"/{fuzz_rsa_key_xml,fuzz_rsa_key_der,fuzz_base64,fuzz_gunzip}
if command -v openssl >/dev/null; then
  openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:512 -out "$seeds/key.pem" 2>/dev/null
  openssl pkcs8 -topk8 -nocrypt -in "$seeds/key.pem" -outform DER -out "$seeds/fuzz_rsa_key_der/private.der"
  openssl pkey -in "$seeds/key.pem" -pubout -outform DER -out "$seeds/fuzz_rsa_key_der/public.der" 2>/dev/null
  base64 -w0 "$seeds/fuzz_rsa_key_der/public.der" > "$seeds/fuzz_base64/public.b64"
fi
printf 'Zm9vYg==' > "$seeds/fuzz_base64/short.b64"
printf '<RSAKeyValue><Modulus>sXch</Modulus><Exponent>AQAB</Exponent><P>AQ==</P><Q>AQ==</Q><DP>AQ==</DP><DQ>AQ==</DQ><InverseQ>AQ==</InverseQ><D>AQ==</D></RSAKeyValue>' \
  > "$seeds/fuzz_rsa_key_xml/private.xml"
printf 'abcabcabc hello hello' | gzip -c > "$seeds/fuzz_gunzip/text.gz"
printf '' | gzip -c > "$seeds/fuzz_gunzip/empty.gz"

status=0
for t in "${targets[@]}"; do
  mkdir -p "$work/corpus/$t"
  echo "== $t for ${seconds}s"
  if ! ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=1" "$work/$t" -max_total_time="$seconds" -max_len=4096 \
       -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/$t-" \
       "$work/corpus/$t" "$seeds/$t" > "$work/$t.log" 2>&1; then
    echo "$t failed; see $work/$t.log"
    tail -n 40 "$work/$t.log"
    status=1
  else
    grep -E '^stat::number_of_executed_units' "$work/$t.log" || true
  fi
done
exit $status
