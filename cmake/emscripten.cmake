# Toolchain for the browser build: the system's Emscripten, found through emcc on the PATH.
find_program(ZARNEX_EMCC emcc REQUIRED)
get_filename_component(ZARNEX_EMCC_REAL ${ZARNEX_EMCC} REALPATH)
get_filename_component(EMSCRIPTEN_ROOT_PATH ${ZARNEX_EMCC_REAL} DIRECTORY)
include(${EMSCRIPTEN_ROOT_PATH}/cmake/Modules/Platform/Emscripten.cmake)

# Start-up failures are thrown texts that the entry point catches.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")
# The linker's JavaScript optimiser needs the modules of the system's Node.js packages, which
# the Node.js on the PATH may not look for.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
