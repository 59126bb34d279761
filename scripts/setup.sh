#!/usr/bin/env bash
# Installs the Debian packages that rescuers needs, and generates the locales the tests run in.
# Safe to run again: it installs only what is missing. The packages come in three tiers, each
# with what building and running needs:
#   scripts/setup.sh run        building and running the program (scripts/run.sh)
#   scripts/setup.sh test       and the tests, benchmarks, fuzzers and the format check on this
#                               machine, with the locales they run in (scripts/test.sh)
#   scripts/setup.sh cross      and the cross builds: arm64 (compiler, emulator) and Windows
#                               (mingw-w64, Wine, NSIS)
#   scripts/setup.sh web        and the web edition (scripts/web.sh, scripts/run.sh web) and its
#                               tests: emscripten, Node.js with npm and the page's npm packages
#                               (web/package-lock.json), chromium
#   scripts/setup.sh            all four (CI; the Windows program's tests need test and cross)
# Tiers may be combined: scripts/setup.sh test cross.
set -euo pipefail
if [ $# -eq 0 ]; then set -- run test cross web; fi
tier_test=0 tier_cross=0 tier_web=0
for tier in "$@"; do
    case "$tier" in
    run) ;; # in every tier
    test) tier_test=1 ;;
    cross) tier_cross=1 ;;
    web) tier_web=1 ;;
    *)
        echo "usage: $0 [run] [test] [cross] [web]" >&2
        exit 2
        ;;
    esac
done

# Tier run: building and running the program (every tier).
packages=(
    g++ cmake ninja-build pkgconf
    qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev libfontconfig-dev
    # the pictures drawn from their SVG sources at build time (imagemagick packs the .ico)
    librsvg2-bin imagemagick
    # Qt's X11 and Wayland platforms, a font, and Qt's own texts in the user's language
    qt6-qpa-plugins qt6-wayland fonts-dejavu-core qt6-translations-l10n
)

# Tier test: the tests, benchmarks, fuzzers and the format check on this machine.
if [ "$tier_test" -eq 1 ]; then
    packages+=(
        # the format check; the start-up benchmark's plain window draws its pictures with QtSvg
        git clang-format qt6-svg-dev
        # tests and benchmarks
        googletest libgtest-dev libgmock-dev libbenchmark-dev
        clang-14 libclang-rt-14-dev
        # instructions counted to the start-up's first idle moment (bench/startup --count)
        valgrind
        # exact rationals for the reference that every input of the window is checked against
        libgmp-dev
        # running the window (also on a headless machine) and driving it for real
        xvfb xauth xdotool wmctrl openbox x11-utils xclip
        # GNOME's and KDE's window managers on X11 (KDE's with its own frame), for the window's
        # tests under them
        mutter kwin-x11 kwin-style-breeze
        locales util-linux python3 time
        # the save cases by hand: ACLs (setfacl, getfacl) and extended attributes (setfattr, getfattr)
        acl attr
        # the save's fault table: every file call of a save made to fail, or killed, in turn
        strace
        # a screen reader's view (AT-SPI in a private D-Bus session) and a Wayland desktop
        at-spi2-core python3-pyatspi gir1.2-atspi-2.0 dbus dbus-x11 weston xwayland
        # a real screen reader and its speech, for what a blind user hears
        orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
        # checking the installed desktop files, the manual pages and the Debian package, and
        # what "about" has the desktop open (xdg-open, and file for a file's type)
        desktop-file-utils appstream man-db groff-base lintian xdg-utils file
    )
fi

# Tier cross: the cross builds and their tests under an emulator.
if [ "$tier_cross" -eq 1 ]; then
    packages+=(
        # the calculation for arm64: a cross compiler and an emulator to run its tests
        g++-aarch64-linux-gnu qemu-user
        # Windows: the cross compiler (posix threads, for Qt), the 64-bit Wine for the tests, NSIS
        # and zip for the installer and the portable zip, dpkg-dev for Qt's source package
        g++-mingw-w64-x86-64-posix wine64 nsis zip unzip dpkg-dev
        # Qt for Windows packs its MIME database with Perl, minified by xmlstarlet on every machine
        perl xmlstarlet
        # releases: builds varied and compared (disorderfs, faketime, diffoscope, reprotest)
        reprotest disorderfs faketime diffoscope-minimal
        # signed releases: OpenPGP (gpg signs, sq checks as a user would), Authenticode
        # (osslsigncode, openssl; 7zip reads the uninstaller out of an installer), the apt
        # repository (apt-ftparchive) and its test in a fresh Debian root (debootstrap)
        gnupg sq osslsigncode openssl 7zip apt-utils debootstrap
    )
fi

# Tier web: the web edition's module, its page and their tests.
if [ "$tier_web" -eq 1 ]; then
    packages+=(
        # the rules compiled to WebAssembly, and Node.js, which runs emscripten's tools, the
        # page's build and the proof over every input on the module
        emscripten nodejs python3
        # the page's browser tests
        chromium
    )
    # npm comes with Node.js from elsewhere; with Debian's, it is a package of its own.
    if ! command -v npm >/dev/null; then packages+=(npm); fi
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ "${#missing[@]}" -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The page's npm packages, as web/package-lock.json pins them (again only when it changed).
web="$(dirname "$0")/../web"
if [ "$tier_web" -eq 1 ] && [ -f "$web/package-lock.json" ]; then
    lock="$(cd "$web/.." && sha256sum web/package-lock.json)"
    if [ "$(cat "$web/node_modules/.installed-lock" 2>/dev/null)" != "$lock" ]; then
        (cd "$web" && npm ci --no-audit --no-fund --loglevel=error)
        echo "$lock" >"$web/node_modules/.installed-lock"
    fi
fi

# The tests run the window in Russian and English locales; a locale that is not generated
# makes X window titles come out garbled.
if [ "$tier_test" -eq 0 ]; then
    exit 0
fi
need_gen=0
for loc in ru_RU.UTF-8 en_US.UTF-8; do
    if ! locale -a 2>/dev/null | grep -qi "^${loc%%.*}\.utf-\?8$"; then
        $SUDO sed -i "s/^# *${loc} UTF-8/${loc} UTF-8/" /etc/locale.gen
        grep -q "^${loc} UTF-8" /etc/locale.gen || echo "${loc} UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
        need_gen=1
    fi
done
if [ "$need_gen" -eq 1 ]; then
    $SUDO locale-gen >/dev/null
fi
