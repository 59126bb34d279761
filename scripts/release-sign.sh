#!/usr/bin/env bash
# The OpenPGP part of a signed release (the Authenticode part is scripts/sign-code.sh's):
#     scripts/release-sign.sh --announce     checks the settings and says in one line what a
#                                            release will sign
#     scripts/release-sign.sh DIST           signs DIST/SHA256SUMS (DIST/SHA256SUMS.asc) and
#                                            makes the apt repository DIST/apt from DIST's .debs
# The settings name files, never their contents:
#   RESCUERS_SIGN_OPENPGP_KEY        an OpenPGP secret key (armoured or not)
#   RESCUERS_SIGN_OPENPGP_PASS_FILE  a file holding its passphrase, when it has one
#   RESCUERS_SIGN_CODE_CERT, RESCUERS_SIGN_CODE_KEY, RESCUERS_SIGN_CODE_PASS_FILE,
#   RESCUERS_SIGN_TIMESTAMP_URL      Authenticode (scripts/sign-code.sh)
# The key is imported into a throw-away GNUPGHOME outside DIST and the build folders, removed
# when this ends. Every signature is made at SOURCE_DATE_EPOCH (or at the key's creation, when
# that is later: a signature may not be older than its key), so the same files and key give the
# same signed bytes; the apt repository's dates are the same time.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"

readable() { # setting name
    local file="${!1}"
    if [ ! -f "$file" ] || [ ! -r "$file" ]; then
        echo "release: $1 names no readable file" >&2
        exit 2
    fi
}

if [ "${1:-}" = "--announce" ]; then
    parts=()
    if [ -n "${RESCUERS_SIGN_OPENPGP_KEY:-}" ]; then
        readable RESCUERS_SIGN_OPENPGP_KEY
        parts+=("SHA256SUMS and the apt repository (OpenPGP)")
    fi
    if [ -n "${RESCUERS_SIGN_CODE_CERT:-}${RESCUERS_SIGN_CODE_KEY:-}" ]; then
        if [ -z "${RESCUERS_SIGN_CODE_CERT:-}" ] || [ -z "${RESCUERS_SIGN_CODE_KEY:-}" ]; then
            echo "release: RESCUERS_SIGN_CODE_CERT and RESCUERS_SIGN_CODE_KEY go together" >&2
            exit 2
        fi
        readable RESCUERS_SIGN_CODE_CERT
        readable RESCUERS_SIGN_CODE_KEY
        stamp="no time stamp"
        if [ -n "${RESCUERS_SIGN_TIMESTAMP_URL:-}" ]; then
            stamp="time-stamped by $RESCUERS_SIGN_TIMESTAMP_URL"
        fi
        parts+=("the Windows programs (Authenticode, $stamp)")
    fi
    for pass in RESCUERS_SIGN_OPENPGP_PASS_FILE RESCUERS_SIGN_CODE_PASS_FILE; do
        if [ -n "${!pass:-}" ]; then readable "$pass"; fi
    done
    if [ "${#parts[@]}" -eq 0 ]; then
        echo "release: unsigned (no RESCUERS_SIGN_OPENPGP_KEY, RESCUERS_SIGN_CODE_CERT or" \
            "RESCUERS_SIGN_CODE_KEY set)"
    elif [ "${#parts[@]}" -eq 1 ]; then
        echo "release: signing ${parts[0]}"
    else
        echo "release: signing ${parts[0]} and ${parts[1]}"
    fi
    exit 0
fi

dist="$(realpath "$1")"
if [ -z "${RESCUERS_SIGN_OPENPGP_KEY:-}" ]; then
    exit 0
fi
epoch="${SOURCE_DATE_EPOCH:?release-sign: SOURCE_DATE_EPOCH is not set}"

gnupghome="$(mktemp -d "${TMPDIR:-/tmp}/rescuers-gnupg.XXXXXX")"
cleanup() {
    gpgconf --homedir "$gnupghome" --kill all 2>/dev/null || true
    rm -rf "$gnupghome"
}
trap cleanup EXIT
gpg=(gpg --homedir "$gnupghome" --batch --no-tty --quiet --no-auto-key-locate)
if [ -n "${RESCUERS_SIGN_OPENPGP_PASS_FILE:-}" ]; then
    gpg+=(--pinentry-mode loopback --passphrase-file "$RESCUERS_SIGN_OPENPGP_PASS_FILE")
fi
if ! "${gpg[@]}" --import "$RESCUERS_SIGN_OPENPGP_KEY" 2>"$gnupghome/import.log"; then
    cat "$gnupghome/import.log" >&2
    echo "release: RESCUERS_SIGN_OPENPGP_KEY holds no OpenPGP key that gpg can import" >&2
    exit 1
fi
listing="$("${gpg[@]}" --with-colons --list-secret-keys)"
fingerprint="$(awk -F: '$1 == "sec" {primary = 1; next} primary && $1 == "fpr" {print $10; exit}' \
    <<<"$listing")"
if [ -z "$fingerprint" ] || [ "$(grep -c '^sec:' <<<"$listing")" -ne 1 ]; then
    echo "release: RESCUERS_SIGN_OPENPGP_KEY must hold exactly one secret key" >&2
    exit 1
fi
# The newest creation time of the key and its subkeys: the signature is made no earlier.
created="$(awk -F: '$1 == "sec" || $1 == "ssb" {print $6}' <<<"$listing" | sort -n | tail -n 1)"
if [ "$created" -gt "$epoch" ]; then epoch="$created"; fi

sign() { # mode (--detach-sign or --clearsign), in, out
    # gpg warns that its clock is set; any other message is worth seeing.
    if ! "${gpg[@]}" --faked-system-time "$epoch!" --local-user "$fingerprint" \
        --digest-algo SHA512 --armor "$1" --output "$3" "$2" 2>"$gnupghome/sign.log"; then
        grep -v 'faked system time' "$gnupghome/sign.log" >&2 || true
        echo "release: could not sign $2" >&2
        exit 1
    fi
    grep -v 'faked system time' "$gnupghome/sign.log" >&2 || true
}

cd "$dist"
rm -f SHA256SUMS.asc
sign --detach-sign SHA256SUMS SHA256SUMS.asc

# The apt repository: one suite, stable, with the packages of every architecture made.
rm -rf apt
debs=()
for deb in rescuers_*.deb; do
    [ -f "$deb" ] && debs+=("$deb")
done
if [ "${#debs[@]}" -eq 0 ]; then
    exit 0
fi
archs=()
for deb in "${debs[@]}"; do
    archs+=("$(dpkg-deb -f "$deb" Architecture)")
done
mapfile -t archs < <(printf '%s\n' "${archs[@]}" | LC_ALL=C sort -u)
mkdir -p apt/pool/main/r/rescuers
cp "${debs[@]}" apt/pool/main/r/rescuers/
cd apt
suite=dists/stable
for arch in "${archs[@]}"; do
    mkdir -p "$suite/main/binary-$arch"
    apt-ftparchive --arch "$arch" packages pool >"$suite/main/binary-$arch/Packages"
    gzip -9n <"$suite/main/binary-$arch/Packages" >"$suite/main/binary-$arch/Packages.gz"
done
date="$(LC_ALL=C date -u -d "@$epoch" '+%a, %d %b %Y %H:%M:%S UTC')"
release=(-o APT::FTPArchive::MD5=false -o APT::FTPArchive::SHA1=false
    -o APT::FTPArchive::Release::Origin=rescuers -o APT::FTPArchive::Release::Label=rescuers
    -o APT::FTPArchive::Release::Suite=stable -o APT::FTPArchive::Release::Codename=stable
    -o APT::FTPArchive::Release::Components=main
    -o APT::FTPArchive::Release::Architectures="${archs[*]}"
    -o APT::FTPArchive::Release::Date="$date"
    -o APT::FTPArchive::Release::Signed-By="$fingerprint"
    -o APT::FTPArchive::Release::Description="rescuers: the Debian packages of its releases")
apt-ftparchive "${release[@]}" release "$suite" >"$gnupghome/Release"
mv "$gnupghome/Release" "$suite/Release"
sign --clearsign "$suite/Release" "$suite/InRelease"
sign --detach-sign "$suite/Release" "$suite/Release.gpg"
# The key that signed it, for apt's signed-by= (a binary keyring, as apt reads it anywhere).
"${gpg[@]}" --export "$fingerprint" >rescuers-archive-keyring.gpg
