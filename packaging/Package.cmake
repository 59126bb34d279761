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
# The shared libraries the program links (Qt's Widgets, Gui and Core, fontconfig, XCB, the C and
# C++ run-times) are found by dpkg-shlibdeps in the built program, each with the lowest version
# that has every symbol it uses. Named by hand only what no library link shows: Qt's platform
# plugins (xcb) and Qt's own translated texts. The pictures are drawn at build time: no SVG
# module.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
# "about" has the desktop open the readme through xdg-open, which every desktop has; a system
# without one gets it with the package.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")

# The same source gives the same package: every time stamp in it is SOURCE_DATE_EPOCH (set by
# scripts/release.sh from the commit), folders and files have fixed modes whatever the umask,
# and the members are xz-compressed (no time stamp in the stream, unlike gzip).
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                                GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

include(CPack)
