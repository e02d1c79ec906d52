# WebAssembly with Debian's emscripten. Its JavaScript optimiser runs at link
# time and finds its parser (acorn) only among Debian's node modules; the
# machine's node need not be Debian's, so every link is given NODE_PATH.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
