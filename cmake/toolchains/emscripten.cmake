# WebAssembly with Debian's emscripten (the `web` preset). Its compiler driver and its tools run
# in Node.js and load Node packages of Debian's (acorn) from Debian's folder for them, which a
# Node.js not built by Debian does not search by itself: every compile and link is told where.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
