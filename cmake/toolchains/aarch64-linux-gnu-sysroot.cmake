# Cross-building the whole program for arm64 against a folder holding Debian's arm64 packages
# unpacked (RESCUERS_ARM64_SYSROOT, made by scripts/arm64-deb.sh). Qt's build tools (moc, rcc,
# uic) are the build machine's own, linked into that folder; the program runs under
# qemu-aarch64 with the folder as its root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(CMAKE_SYSROOT $ENV{RESCUERS_ARM64_SYSROOT})
set(CMAKE_FIND_ROOT_PATH $ENV{RESCUERS_ARM64_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L $ENV{RESCUERS_ARM64_SYSROOT})
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
# dpkg-shlibdeps finds the program's libraries in the folder (scripts/arm64-deb.sh gives it the
# folder's own dpkg database too).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS $ENV{RESCUERS_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu
                                                $ENV{RESCUERS_ARM64_SYSROOT}/lib/aarch64-linux-gnu)
