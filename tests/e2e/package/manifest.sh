# keep_manifest BUILD_DIR: `cmake --install` writes the list of what it installed into the build
# folder, which the README's uninstall line reads; the test's own installing leaves the one of
# an earlier real install as it was.
keep_manifest() {
    manifest="$1/install_manifest.txt"
    if [ -f "$manifest" ]; then
        cp "$manifest" "$work/manifest.kept"
    fi
    cleanup_more() {
        if [ -f "$work/manifest.kept" ]; then
            cp "$work/manifest.kept" "$manifest"
        else
            rm -f "$manifest"
        fi
    }
}
