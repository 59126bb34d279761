#!/usr/bin/env bash
# Authenticode-signs one Windows program in place (SHA-256, Debian's osslsigncode):
#     scripts/sign-code.sh NAME FILE
# NAME is the file's name in the release (rescuers.exe, uninstall.exe, the installer's), FILE
# where it is now (NSIS hands the uninstaller over under a temporary name).
# The settings name the certificate and its key (PEM files), never their contents:
#   RESCUERS_SIGN_CODE_CERT, RESCUERS_SIGN_CODE_KEY  the certificate (with the chain up to its
#                                 issuer) and its private key
#   RESCUERS_SIGN_CODE_PASS_FILE  a file holding the key's passphrase, when it has one
#   RESCUERS_SIGN_TIMESTAMP_URL   an RFC 3161 time-stamp server; without it no time stamp
# The signing time is SOURCE_DATE_EPOCH (or the certificate's start, when that is later), so the
# same program, certificate and key give the same signed bytes; a time stamp is the server's
# own and differs from run to run.
# With RESCUERS_SIGN_CODE_ATTACH=DIR the signature DIR/NAME.sig.pem (extracted from a release by
# scripts/verify-release.sh) is attached instead: a fresh build takes a release's signatures,
# so that it can be compared with the release byte for byte.
set -euo pipefail
name="$1"
file="$2"
tmp="$file.signing"
trap 'rm -f "$tmp"' EXIT

if [ -n "${RESCUERS_SIGN_CODE_ATTACH:-}" ]; then
    signature="$RESCUERS_SIGN_CODE_ATTACH/$name.sig.pem"
    if [ ! -f "$signature" ]; then
        echo "sign-code: no signature $signature to attach" >&2
        exit 1
    fi
    # osslsigncode attaches only a signature whose chain it can follow and whose digest is of
    # these very bytes. Whom to trust is scripts/verify-release.sh's question, asked before:
    # here the certificates the signature carries are enough.
    chain="$tmp.chain"
    trap 'rm -f "$tmp" "$chain"' EXIT
    openssl pkcs7 -in "$signature" -print_certs >"$chain"
    cat /etc/ssl/certs/ca-certificates.crt >>"$chain" 2>/dev/null || true
    if ! osslsigncode attach-signature -sigin "$signature" -CAfile "$chain" -in "$file" \
        -out "$tmp" >/dev/null 2>&1 || [ ! -s "$tmp" ]; then
        echo "sign-code: $name: the release's signature is not over this build's bytes" >&2
        exit 1
    fi
    mv "$tmp" "$file"
    exit 0
fi

cert="${RESCUERS_SIGN_CODE_CERT:?sign-code: RESCUERS_SIGN_CODE_CERT is not set}"
key="${RESCUERS_SIGN_CODE_KEY:?sign-code: RESCUERS_SIGN_CODE_KEY is not set}"
epoch="${SOURCE_DATE_EPOCH:?sign-code: SOURCE_DATE_EPOCH is not set}"
# A signature may not be older than its certificate.
start="$(date -u -d "$(openssl x509 -noout -startdate -in "$cert" | sed 's/^notBefore=//')" +%s)"
if [ "$start" -gt "$epoch" ]; then epoch="$start"; fi

args=(sign -h sha256 -n rescuers -certs "$cert" -key "$key" -time "$epoch")
if [ -n "${RESCUERS_SIGN_CODE_PASS_FILE:-}" ]; then
    args+=(-readpass "$RESCUERS_SIGN_CODE_PASS_FILE")
fi
if [ -n "${RESCUERS_SIGN_TIMESTAMP_URL:-}" ]; then
    args+=(-ts "$RESCUERS_SIGN_TIMESTAMP_URL")
fi
# osslsigncode names files and says what failed; it prints no key material.
if ! osslsigncode "${args[@]}" -in "$file" -out "$tmp" >"$tmp.log" 2>&1; then
    grep -v '^Succeeded' "$tmp.log" >&2 || true
    rm -f "$tmp.log"
    echo "sign-code: $name: signing failed" >&2
    exit 1
fi
rm -f "$tmp.log"
mv "$tmp" "$file"
