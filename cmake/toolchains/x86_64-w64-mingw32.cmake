# Cross-building for Windows x86-64 with Debian's mingw-w64 (the posix-threads variant: Qt
# needs std::thread). Used both to build Qt itself (scripts/windows-qt.sh) and the program
# (the `windows` preset). Test programs run under the 64-bit Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(RESCUERS_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${RESCUERS_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RESCUERS_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${RESCUERS_MINGW_TRIPLET}-windres)

# Qt for Windows, built by scripts/windows-qt.sh; the script points `current` at the newest
# complete build. RESCUERS_QT_WIN (cache or environment) names another one.
if(NOT DEFINED RESCUERS_QT_WIN)
    if(DEFINED ENV{RESCUERS_QT_WIN})
        set(RESCUERS_QT_WIN "$ENV{RESCUERS_QT_WIN}")
    else()
        set(RESCUERS_QT_WIN /var/cache/rescuers-qt-win/current)
    endif()
endif()
set(RESCUERS_QT_WIN "${RESCUERS_QT_WIN}" CACHE PATH "Qt built for Windows")

set(CMAKE_FIND_ROOT_PATH /usr/${RESCUERS_MINGW_TRIPLET} ${RESCUERS_QT_WIN})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian's host Qt (same version) provides moc, rcc and uic for the cross build.
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")

# Test programs run under the 64-bit Wine in a private prefix, their DLLs on WINEPATH.
get_filename_component(RESCUERS_WINE_RUN "${CMAKE_CURRENT_LIST_DIR}/../../scripts/wine-run.sh"
                       ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${RESCUERS_WINE_RUN}")
