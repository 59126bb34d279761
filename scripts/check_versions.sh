#!/usr/bin/env bash
# Reads the version out of each download in a release folder and compares it with the CMake
# project's: the packages' Version fields, the Debian changelog, the AppStream <release>, the
# manual pages' heading (version, and the changelog's date), the .exe's and the installer's
# version resources, the installer's "Apps & features" entry and the source's RELEASE file.
#     scripts/check_versions.sh DIST VERSION
set -euo pipefail
dist="$1"
version="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "versions: FAIL: $*" >&2
    failures=$((failures + 1))
}
same() { # what, found
    if [ "$2" != "$version" ]; then fail "$1 says '$2', the project $version"; fi
}
checked=0

for deb in "$dist"/rescuers_*.deb; do
    [ -f "$deb" ] || continue
    checked=$((checked + 1))
    base="$(basename "$deb")"
    same "$base: its name" "$(sed 's/^rescuers_\([^_]*\)_.*/\1/' <<<"$base")"
    same "$base: Version" "$(dpkg-deb -f "$deb" Version)"
    root="$work/${base%.deb}"
    dpkg-deb -x "$deb" "$root"
    doc="$root/usr/share"
    top="$(zcat "$doc/doc/rescuers/changelog.gz" | head -n 1)"
    same "$base: the changelog's newest entry" "$(sed -n 's/^rescuers (\([^)]*\)).*/\1/p' <<<"$top")"
    date="$(zcat "$doc/doc/rescuers/changelog.gz" | sed -n 's/^ -- .*>  //p' | head -n 1)"
    date="$(date -u -d "$date" +%F)"
    release="$(grep -o '<release [^>]*>' "$doc/metainfo/io.github.rescuers.metainfo.xml" | head -n 1)"
    same "$base: the AppStream release" "$(sed -n 's/.*version="\([^"]*\)".*/\1/p' <<<"$release")"
    [[ "$release" == *"date=\"$date\""* ]] ||
        fail "$base: the AppStream release $release is not of the changelog's date $date"
    for page in man/man1/rescuers.1.gz man/ru/man1/rescuers.1.gz; do
        heading="$(zcat "$doc/$page" | grep -m 1 '^\.TH ')"
        [ "$heading" != "${heading/ $date \"rescuers $version\" /}" ] ||
            fail "$base: $page heads '$heading', not the date $date and rescuers $version"
    done
done

# The strings of a Windows version resource (UTF-16): the value after each name.
resource_value() { # file name
    strings -e l "$1" | grep -A 1 -x "$2" | sed -n 2p
}
for zip in "$dist"/rescuers-*-win64.zip; do
    [ -f "$zip" ] || continue
    checked=$((checked + 1))
    base="$(basename "$zip")"
    same "$base: its name" "$(sed 's/^rescuers-\(.*\)-win64\.zip$/\1/' <<<"$base")"
    unzip -q "$zip" -d "$work/zip"
    exe="$work/zip/${base%.zip}/rescuers.exe"
    same "$base: rescuers.exe's ProductVersion" "$(resource_value "$exe" ProductVersion)"
    same "$base: rescuers.exe's FileVersion" "$(resource_value "$exe" FileVersion)"
done

for setup in "$dist"/rescuers-*-setup.exe; do
    [ -f "$setup" ] || continue
    checked=$((checked + 1))
    base="$(basename "$setup")"
    same "$base: its name" "$(sed 's/^rescuers-\(.*\)-setup\.exe$/\1/' <<<"$base")"
    same "$base: its ProductVersion" "$(resource_value "$setup" ProductVersion)"
    # What the installer writes for "Apps & features": in its header's table of strings (the
    # first block of its LZMA stream, NSIS's 5 bytes of properties first), the value after
    # "DisplayVersion".
    same "$base: Apps & features' DisplayVersion" "$(python3 - "$setup" <<'PYTHON'
import lzma, struct, sys
data = open(sys.argv[1], "rb").read()
start = data.find(b"\xef\xbe\xad\xdeNullsoftInst") - 4 + 28
props = data[start]
lzma1 = {"id": lzma.FILTER_LZMA1, "lc": props % 9, "lp": props // 9 % 5, "pb": props // 45,
         "dict_size": struct.unpack("<I", data[start + 1:start + 5])[0]}
block = lzma.LZMADecompressor(lzma.FORMAT_RAW, filters=[lzma1]).decompress(
    data[start + 5:start + 5 + (1 << 22)], max_length=1 << 20)
strings = block[4:4 + struct.unpack("<I", block[:4])[0]].decode("utf-16-le", "replace")
print(strings.split("\0DisplayVersion\0", 1)[1].split("\0", 1)[0] if
      "\0DisplayVersion\0" in strings else "")
PYTHON
)"
done

for tarball in "$dist"/rescuers-*.tar.gz; do
    [ -f "$tarball" ] || continue
    checked=$((checked + 1))
    base="$(basename "$tarball" .tar.gz)"
    same "$base.tar.gz: its name" "${base#rescuers-}"
    same "$base.tar.gz: RELEASE" \
        "$(tar -xOzf "$tarball" "$base/RELEASE" | sed -n 's/^version=//p')"
    same "$base.tar.gz: CMakeLists.txt" "$(tar -xOzf "$tarball" "$base/CMakeLists.txt" |
        sed -n 's/^project(rescuers VERSION \([^ ]*\) .*/\1/p')"
done

if [ "$checked" -eq 0 ]; then
    fail "no download in $dist"
fi
if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "versions: all $checked downloads are version $version"
