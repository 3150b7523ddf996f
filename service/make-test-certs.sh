#!/usr/bin/env bash
# Makes the stand-in service's test certificates into one folder (default: ./standin-certs).
# Idempotent: a complete set is left alone. Keys stay in that folder; nothing here is committed.
#   ca.pem / ca.key                 the test CA (CA:TRUE, keyCertSign)
#   server.pem / server.key         CA-signed, SAN localhost, 127.0.0.1, ::1
#   wronghost.pem / wronghost.key   CA-signed, SAN wrong.invalid
#   untrusted.pem / untrusted.key   self-signed, SAN localhost
set -euo pipefail

out=${1:-standin-certs}
files=(ca.pem ca.key server.pem server.key wronghost.pem wronghost.key untrusted.pem untrusted.key)

complete=1
for f in "${files[@]}"; do
  [ -s "$out/$f" ] || complete=0
done
[ "$complete" = 1 ] && exit 0

mkdir -p "$out"
work=$(mktemp -d "$out/.make.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

days=3650
quiet() { "$@" >/dev/null 2>&1 || { echo "make-test-certs: failed: $*" >&2; "$@"; exit 1; }; }

quiet openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days "$days" \
  -keyout ca.key -out ca.pem -subj "/CN=Stand-in Test CA" \
  -addext "basicConstraints=critical,CA:TRUE" \
  -addext "keyUsage=critical,keyCertSign,cRLSign"

leaf() { # name, common name, subjectAltName
  cat > "$1.ext" <<EXT
basicConstraints=CA:FALSE
keyUsage=critical,digitalSignature,keyEncipherment
extendedKeyUsage=serverAuth
subjectAltName=$3
EXT
  quiet openssl req -newkey rsa:2048 -nodes -sha256 -keyout "$1.key" -out "$1.csr" -subj "/CN=$2"
  quiet openssl x509 -req -sha256 -days "$days" -in "$1.csr" -CA ca.pem -CAkey ca.key \
    -set_serial "0x$(openssl rand -hex 8)" -extfile "$1.ext" -out "$1.pem"
}
leaf server localhost "DNS:localhost,IP:127.0.0.1,IP:::1"
leaf wronghost wrong.invalid "DNS:wrong.invalid"

quiet openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days "$days" \
  -keyout untrusted.key -out untrusted.pem -subj "/CN=localhost" \
  -addext "basicConstraints=critical,CA:FALSE" \
  -addext "extendedKeyUsage=serverAuth" \
  -addext "subjectAltName=DNS:localhost,IP:127.0.0.1,IP:::1"

chmod 600 ./*.key
for f in "${files[@]}"; do
  mv -f "$f" "../$f"
done
