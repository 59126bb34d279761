#!/usr/bin/env bash
# Makes the project's OpenPGP release key, once:
#     scripts/make-release-key.sh FOLDER
# FOLDER (new, outside the clone) gets the secret key, rescuers-release-secret.asc, and its
# revocation certificate, rescuers-release-revocation.asc, both readable by their owner only
# (the passphrase: asked for, or from the file RESCUERS_SIGN_OPENPGP_PASS_FILE names);
# packaging/release-key.asc gets the public key, to be committed. The secret key never enters
# the clone: a release reads it from RESCUERS_SIGN_OPENPGP_KEY.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -ne 1 ]; then
    echo "usage: scripts/make-release-key.sh FOLDER" >&2
    exit 2
fi
folder="$(realpath -m "$1")"
case "$folder/" in
"$root"/*)
    echo "make-release-key: $folder lies inside the clone; the secret key must not" >&2
    exit 2
    ;;
esac
if [ -e "$folder" ]; then
    echo "make-release-key: $folder exists already" >&2
    exit 2
fi
umask 077
home="$(mktemp -d "${TMPDIR:-/tmp}/rescuers-gnupg.XXXXXX")"
trap 'gpgconf --homedir "$home" --kill all 2>/dev/null || true; rm -rf "$home"' EXIT
gpg=(gpg --homedir "$home" --batch --no-tty --quiet)
# The passphrase that protects the secret key: asked for (a pinentry), or read from the file that
# RESCUERS_SIGN_OPENPGP_PASS_FILE names, as a release reads it.
if [ -n "${RESCUERS_SIGN_OPENPGP_PASS_FILE:-}" ]; then
    gpg+=(--pinentry-mode loopback --passphrase-file "$RESCUERS_SIGN_OPENPGP_PASS_FILE")
fi
"${gpg[@]}" --quick-gen-key "rescuers release signing key" ed25519 sign 5y
fingerprint="$("${gpg[@]}" --with-colons --list-secret-keys |
    awk -F: '$1 == "fpr" {print $10; exit}')"
mkdir -p "$folder"
"${gpg[@]}" --armor --export-secret-keys "$fingerprint" >"$folder/rescuers-release-secret.asc"
cp "$home/openpgp-revocs.d/$fingerprint.rev" "$folder/rescuers-release-revocation.asc"
(umask 022 && "${gpg[@]}" --armor --export "$fingerprint" >"$root/packaging/release-key.asc")
echo "make-release-key: $fingerprint: the secret key and its revocation certificate are in"
echo "$folder; the public key is packaging/release-key.asc, to be committed"
