# Cross build of the 64-bit Windows show, used only by the tests (runs under wine64).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
# The Win32 thread model: the runtime's own locks and thread-locals go straight to the system
# (the show starts its one thread through the Win32 API), with no threading library in the image.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-win32)
set(ZARNEX_TOOLCHAIN_CXX x86_64-w64-mingw32-g++-win32)
set(CMAKE_CXX_COMPILER ${ZARNEX_TOOLCHAIN_CXX})
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
