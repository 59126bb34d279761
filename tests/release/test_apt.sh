#!/usr/bin/env bash
# The apt repository of a signed release, as a Debian user meets it (as root, or through sudo):
#     tests/release/test_apt.sh [--keep]
# In a fresh Debian 12 root (debootstrap, minbase), with the repositories served over 127.0.0.1
# (Python's http.server) and added with signed-by= the release key's keyring:
# - a repository whose InRelease was signed by another key is refused (apt-get update fails and
#   offers no rescuers);
# - the release's repository installs rescuers with apt-get install;
# - a second repository, with the same package at a higher version, upgrades it with
#   apt-get upgrade.
# The repositories are made by scripts/release-sign.sh, as scripts/release.sh makes them, from
# the amd64 package that scripts/release.sh packs from build/ci (built when missing). The packages
# of the Debian root and rescuers' dependencies come from the Debian mirror (RESCUERS_DEBIAN_MIRROR,
# default deb.debian.org) and are kept in /var/cache/rescuers-debootstrap for the next run
# (RESCUERS_DEBOOTSTRAP_CACHE).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
keep=0
[ "${1:-}" = "--keep" ] && keep=1
if [ "$(id -u)" -ne 0 ]; then
    # debootstrap, chroot and mount need root, as scripts/setup.sh does.
    exec sudo --preserve-env=TMPDIR,RESCUERS_DEBIAN_MIRROR,RESCUERS_DEBOOTSTRAP_CACHE "$0" "$@"
fi
mirror="${RESCUERS_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
cache="${RESCUERS_DEBOOTSTRAP_CACHE:-/var/cache/rescuers-debootstrap}"

# shellcheck source=tests/release/lib.sh
. tests/release/lib.sh
release_test apt
chroot="$work/root"
server=""
release_test_stop() {
    [ -z "$server" ] || kill "$server" 2>/dev/null || true
    for mount in "$chroot/var/cache/apt/archives" "$chroot/proc"; do
        if mountpoint -q "$mount" 2>/dev/null; then
            umount "$mount" || umount -l "$mount" || true
        fi
        # Never remove what a mount still shows: the package cache, or /proc.
        if mountpoint -q "$mount" 2>/dev/null; then keep=1; fi
    done
    for home in "$work"/keys/*/; do
        gpgconf --homedir "$home" --kill all 2>/dev/null || true
    done
}

echo "== the repositories: the release's, one with a higher version, one signed by another key"
epoch="$(scripts/source-date-epoch.sh)"
export SOURCE_DATE_EPOCH="$epoch"
scripts/release.sh --only deb-amd64 --no-setup --dist "$work/deb" >"$work/deb.log" 2>&1 ||
    { tail -n 30 "$work/deb.log" >&2; exit 1; }
deb="$(ls "$work"/deb/rescuers_*_amd64.deb)"
version="$(dpkg-deb -f "$deb" Version)"
higher="$version+upgrade1"
key() { # name: a throw-away OpenPGP key, its secret part in keys/NAME.asc
    mkdir -p -m 700 "$work/keys/$1"
    local gpg=(gpg --homedir "$work/keys/$1" --batch --no-tty --quiet --passphrase ''
        --pinentry-mode loopback)
    "${gpg[@]}" --faked-system-time "$((epoch - 86400))" \
        --quick-gen-key "$1 (throw-away)" ed25519 sign never 2>/dev/null
    "${gpg[@]}" --armor --export-secret-keys >"$work/keys/$1.asc"
}
key release
key another
repository() { # name, key, package: the release's apt/ for that package, served as NAME/apt
    mkdir -p "$work/dist/$1"
    cp "$3" "$work/dist/$1/"
    (cd "$work/dist/$1" && sha256sum -- *.deb >SHA256SUMS)
    SOURCE_DATE_EPOCH="$epoch" RESCUERS_SIGN_OPENPGP_KEY="$work/keys/$2.asc" \
        scripts/release-sign.sh "$work/dist/$1"
    mkdir -p "$work/served/$1"
    cp -a "$work/dist/$1/apt" "$work/served/$1/"
}
repository release release "$deb"
# The same package at a higher version: its control file's Version changed, nothing else.
dpkg-deb -R "$deb" "$work/higher"
sed -i "s/^Version: .*/Version: $higher/" "$work/higher/DEBIAN/control"
dpkg-deb --root-owner-group -Zxz -b "$work/higher" "$work/rescuers_${higher}_amd64.deb" >/dev/null
repository upgrade release "$work/rescuers_${higher}_amd64.deb"
repository other-key another "$deb"

echo "== a fresh Debian root"
mkdir -p "$cache/debootstrap" "$cache/apt/partial"
start=$(date +%s)
debootstrap --variant=minbase --cache-dir="$cache/debootstrap" bookworm "$chroot" "$mirror" \
    >"$work/debootstrap.log" 2>&1 || { tail -n 30 "$work/debootstrap.log" >&2; exit 1; }
echo "apt: debootstrap took $(($(date +%s) - start)) s"
mount -t proc proc "$chroot/proc"
mount --bind "$cache/apt" "$chroot/var/cache/apt/archives"
# No service starts in the root; apt reaches 127.0.0.1 directly, whatever proxy it is given.
printf '#!/bin/sh\nexit 101\n' >"$chroot/usr/sbin/policy-rc.d"
chmod 755 "$chroot/usr/sbin/policy-rc.d"
echo 'Acquire::http::Proxy::127.0.0.1 "DIRECT";' >"$chroot/etc/apt/apt.conf.d/50local"
echo 'APT::Keep-Downloaded-Packages "true";' >>"$chroot/etc/apt/apt.conf.d/50local"
mkdir -p "$chroot/etc/apt/keyrings"
cp "$work/served/release/apt/rescuers-archive-keyring.gpg" "$chroot/etc/apt/keyrings/"

# The server: a port of its own, told through a pipe once it listens.
mkfifo "$work/port"
python3 -c '
import functools, http.server, sys

class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass
handler = functools.partial(Quiet, directory=sys.argv[1])
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
with open(sys.argv[2], "w") as port:
    port.write(f"{server.server_port}\n")
server.serve_forever()
' "$work/served" "$work/port" &
server=$!
read -r port <"$work/port"

in_root() {
    chroot "$chroot" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"
}
use() { # repository: the one rescuers source of the root
    echo "deb [signed-by=/etc/apt/keyrings/rescuers-archive-keyring.gpg]" \
        "http://127.0.0.1:$port/$1/apt stable main" >"$chroot/etc/apt/sources.list.d/rescuers.list"
}
candidate() { in_root apt-cache policy rescuers | sed -n 's/^ *Candidate: //p'; }
installed() { in_root dpkg-query -W -f '${Version}' rescuers 2>/dev/null || true; }

echo "== signed by another key: refused"
use other-key
if in_root apt-get update >"$work/update-other.log" 2>&1; then
    fail "apt-get update accepts a repository signed by another key"
elif ! grep -q 'NO_PUBKEY\|not signed' "$work/update-other.log"; then
    cat "$work/update-other.log" >&2
    fail "apt-get update failed on the other key's repository for another reason"
elif [ -n "$(candidate)" ] && [ "$(candidate)" != "(none)" ]; then
    fail "apt offers rescuers $(candidate) from a repository signed by another key"
else
    pass "the repository signed by another key is refused: $(grep -o 'NO_PUBKEY [0-9A-F]*' \
        "$work/update-other.log" | head -n 1)"
fi

echo "== the release's repository: apt-get install rescuers"
use release
in_root apt-get update >"$work/update.log" 2>&1 || { cat "$work/update.log" >&2; exit 1; }
if in_root apt-get install -y --no-install-recommends rescuers >"$work/install.log" 2>&1 &&
    [ "$(installed)" = "$version" ] && [ -x "$chroot/usr/bin/rescuers" ]; then
    pass "rescuers $version installed, /usr/bin/rescuers in place"
else
    tail -n 30 "$work/install.log" >&2
    fail "apt-get install rescuers did not install $version (installed: $(installed))"
fi

echo "== a higher version: apt-get upgrade"
use upgrade
in_root apt-get update >"$work/update2.log" 2>&1 || { cat "$work/update2.log" >&2; exit 1; }
if in_root apt-get upgrade -y >"$work/upgrade.log" 2>&1 && [ "$(installed)" = "$higher" ]; then
    pass "apt-get upgrade brought rescuers $higher"
else
    tail -n 30 "$work/upgrade.log" >&2
    fail "apt-get upgrade left rescuers at $(installed), not $higher"
fi

finish
