# The engine library alone (ZARNEX_LIBRARY_ONLY, the preset "library"): for a machine with a C and
# C++ compiler and CMake and nothing else. It builds the libraries, zarnex-xm, and zarnex-xm-play
# only where SDL2 is found; installs them with the header, the CMake package and the pkg-config
# file (cmake/engine.cmake); and registers the tests that need nothing more (tests/library).
# Nothing of the show, no GoogleTest, no Debian packages.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(SDL2 QUIET IMPORTED_TARGET sdl2)
endif()
set(xm_programs zarnex-xm)
if(SDL2_FOUND)
  include(cmake/sdl_sound.cmake)
  list(APPEND xm_programs zarnex-xm-play)
else()
  message(STATUS "SDL2 not found: zarnex-xm without its player (zarnex-xm play fails with a message)")
  set_target_properties(zarnex_playback PROPERTIES EXCLUDE_FROM_ALL ON)
endif()

add_subdirectory(tools/common)
add_subdirectory(tools/xm)
install(TARGETS ${xm_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT xm-tool)
install(FILES packaging/zarnex-xm.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT xm-tool)

enable_testing()
add_subdirectory(tests/library)
