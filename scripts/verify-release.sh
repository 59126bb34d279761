#!/usr/bin/env bash
# Checks a signed release folder, as made by scripts/release.sh with the signing settings:
#     scripts/verify-release.sh [--key PUBLIC-KEY-FILE] [--code-ca CERTIFICATES] [--rebuild]
#                               [--only PARTS] [--no-setup] [--keep] DIST
# - SHA256SUMS names every download in DIST and each one's SHA-256 is right;
# - SHA256SUMS.asc is a good OpenPGP signature of SHA256SUMS by the project's key,
#   packaging/release-key.asc, or by the key in PUBLIC-KEY-FILE;
# - every Windows program has a good Authenticode signature (SHA-256) whose certificate chains up
#   to CERTIFICATES (default: Debian's ca-certificates, as osslsigncode's), and so does a time
#   stamp's, when there is one: the installers in DIST, the programs in the zips, the program and
#   the uninstaller inside each installer;
# - the apt repository DIST/apt, when there is one: InRelease and Release.gpg good signatures of
#   Release by the same key, Release's checksums those of the package lists, the package lists'
#   those of the packages, each package the same bytes as the download of its name, and the
#   keyring the same key.
# With --rebuild the release's source tarball is unpacked and built again (its scripts/release.sh,
# for the parts DIST holds or PARTS, with the setup unless --no-setup), with the release's own
# Authenticode signatures of the programs inside the zip and the installer attached to the fresh
# build's, and every download is compared byte for byte: the installers with their signatures
# removed (osslsigncode remove-signature), the rest as they are. So anyone can show that the
# signed downloads are what the source makes. The rebuild's folder is removed unless --keep.
# Exit status 0 when every check passes, 1 when one fails, 2 when it cannot check.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
key="$root/packaging/release-key.asc"
ca=/etc/ssl/certs/ca-certificates.crt
rebuild=0
only=""
setup=()
keep=0
dist=""
usage() {
    echo "usage: scripts/verify-release.sh [--key PUBLIC-KEY-FILE] [--code-ca CERTIFICATES]" \
        "[--rebuild] [--only PARTS] [--no-setup] [--keep] DIST" >&2
    exit 2
}
while [ $# -gt 0 ]; do
    case "$1" in
    --key) key="$2"; shift 2 ;;
    --code-ca) ca="$2"; shift 2 ;;
    --rebuild) rebuild=1; shift ;;
    --only) only="$2"; shift 2 ;;
    --no-setup) setup=(--no-setup); shift ;;
    --keep) keep=1; shift ;;
    -*) usage ;;
    *) [ -z "$dist" ] || usage; dist="$(realpath "$1")"; shift ;;
    esac
done
[ -n "$dist" ] && [ -d "$dist" ] || usage

work="$(mktemp -d "${TMPDIR:-/tmp}/rescuers-verify.XXXXXX")"
cleanup() {
    gpgconf --homedir "$work/gnupg" --kill all 2>/dev/null || true
    gpgconf --homedir "$work/keyring" --kill all 2>/dev/null || true
    if [ "$keep" -eq 0 ]; then rm -rf "$work"; else echo "verify: kept $work"; fi
}
trap cleanup EXIT
failures=0
fail() {
    echo "verify: FAIL: $*" >&2
    failures=$((failures + 1))
}
ok() { echo "verify: ok    $*"; }

# The trusted key as a keyring that gpgv reads, and its fingerprints.
if ! [ -f "$key" ]; then
    echo "verify: no public key $key" >&2
    exit 2
fi
if grep -q '^RESCUERS RELEASE KEY PLACEHOLDER' "$key"; then
    echo "verify: $key holds no key yet (see docs/releasing.md): name one with --key" >&2
    exit 2
fi
mkdir -m 700 "$work/gnupg"
gpg=(gpg --homedir "$work/gnupg" --batch --no-tty --quiet --no-auto-key-locate)
if ! "${gpg[@]}" --import "$key" 2>/dev/null; then
    echo "verify: $key holds no OpenPGP public key" >&2
    exit 2
fi
"${gpg[@]}" --export >"$work/trusted.gpg"
fingerprints() { # keyring: the primary keys' fingerprints
    "${gpg[@]}" --with-colons --show-keys "$1" 2>/dev/null |
        awk -F: '$1 == "pub" {p = 1; next} p && $1 == "fpr" {print $10; p = 0}' | LC_ALL=C sort
}
trusted="$(fingerprints "$work/trusted.gpg")"
good_signature() { # signature, signed file
    local status
    status="$(gpgv --homedir "$work/gnupg" --keyring "$work/trusted.gpg" --status-fd 1 "$1" "$2" \
        2>/dev/null)" || return 1
    grep -q '^\[GNUPG:\] VALIDSIG ' <<<"$status"
}

cd "$dist"

# SHA256SUMS and its signature.
if [ ! -f SHA256SUMS ]; then
    echo "verify: $dist has no SHA256SUMS" >&2
    exit 1
fi
if [ ! -f SHA256SUMS.asc ]; then
    fail "no SHA256SUMS.asc: the release is not signed"
elif good_signature SHA256SUMS.asc SHA256SUMS; then
    ok "SHA256SUMS.asc: a good signature by $(tr '\n' ' ' <<<"$trusted")"
else
    fail "SHA256SUMS.asc is not a good signature of SHA256SUMS by $key"
fi
downloads=()
while read -r sum name; do
    # Names as release.sh writes them: plain file names in this folder.
    if ! [[ "$sum" =~ ^[0-9a-f]{64}$ ]] || [[ "$name" == */* ]] || [ -z "$name" ]; then
        fail "SHA256SUMS: an entry that is no file of this folder: $sum $name"
        continue
    fi
    downloads+=("$name")
    if [ ! -f "$name" ]; then
        fail "$name is named in SHA256SUMS and missing"
    elif [ "$(sha256sum <"$name" | cut -d ' ' -f 1)" = "$sum" ]; then
        ok "$name: its SHA-256 is SHA256SUMS's"
    else
        fail "$name: its SHA-256 is not the one in SHA256SUMS: the file was changed"
    fi
done <SHA256SUMS
for file in *; do
    [ -f "$file" ] || continue
    case "$file" in SHA256SUMS | SHA256SUMS.asc) continue ;; esac
    [[ " ${downloads[*]} " == *" $file "* ]] || fail "$file is not named in SHA256SUMS"
done

# Authenticode: every Windows program, also those inside the zips and installers.
mkdir -p "$work/programs"
authenticode() { # file, its name for messages
    local log
    if log="$(osslsigncode verify -CAfile "$ca" -TSA-CAfile "$ca" -in "$1" 2>&1)" &&
        grep -q 'Message digest algorithm *: SHA256' <<<"$log"; then
        ok "$2: a good Authenticode signature (SHA-256)"
    else
        fail "$2: no good Authenticode SHA-256 signature chaining up to $ca"
    fi
}
for file in *.exe; do
    [ -f "$file" ] || continue
    authenticode "$file" "$file"
    inside="$work/programs/$file"
    mkdir -p "$inside"
    if 7zz x -y -o"$inside" "$file" rescuers.exe uninstall.exe >/dev/null 2>&1 &&
        [ -f "$inside/rescuers.exe" ] && [ -f "$inside/uninstall.exe" ]; then
        authenticode "$inside/rescuers.exe" "$file: rescuers.exe"
        authenticode "$inside/uninstall.exe" "$file: uninstall.exe"
    else
        fail "$file: rescuers.exe and uninstall.exe cannot be read out of it"
    fi
done
for file in *.zip; do
    [ -f "$file" ] || continue
    inside="$work/programs/$file"
    mkdir -p "$inside"
    unzip -q -o "$file" -d "$inside" || { fail "$file: cannot be unpacked"; continue; }
    found=0
    while read -r program; do
        found=1
        authenticode "$program" "$file: ${program#"$inside"/}"
    done < <(find "$inside" -name '*.exe' | LC_ALL=C sort)
    # The Windows zip holds the program; another zip (the web edition's) holds none.
    [[ "$file" != *-win64.zip ]] || [ "$found" -eq 1 ] || fail "$file holds no .exe"
done

# The apt repository.
if [ -d apt ]; then
    suite=apt/dists/stable
    if good_signature "$suite/Release.gpg" "$suite/Release"; then
        ok "$suite/Release.gpg: a good signature"
    else
        fail "$suite/Release.gpg is not a good signature of Release by $key"
    fi
    status="$(gpgv --homedir "$work/gnupg" --keyring "$work/trusted.gpg" --status-fd 1 \
        --output "$work/InRelease.text" "$suite/InRelease" 2>/dev/null)" || status=""
    if ! grep -q '^\[GNUPG:\] VALIDSIG ' <<<"$status" ||
        [ "$(head -n 1 "$suite/InRelease")" != "-----BEGIN PGP SIGNED MESSAGE-----" ] ||
        [ "$(tail -n 1 "$suite/InRelease")" != "-----END PGP SIGNATURE-----" ]; then
        fail "$suite/InRelease is not a good signature by $key"
    elif cmp -s "$work/InRelease.text" "$suite/Release"; then
        ok "$suite/InRelease: a good signature of Release"
    else
        fail "$suite/InRelease signs another text than Release"
    fi
    # Release's SHA256 section: each file of the suite, its size and sum.
    listed="$(awk '/^[^ ]/ {s = ($1 == "SHA256:")} s && /^ / {print $1, $2, $3}' "$suite/Release")"
    while read -r sum size name; do
        file="$suite/$name"
        if [ ! -f "$file" ] || [ "$(stat -c %s "$file")" != "$size" ] ||
            [ "$(sha256sum <"$file" | cut -d ' ' -f 1)" != "$sum" ]; then
            fail "$file is not the one Release names"
        fi
    done <<<"$listed"
    while read -r file; do
        grep -q " ${file#"$suite"/}$" <<<"$listed" || fail "$file is not named in Release"
    done < <(find "$suite" -type f ! -name Release ! -name InRelease ! -name Release.gpg)
    # The package lists: each package's size and sum, and that it is the download of its name.
    pooled=""
    for packages in "$suite"/main/binary-*/Packages; do
        [ -f "$packages" ] || continue
        while read -r name size sum; do
            pooled+="$name"$'\n'
            file="apt/$name"
            if [ ! -f "$file" ] || [ "$(stat -c %s "$file")" != "$size" ] ||
                [ "$(sha256sum <"$file" | cut -d ' ' -f 1)" != "$sum" ]; then
                fail "$file is not the one $packages names"
            elif ! cmp -s "$file" "$(basename "$file")"; then
                fail "$file is not the download $(basename "$file")"
            else
                ok "$file: as Packages names it, and the download of its name"
            fi
        done < <(awk '/^Filename:/ {f = $2} /^Size:/ {s = $2} /^SHA256:/ {h = $2}
                      /^$/ {if (f) print f, s, h; f = ""} END {if (f) print f, s, h}' "$packages")
    done
    while read -r file; do
        grep -qx "${file#apt/}" <<<"$pooled" || fail "$file is in no package list"
    done < <(find apt/pool -type f)
    # The same key, with the same valid signatures on it: a damaged one loses some on import.
    mkdir -m 700 "$work/keyring"
    minimal=(--batch --quiet --export-options export-minimal --export)
    gpg --homedir "$work/keyring" --batch --quiet --import apt/rescuers-archive-keyring.gpg \
        2>/dev/null || true
    if [ "$(fingerprints apt/rescuers-archive-keyring.gpg)" = "$trusted" ] &&
        cmp -s <("${gpg[@]}" "${minimal[@]}") <(gpg --homedir "$work/keyring" "${minimal[@]}"); then
        ok "apt/rescuers-archive-keyring.gpg: the same key"
    else
        fail "apt/rescuers-archive-keyring.gpg is not the key $key"
    fi
fi

if [ "$rebuild" -eq 1 ]; then
    if [ "$failures" -ne 0 ]; then
        echo "verify: FAIL: $failures checks failed; no rebuild of a release that fails them" >&2
        exit 1
    fi
    tarballs=(rescuers-*.tar.gz)
    if [ "${#tarballs[@]}" -ne 1 ] || [ ! -f "${tarballs[0]}" ]; then
        echo "verify: --rebuild needs the release's one source tarball in $dist" >&2
        exit 2
    fi
    every=0
    if [ -z "$only" ]; then
        every=1
        only=source
        compgen -G 'rescuers_*_amd64.deb' >/dev/null && only+=" deb-amd64"
        compgen -G 'rescuers_*_arm64.deb' >/dev/null && only+=" deb-arm64"
        compgen -G '*.exe' >/dev/null && only+=" windows"
        compgen -G '*-web.zip' >/dev/null && only+=" web"
    fi
    # The signatures of the programs packed inside the zip and the installer, for the fresh
    # build to attach (scripts/sign-code.sh).
    mkdir -p "$work/signatures"
    for file in *.exe; do
        [ -f "$file" ] || continue
        osslsigncode extract-signature -pem -in "$work/programs/$file/rescuers.exe" \
            -out "$work/signatures/rescuers.exe.sig.pem" >/dev/null
        osslsigncode extract-signature -pem -in "$work/programs/$file/uninstall.exe" \
            -out "$work/signatures/uninstall.exe.sig.pem" >/dev/null
    done
    mkdir -p "$work/source"
    tar -xzf "${tarballs[0]}" -C "$work/source"
    source="$(echo "$work"/source/*/)"
    echo "== verify: building ${tarballs[0]} again ($only), in $work"
    if ! env -u RESCUERS_SIGN_OPENPGP_KEY -u RESCUERS_SIGN_CODE_CERT -u RESCUERS_SIGN_CODE_KEY \
        -u RESCUERS_SIGN_TIMESTAMP_URL -u SOURCE_DATE_EPOCH \
        RESCUERS_SIGN_CODE_ATTACH="$work/signatures" "$source/scripts/release.sh" \
        --dist "$work/fresh" --build "$work/build" --only "$only" \
        "${setup[@]}" >"$work/rebuild.log" 2>&1; then
        tail -n 40 "$work/rebuild.log" >&2
        fail "the fresh build failed (the whole log: $work/rebuild.log, kept)"
        keep=1
        exit 1
    fi
    # An installer's signature pads the file and sets the PE checksum: the fresh installer gets
    # the release's signature too (which fits only a file of the same signed bytes), then both
    # lose it again and are compared.
    mkdir -p "$work/stripped" "$work/outer"
    for file in "$work"/fresh/*; do
        name="$(basename "$file")"
        case "$name" in SHA256SUMS | SHA256SUMS.asc) continue ;; esac
        if [[ "$name" == *.exe ]]; then
            osslsigncode extract-signature -pem -in "$name" -out "$work/outer/$name.sig.pem" \
                >/dev/null
            cp "$file" "$work/stripped/fresh-$name"
            if ! RESCUERS_SIGN_CODE_ATTACH="$work/outer" "$root/scripts/sign-code.sh" "$name" \
                "$work/stripped/fresh-$name" 2>/dev/null; then
                fail "$name differs from the fresh build's: the release's signature does not fit it"
                continue
            fi
            osslsigncode remove-signature -in "$name" -out "$work/stripped/$name" >/dev/null
            osslsigncode remove-signature -in "$work/stripped/fresh-$name" \
                -out "$work/stripped/fresh-$name.unsigned" >/dev/null
            if cmp -s "$work/stripped/$name" "$work/stripped/fresh-$name.unsigned"; then
                ok "$name without its signature: the same bytes as the fresh build's"
            else
                fail "$name without its signature differs from the fresh build's"
            fi
        elif cmp -s "$name" "$file"; then
            ok "$name: the same bytes as the fresh build's"
        else
            fail "$name differs from the fresh build's (diffoscope shows where)"
        fi
    done
    for file in "${downloads[@]}"; do
        [ "$every" -eq 0 ] || [ -f "$work/fresh/$file" ] || fail "$file: the fresh build made none"
    done
fi

if [ "$failures" -ne 0 ]; then
    echo "verify: FAIL: $failures checks failed" >&2
    exit 1
fi
echo "verify: every check passed"
