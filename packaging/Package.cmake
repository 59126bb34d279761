# The Debian package: `cpack -G DEB` in a build folder makes rescuers_<version>_<arch>.deb,
# which installs under /usr and depends on Debian's Qt 6 run-time packages. Lintian accepts it
# without an error or a warning (packaging/test_deb.sh checks that).
set(CPACK_PACKAGE_NAME rescuers)
set(CPACK_PACKAGE_VENDOR "The rescuers developers")
# The project has no mail address: the reserved domain .invalid says so in the address form
# that Debian's Maintainer field requires (a name alone is a malformed contact to lintian).
set(CPACK_PACKAGE_CONTACT "The rescuers developers <rescuers@rescuers.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Square-cube calculator for four tiny cartoon rescuers")
# The extended description, wrapped to fit Debian's 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "A small desktop calculator that estimates the physical abilities of four\n\
tiny cartoon characters by scaling a human down to their size with the\n\
square-cube law: body mass shrinks with the cube of the size ratio, strength\n\
with its square. The window is in Russian; the result lines can be saved to\n\
a text file.\n\
\n\
Released under the MIT licence.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time libraries, not the -dev packages: Widgets, Gui (with the xcb platform plugin
# in qt6-qpa-plugins) and Core, and fontconfig and XCB, which the program calls itself. The
# pictures are drawn at build time: no SVG module.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6widgets6 (>= 6.2), libqt6gui6 (>= 6.2), libqt6core6 (>= 6.2), qt6-qpa-plugins, \
qt6-translations-l10n, libfontconfig1, libxcb1, libstdc++6, libgcc-s1, libc6")

include(CPack)
