# Cross build of the shipped 32-bit Windows show.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
# The Win32 thread model: the runtime's own locks and thread-locals go straight to the system
# (the show starts its one thread through the Win32 API), with no threading library in the image.
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-win32)
set(ZARNEX_TOOLCHAIN_CXX i686-w64-mingw32-g++-win32)
set(CMAKE_CXX_COMPILER ${ZARNEX_TOOLCHAIN_CXX})
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# SSE arithmetic: x87 extended precision would change single-precision results.
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
