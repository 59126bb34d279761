#!/usr/bin/env bash
# The signed release, with a throw-away OpenPGP key and a self-signed code-signing certificate
# made here (both behind a passphrase):
#     tests/release/test_signing.sh [--no-rebuild] [--keep]
# - without the settings the release is unsigned and says so in one line;
# - with them it signs SHA256SUMS, the apt repository and the Windows programs, at
#   SOURCE_DATE_EPOCH, and no key, passphrase or certificate reaches its output, dist/ or a build
#   folder;
# - a second signed release, into another folder, a year later, in another time zone, locale and
#   umask, gives the same bytes in every file;
# - the uninstaller that the installer writes (under Wine) is signed;
# - with a time-stamp server (a local one, tests/release/tsa.py) the Windows programs carry its
#   time stamp, and without one none;
# - scripts/verify-release.sh accepts it, and refuses it when one byte of any download, of
#   SHA256SUMS, of a signature or of the apt repository is changed, or when the installer's
#   Authenticode signature is taken off or made by another certificate (SHA256SUMS made and
#   signed again around it);
# - scripts/verify-release.sh --rebuild finds the Windows downloads, their signatures taken off,
#   the same as a fresh build of the source tarball (not with --no-rebuild).
# The releases reuse the programs in build/ci and build/windows (built when missing), as CI
# leaves them; Qt for Windows comes from its cache.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
rebuild=1
keep=0
for arg in "$@"; do
    case "$arg" in
    --no-rebuild) rebuild=0 ;;
    --keep) keep=1 ;;
    *) echo "usage: tests/release/test_signing.sh [--no-rebuild] [--keep]" >&2; exit 2 ;;
    esac
done

# shellcheck source=tests/release/lib.sh
. tests/release/lib.sh
release_test signing
tsa=""
release_test_stop() {
    [ -z "$tsa" ] || kill "$tsa" 2>/dev/null || true
    gpgconf --homedir "$work/keys/gnupg" --kill all 2>/dev/null || true
    if [ -d "$work/wine" ]; then
        WINEPREFIX="$work/wine" /usr/lib/wine/wineserver -k 2>/dev/null || true
        WINEPREFIX="$work/wine" /usr/lib/wine/wineserver -w 2>/dev/null || true
    fi
}

# One time for every release here, even should the clone get a new commit meanwhile.
epoch="$(scripts/source-date-epoch.sh)"
export SOURCE_DATE_EPOCH="$epoch"
if [ -z "${RESCUERS_QT_WIN:-}" ]; then
    RESCUERS_QT_WIN="$(readlink -f "$(nice -n 19 scripts/windows-qt.sh | tail -n 1)")"
fi
export RESCUERS_QT_WIN
parts="source deb-amd64 windows"

echo "== the throw-away keys"
keys="$work/keys"
mkdir -m 700 "$keys" "$keys/gnupg"
printf 'openpgp passphrase %s\n' "$RANDOM$RANDOM" >"$keys/openpgp.pass"
printf 'code passphrase %s\n' "$RANDOM$RANDOM" >"$keys/code.pass"
gpg=(gpg --homedir "$keys/gnupg" --batch --no-tty --quiet --pinentry-mode loopback
    --passphrase-file "$keys/openpgp.pass")
# Made before the commit, so that every signature is made at the commit's time.
"${gpg[@]}" --faked-system-time "$((epoch - 86400))" \
    --quick-gen-key "rescuers test release key (throw-away)" ed25519 sign never 2>/dev/null
"${gpg[@]}" --armor --export-secret-keys >"$keys/openpgp-secret.asc"
"${gpg[@]}" --armor --export >"$keys/openpgp-public.asc"
# Another key, whose signatures the release's key must not stand for.
other=(gpg --homedir "$keys/other" --batch --no-tty --quiet --passphrase ''
    --pinentry-mode loopback)
mkdir -m 700 "$keys/other"
"${other[@]}" --faked-system-time "$((epoch - 86400))" \
    --quick-gen-key "another key (throw-away)" ed25519 sign never 2>/dev/null
"${other[@]}" --armor --export >"$keys/other-public.asc"
certificate() { # name: a self-signed code-signing certificate and its key behind code.pass
    # valid from before the commit, so that the programs are signed at the commit's time
    faketime "$(date -u -d "@$((epoch - 86400))" '+%F %T')" \
        openssl req -x509 -newkey rsa:3072 -sha256 -days 3650 -subj "/CN=$1" \
        -addext extendedKeyUsage=codeSigning -addext keyUsage=digitalSignature \
        -addext basicConstraints=CA:FALSE -passout "file:$keys/code.pass" \
        -keyout "$keys/$1.key" -out "$keys/$1.pem" 2>/dev/null
}
certificate rescuers-test-signer
certificate another-signer
sign_env=(RESCUERS_SIGN_OPENPGP_KEY="$keys/openpgp-secret.asc"
    RESCUERS_SIGN_OPENPGP_PASS_FILE="$keys/openpgp.pass"
    RESCUERS_SIGN_CODE_CERT="$keys/rescuers-test-signer.pem"
    RESCUERS_SIGN_CODE_KEY="$keys/rescuers-test-signer.key"
    RESCUERS_SIGN_CODE_PASS_FILE="$keys/code.pass")
verify=(scripts/verify-release.sh --key "$keys/openpgp-public.asc"
    --code-ca "$keys/rescuers-test-signer.pem")

echo "== without the settings: unsigned, and said so"
unset RESCUERS_SIGN_OPENPGP_KEY RESCUERS_SIGN_CODE_CERT RESCUERS_SIGN_CODE_KEY \
    RESCUERS_SIGN_CODE_PASS_FILE RESCUERS_SIGN_OPENPGP_PASS_FILE RESCUERS_SIGN_TIMESTAMP_URL
scripts/release.sh --only "$parts" --no-setup --dist "$work/unsigned" >"$work/unsigned.log" 2>&1 ||
    { tail -n 30 "$work/unsigned.log" >&2; exit 1; }
said="$(grep -c '^release: unsigned' "$work/unsigned.log" || true)"
[ "$said" -eq 1 ] && pass "the unsigned release says so in one line" ||
    fail "the unsigned release said so $said times"
[ ! -e "$work/unsigned/SHA256SUMS.asc" ] && [ ! -e "$work/unsigned/apt" ] &&
    pass "no SHA256SUMS.asc and no apt repository" || fail "the unsigned release holds signatures"
7zz x -y -o"$work/unsigned-programs" "$work/unsigned/"*-setup.exe rescuers.exe uninstall.exe \
    >/dev/null
for program in "$work/unsigned/"*-setup.exe "$work/unsigned-programs/"*.exe; do
    if osslsigncode extract-signature -in "$program" -out "$work/none.p7s" >/dev/null 2>&1; then
        fail "$(basename "$program") of the unsigned release has an Authenticode signature"
    fi
done
pass "the unsigned installer, its program and uninstaller carry no Authenticode signature"

echo "== a signed release, and a second one elsewhere, a year later"
mkdir -m 700 "$work/tmp"
env "${sign_env[@]}" TMPDIR="$work/tmp" scripts/release.sh --only "$parts" --no-setup \
    --dist "$work/a/dist" >"$work/a.log" 2>&1 || { tail -n 30 "$work/a.log" >&2; exit 1; }
(umask 002 && env "${sign_env[@]}" TMPDIR="$work/tmp" LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8 \
    TZ=Pacific/Kiritimati NO_FAKE_STAT=1 faketime -f '+373d' scripts/release.sh --only "$parts" \
    --no-setup --dist "$work/b/dist" >"$work/b.log" 2>&1) ||
    { tail -n 30 "$work/b.log" >&2; exit 1; }
grep -q '^release: signing SHA256SUMS and the apt repository (OpenPGP) and the Windows programs' \
    "$work/a.log" && pass "the signed release says what it signs" ||
    fail "the signed release does not say what it signs"
for file in SHA256SUMS.asc apt/dists/stable/InRelease apt/dists/stable/Release.gpg \
    apt/rescuers-archive-keyring.gpg; do
    [ -f "$work/a/dist/$file" ] || fail "the signed release has no $file"
done
listing_a="$(cd "$work/a/dist" && find . -type f | LC_ALL=C sort)"
listing_b="$(cd "$work/b/dist" && find . -type f | LC_ALL=C sort)"
[ "$listing_a" = "$listing_b" ] || fail "the two signed releases hold other files"
same=0
while read -r file; do
    if cmp -s "$work/a/dist/$file" "$work/b/dist/$file"; then
        same=$((same + 1))
    else
        fail "the two signed releases differ in $file"
    fi
done <<<"$listing_a"
pass "the two signed releases: $same files, the same bytes"

# Signed at the commit's time, OpenPGP and Authenticode alike.
created="$(gpg --list-packets <"$work/a/dist/SHA256SUMS.asc" 2>/dev/null |
    sed -n 's/.*created \([0-9]*\).*/\1/p' | head -n 1)"
[ "$created" = "$epoch" ] && pass "SHA256SUMS.asc was made at SOURCE_DATE_EPOCH" ||
    fail "SHA256SUMS.asc was made at $created, not at SOURCE_DATE_EPOCH $epoch"
when="$(LC_ALL=C TZ=UTC date -d "@$epoch" '+%b %e %H:%M:%S %Y')"
osslsigncode verify -CAfile "$keys/rescuers-test-signer.pem" -in "$work/a/dist/"*-setup.exe |
    grep -q "Signing time: $when GMT" && pass "the installer was signed at SOURCE_DATE_EPOCH" ||
    fail "the installer was not signed at SOURCE_DATE_EPOCH ($when)"

echo "== no key, passphrase or certificate in the output, dist/ or the build folders"
leaked() { # text: where it is found
    grep -rlF -- "$1" "$work/a" "$work/b" "$work/a.log" "$work/b.log" build/ci build/windows \
        2>/dev/null | grep -v '/CMakeFiles/\|\.o$' || true
}
secrets=("$(cat "$keys/openpgp.pass")" "$(cat "$keys/code.pass")" "PRIVATE KEY"
    "$(sed -n 5p "$keys/openpgp-secret.asc")" "$(sed -n 3p "$keys/rescuers-test-signer.key")"
    "$(sed -n 3p "$keys/rescuers-test-signer.pem")" "$keys")
for secret in "${secrets[@]}"; do
    where="$(leaked "$secret")"
    [ -z "$where" ] || fail "a key, passphrase, certificate or their folder found in: $where"
done
[ -z "$(ls -A "$work/tmp")" ] && pass "none of them in the output, dist/ or the build folders," \
    "and the throw-away GNUPGHOME is gone" || fail "left behind in TMPDIR: $(ls -A "$work/tmp")"

echo "== verify-release.sh accepts it"
"${verify[@]}" "$work/a/dist" >"$work/verify.log" 2>&1 && pass "the signed release is accepted" ||
    { cat "$work/verify.log" >&2; fail "verify-release.sh refuses the signed release"; }
# A user's check with Sequoia, as the README gives it.
sq verify --signer-cert "$keys/openpgp-public.asc" --detached "$work/a/dist/SHA256SUMS.asc" \
    "$work/a/dist/SHA256SUMS" >/dev/null 2>&1 && pass "sq verify: a good signature" ||
    fail "sq verify refuses SHA256SUMS.asc"
if scripts/verify-release.sh --key "$keys/other-public.asc" "$work/a/dist" >/dev/null 2>&1; then
    fail "verify-release.sh accepts the release against another key"
fi

echo "== the uninstaller that the installer writes, under Wine, is the signed one"
prefix="$work/wine"
RESCUERS_WINEPREFIX="$prefix" RESCUERS_WINE_BARE=1 scripts/wine-run.sh "$work/a/dist/"*-setup.exe \
    /S >"$work/wine.log" 2>&1 || { cat "$work/wine.log" >&2; fail "the installer fails in Wine"; }
written="$(find "$prefix/drive_c/users" -path '*/Programs/rescuers/uninstall.exe' | head -n 1)"
7zz x -y -o"$work/signed-programs" "$work/a/dist/"*-setup.exe uninstall.exe >/dev/null
if [ -n "$written" ] && cmp -s "$written" "$work/signed-programs/uninstall.exe" &&
    osslsigncode verify -CAfile "$keys/rescuers-test-signer.pem" -in "$written" >/dev/null 2>&1
then
    pass "the installed uninstall.exe: signed, and the one verify-release.sh reads out"
else
    fail "the installed uninstall.exe ('$written') is not the signed one"
fi

echo "== and refuses it with one byte changed"
change_one_byte() { # file: the byte in its middle becomes another letter or digit when it is
    # one (so that armour stays armour and the signature itself is what changes), else has its
    # lowest bit flipped
    python3 - "$1" <<'PYTHON'
import sys
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
i = len(data) // 2
c = data[i]
data[i] = (ord("B") if c == ord("A") else ord("A")) if chr(c).isalnum() else c ^ 1
open(path, "wb").write(data)
PYTHON
}
refused() { # what, the copy
    if "${verify[@]}" "$2" >"$work/refused.log" 2>&1; then
        fail "verify-release.sh accepts $1"
    else
        pass "refused: $1 ($(grep -m 1 'FAIL' "$work/refused.log" | cut -c 15-90)…)"
    fi
}
copy="$work/changed"
while read -r file; do
    rm -rf "$copy"
    cp -a "$work/a/dist" "$copy"
    change_one_byte "$copy/$file"
    refused "one byte of ${file#./}" "$copy"
done <<<"$listing_a"

# An attacker with the OpenPGP key but not the code-signing key: the installer's Authenticode
# signature is taken off, or made by another certificate, and SHA256SUMS made and signed again.
resign_sums() { # dist
    local names
    mapfile -t names < <(awk '{print $2}' "$1/SHA256SUMS")
    (cd "$1" && sha256sum "${names[@]}" >SHA256SUMS.new && mv SHA256SUMS.new SHA256SUMS)
    rm -f "$1/SHA256SUMS.asc"
    "${gpg[@]}" --armor --detach-sign --output "$1/SHA256SUMS.asc" "$1/SHA256SUMS"
}
rm -rf "$copy" && cp -a "$work/a/dist" "$copy"
setup="$(basename "$copy/"*-setup.exe)"
rm "$copy/$setup"
osslsigncode remove-signature -in "$work/a/dist/$setup" -out "$copy/$setup" >/dev/null
resign_sums "$copy"
refused "the installer without its signature (SHA256SUMS signed again)" "$copy"
rm -rf "$copy" && cp -a "$work/a/dist" "$copy"
rm "$copy/$setup"
osslsigncode sign -h sha256 -certs "$keys/another-signer.pem" -key "$keys/another-signer.key" \
    -readpass "$keys/code.pass" -time "$epoch" -in "$work/a/dist/$setup" -out "$copy/$setup" \
    >/dev/null
resign_sums "$copy"
refused "the installer signed by another certificate (SHA256SUMS signed again)" "$copy"
rm -rf "$copy" && cp -a "$work/a/dist" "$copy"
"${other[@]}" --armor --detach-sign --yes --output "$copy/SHA256SUMS.asc" "$copy/SHA256SUMS"
refused "SHA256SUMS signed by another key" "$copy"

echo "== with RESCUERS_SIGN_TIMESTAMP_URL: time-stamped by that server, and only then"
stamped() { # program: whether its signature carries a time stamp
    osslsigncode verify -CAfile "$keys/trusted.pem" -TSA-CAfile "$keys/trusted.pem" -in "$1" 2>&1 |
        grep -q 'Timestamp time:\|The signature is timestamped'
}
stamped "$work/a/dist/$setup" && fail "the release without a time-stamp server is time-stamped"
authority="$keys/tsa"
mkdir -p "$authority"
openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -subj "/CN=rescuers test time stamps" \
    -addext extendedKeyUsage=critical,timeStamping -addext keyUsage=critical,digitalSignature \
    -addext basicConstraints=CA:FALSE -keyout "$authority/tsa.key" -out "$authority/tsa.pem" \
    2>/dev/null
printf '%s\n' '[ tsa ]' 'default_tsa = answer' '[ answer ]' 'serial = serial' \
    'crypto_device = builtin' 'default_policy = 1.2.3.4.1' 'digests = sha256' \
    'signer_digest = sha256' 'accuracy = secs:1' 'ess_cert_id_alg = sha256' >"$authority/tsa.cnf"
echo 01 >"$authority/serial"
cat "$keys/rescuers-test-signer.pem" "$authority/tsa.pem" >"$keys/trusted.pem"
mkfifo "$work/tsa-port"
python3 tests/release/tsa.py "$authority" "$work/tsa-port" &
tsa=$!
read -r tsa_port <"$work/tsa-port"
env "${sign_env[@]}" RESCUERS_SIGN_TIMESTAMP_URL="http://127.0.0.1:$tsa_port/" \
    scripts/release.sh --only "source windows" --no-setup --dist "$work/stamped" \
    >"$work/stamped.log" 2>&1 || { tail -n 30 "$work/stamped.log" >&2; exit 1; }
7zz x -y -o"$work/stamped-programs" "$work/stamped/$setup" rescuers.exe uninstall.exe >/dev/null
all=1
for program in "$work/stamped/$setup" "$work/stamped-programs/"*.exe; do
    stamped "$program" || { all=0; fail "$(basename "$program") carries no time stamp"; }
done
[ "$all" -eq 0 ] || pass "the installer, its program and uninstaller carry the server's time" \
    "stamp ($(wc -l <"$authority/stamps") stamps given)"
if scripts/verify-release.sh --key "$keys/openpgp-public.asc" --code-ca "$keys/trusted.pem" \
    "$work/stamped" >"$work/verify-stamped.log" 2>&1; then
    pass "the time-stamped release is accepted"
else
    cat "$work/verify-stamped.log" >&2
    fail "verify-release.sh refuses the time-stamped release"
fi

if [ "$rebuild" -eq 1 ]; then
    echo "== verify-release.sh --rebuild: the Windows downloads against a fresh build"
    "${verify[@]}" --rebuild --only "source windows" --no-setup "$work/a/dist" \
        >"$work/rebuild.log" 2>&1 &&
        pass "the stripped installer, the zip and the tarball: the same as a fresh build's" ||
        { tail -n 30 "$work/rebuild.log" >&2; fail "the rebuild differs"; }
fi

finish
