#!/usr/bin/env bash
# Makes every download of one version in dist/, bit for bit the same on every run from the same
# commit (and from the source tarball of that commit):
#     scripts/release.sh [--dist DIR] [--build DIR]
#                        [--only "source deb-amd64 deb-arm64 windows web"]
#                        [--no-setup] [--jobs N]
#   rescuers_<version>_amd64.deb   the Debian package (the `ci` preset's program, cpack)
#   rescuers_<version>_arm64.deb   the same cross-built for arm64 (scripts/arm64-deb.sh)
#   rescuers-<version>-win64.zip   the Windows program with its DLLs (scripts/windows-package.sh)
#   rescuers-<version>-setup.exe   its installer
#   rescuers-<version>-web.zip     the web edition's site (scripts/web.sh), for any static host
#   rescuers-<version>.tar.gz      the source of the commit, with RELEASE (version, commit, time)
#   SHA256SUMS                     over all of them
# Signed when the settings name the keys (scripts/release-sign.sh, scripts/sign-code.sh):
#   SHA256SUMS.asc                 SHA256SUMS's OpenPGP signature (RESCUERS_SIGN_OPENPGP_KEY)
#   apt/                           an apt repository of the .debs, signed with the same key
#   and the Windows programs Authenticode-signed (RESCUERS_SIGN_CODE_CERT, RESCUERS_SIGN_CODE_KEY)
# The version is the CMake project's. Every time stamp is SOURCE_DATE_EPOCH: the commit's time
# (from git, or from RELEASE in an unpacked source tarball). Builds go to the presets' folders
# (build/ci, build/windows, build/arm64-deb, build/web), so a build that is there already is
# reused; --build
# puts them all under another folder. scripts/check_reproducible.sh runs this twice and compares.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
dist="$root/dist"
build=""
only="source deb-amd64 deb-arm64 windows web"
setup=1
jobs=2
while [ $# -gt 0 ]; do
    case "$1" in
    --dist) dist="$(realpath -m "$2")"; shift 2 ;;
    --build) build="$(realpath -m "$2")"; shift 2 ;;
    --only) only="$2"; shift 2 ;;
    --no-setup) setup=0; shift ;;
    --jobs) jobs="$2"; shift 2 ;;
    *) echo "usage: scripts/release.sh [--dist DIR] [--build DIR] [--only PARTS] [--no-setup]" \
        "[--jobs N]" >&2; exit 2 ;;
    esac
done
wants() { [[ " $only " == *" $1 "* ]]; }
folder() { # the build folder of one part
    if [ -n "$build" ]; then echo "$build/$1"; else echo "$root/build/$1"; fi
}

if [ "$setup" -eq 1 ]; then
    scripts/setup.sh
fi

# The commit's time, and the commit: from git in a clone, from RELEASE in an unpacked tarball.
if [ -e "$root/.git" ] && git -C "$root" rev-parse --verify -q HEAD >/dev/null; then
    from_git=1
    commit="$(git -C "$root" rev-parse HEAD)"
    if [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
        echo "release: WARNING: the working tree differs from the commit $commit; the tarball" \
            "holds the commit, the packages are built from the working tree" >&2
    fi
elif [ -f "$root/RELEASE" ]; then
    from_git=0
    commit="$(sed -n 's/^commit=//p' "$root/RELEASE")"
else
    echo "release: neither a git clone nor an unpacked source tarball (no RELEASE)" >&2
    exit 1
fi
SOURCE_DATE_EPOCH="$(scripts/source-date-epoch.sh)"
export SOURCE_DATE_EPOCH
# A compiler cache could hand back an object made elsewhere: a release compiles everything.
export CCACHE_DISABLE=1

# The version: the CMake project's, read from a configured build.
project_version() {
    sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt"
}
version=""
set_version() {
    local v
    v="$(project_version "$1")"
    if [ -n "$version" ] && [ "$v" != "$version" ]; then
        echo "release: $1 is version $v, another build $version" >&2
        exit 1
    fi
    version="$v"
}

# What the release signs, in one line; settings that name no file stop it here.
scripts/release-sign.sh --announce
rm -rf "$dist"
mkdir -p "$dist"
made=()

if wants deb-amd64; then
    echo "== amd64: the program (the ci preset) and its Debian package"
    b="$(folder ci)"
    cmake --preset ci -B "$b" >/dev/null
    set_version "$b"
    nice -n 10 cmake --build "$b" --target rescuers rescuers_docs -j "$jobs"
    rm -rf "$b/release-deb"
    # The package's ar header keeps the modes of cpack's own files, made under the umask.
    (umask 022 && cpack -G DEB --config "$b/CPackConfig.cmake" -B "$b/release-deb" >"$b/release-deb.log" 2>&1) ||
        { cat "$b/release-deb.log" >&2; exit 1; }
    cp "$b/release-deb/rescuers_${version}_amd64.deb" "$dist/"
    made+=("rescuers_${version}_amd64.deb")
fi

if wants deb-arm64; then
    echo "== arm64: the program cross-built and its Debian package"
    b="$(folder arm64-deb)"
    scripts/arm64-deb.sh --build "$b" --no-test --jobs "$jobs"
    set_version "$b"
    cp "$b/release-deb/rescuers_${version}_arm64.deb" "$dist/"
    made+=("rescuers_${version}_arm64.deb")
fi

if wants windows; then
    echo "== Windows: the program, its zip and installer"
    b="$(folder windows)"
    if [ -n "${RESCUERS_QT_WIN:-}" ]; then
        qt="$RESCUERS_QT_WIN"
    else
        qt="$(nice -n 19 scripts/windows-qt.sh | tail -n 1)"
    fi
    cmake --preset windows -B "$b" -DRESCUERS_QT_WIN="$qt" >/dev/null
    set_version "$b"
    nice -n 10 cmake --build "$b" --target rescuers -j "$jobs"
    scripts/windows-package.sh "$b" >/dev/null
    cp "$b/dist/rescuers-$version-win64.zip" "$b/dist/rescuers-$version-setup.exe" "$dist/"
    made+=("rescuers-$version-win64.zip" "rescuers-$version-setup.exe")
fi

if wants web; then
    echo "== the web edition: the rules' module, the page, and its site in a zip"
    b="$(folder web)"
    scripts/web.sh --build "$b" "$b/site" >/dev/null
    set_version "$b"
    name="rescuers-$version-web"
    rm -rf "$b/release-zip"
    mkdir -p "$b/release-zip"
    cp -R "$b/site" "$b/release-zip/$name"
    # One mode for folders and one for files, the commit's time, the members in one order and
    # without the extra fields of owners and Unix time stamps; each member's time in UTC.
    find "$b/release-zip" -type d -exec chmod 755 {} +
    find "$b/release-zip" -type f -exec chmod 644 {} +
    find "$b/release-zip" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
    (cd "$b/release-zip" && find "$name" -print | LC_ALL=C sort |
        TZ=UTC zip -q -X -@ "$dist/$name.zip")
    made+=("$name.zip")
fi

if wants source; then
    echo "== the source tarball"
    if [ -z "$version" ]; then
        # No build asked for: the version from a configuration of its own.
        b="$(folder version)"
        cmake -S "$root" -B "$b" -DRESCUERS_CALC_ONLY=ON -DRESCUERS_BUILD_TESTS=OFF >/dev/null
        set_version "$b"
    fi
    name="rescuers-$version"
    stage="$(mktemp -d "${TMPDIR:-/tmp}/rescuers-source.XXXXXX")"
    mkdir "$stage/$name"
    if [ "$from_git" -eq 1 ]; then
        # The commit's files (not the working tree's), and what it was packed from.
        git -C "$root" archive --format=tar "$commit" | tar -x -C "$stage/$name"
        printf '%s\n' "# The release this source was packed for: scripts/release.sh reads it where" \
            "# there is no .git." "version=$version" "commit=$commit" \
            "source_date_epoch=$SOURCE_DATE_EPOCH" >"$stage/$name/RELEASE"
    else
        # An unpacked tarball packs itself again: everything but what builds make and the
        # page's npm packages (scripts/web.sh installs them).
        tar -c -C "$root" --exclude=./build --exclude=./dist --exclude=./.cache \
            --exclude=./web/node_modules --exclude=__pycache__ . |
            tar -x -C "$stage/$name"
    fi
    if ! grep -qx "version=$version" "$stage/$name/RELEASE"; then
        echo "release: RELEASE names another version than $version" >&2
        exit 1
    fi
    # Members by name, owned by root, each mode from its executable bit alone, every time stamp
    # the commit's; gzip without a name or time of its own.
    tar -c -C "$stage" --sort=name --format=gnu --owner=0 --group=0 --numeric-owner \
        --mode=go-w,a+rX,u+w --mtime="@$SOURCE_DATE_EPOCH" "$name" |
        gzip -9n >"$dist/$name.tar.gz"
    rm -rf "$stage"
    made+=("$name.tar.gz")
fi

(cd "$dist" && sha256sum "${made[@]}" >SHA256SUMS)
made+=(SHA256SUMS)
scripts/release-sign.sh "$dist"
if [ -f "$dist/SHA256SUMS.asc" ]; then
    made+=(SHA256SUMS.asc)
    if [ -d "$dist/apt" ]; then
        mapfile -t -O "${#made[@]}" made < <(cd "$dist" && find apt -type f | LC_ALL=C sort)
    fi
fi

scripts/check_versions.sh "$dist" "$version"

echo "== release $version (commit $commit, SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH)"
for file in "${made[@]}"; do
    echo "$dist/$file"
done
