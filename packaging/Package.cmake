# The Debian package: `cpack -G DEB` in a build folder makes rescuers_<version>_<arch>.deb,
# which installs under /usr and depends on Debian's Qt 6 run-time packages.
set(CPACK_PACKAGE_NAME rescuers)
set(CPACK_PACKAGE_VENDOR "The rescuers developers")
set(CPACK_PACKAGE_CONTACT "The rescuers developers <rescuers@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Square-cube calculator for four tiny cartoon rescuers")
set(CPACK_PACKAGE_DESCRIPTION
    "A small desktop calculator that estimates the physical abilities of four tiny cartoon\n\
characters by scaling a human down to their size with the square-cube law. The window is\n\
in Russian; the result lines can be saved to a text file.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://github.com/rescuers/rescuers")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time libraries, not the -dev packages: Widgets, Gui (with the xcb platform plugin
# in qt6-qpa-plugins), Core, and Svg for the icons.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6widgets6 (>= 6.2), libqt6gui6 (>= 6.2), libqt6core6 (>= 6.2), libqt6svg6 (>= 6.2), \
qt6-qpa-plugins, libstdc++6, libgcc-s1, libc6")

include(CPack)
