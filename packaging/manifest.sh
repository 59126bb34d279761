# Sourced by the packaging tests. An install, CPack's among them, rewrites the build folder's
# install_manifest.txt, which is what a user's uninstall reads: keep_manifest BUILD WORK saves
# it in WORK, restore_manifest puts it back (or removes the one the test made).
keep_manifest() {
    manifest="$1/install_manifest.txt"
    manifest_saved="$2/manifest.saved"
    if [ -f "$manifest" ]; then
        cp -p "$manifest" "$manifest_saved"
    fi
}
restore_manifest() {
    if [ -f "$manifest_saved" ]; then
        cp -p "$manifest_saved" "$manifest"
    else
        rm -f "$manifest"
    fi
}
