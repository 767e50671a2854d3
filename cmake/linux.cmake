# Native Linux: the SDL show, the tools, the tests and the benchmarks.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)

# Units for this platform that need no window: the FreeType atlas raster and the linked-in song.
# The music engine's standard-library units (its thread) go into the engine itself, which the
# song tools link on its own.
set(HEADLESS_SOURCES "")
set(SDL_SOURCES "")
foreach(f ${PLATFORM_SOURCES})
  get_filename_component(stem ${f} NAME_WE)
  if(stem MATCHES "_sdl$")
    list(APPEND SDL_SOURCES ${f})
  elseif(stem MATCHES "_std$" AND f MATCHES "/music/[^/]*$")
    target_sources(zarnex_music PRIVATE ${f})
  else()
    list(APPEND HEADLESS_SOURCES ${f})
  endif()
endforeach()

# The song, linked into the binary as a byte array.
zarnex_song_source(SONG_CPP)

add_library(zarnex_headless STATIC ${HEADLESS_SOURCES} ${SONG_CPP})
target_compile_options(zarnex_headless PRIVATE $<$<NOT:$<STREQUAL:$<TARGET_PROPERTY:SOURCE>,${SONG_CPP}>>:${ZARNEX_WARNINGS}>)
target_link_libraries(zarnex_headless PUBLIC PkgConfig::FREETYPE PkgConfig::FONTCONFIG)

# Everything the show draws and plays, without window or device; GL is left to the program.
# Static libraries that call each other (show <-> platform) are linked as one rescanned group:
# link a program with $<LINK_GROUP:RESCAN,${ZARNEX_LIBS},...its own platform libraries>.
set(ZARNEX_LIBS zarnex_show zarnex_music zarnex_headless)
add_library(zarnex_all INTERFACE)
target_link_libraries(zarnex_all INTERFACE PkgConfig::FREETYPE PkgConfig::FONTCONFIG Threads::Threads)

add_executable(zarnex ${SDL_SOURCES})
target_compile_options(zarnex PRIVATE ${ZARNEX_WARNINGS})
target_link_libraries(zarnex PRIVATE "$<LINK_GROUP:RESCAN,${ZARNEX_LIBS}>" zarnex_all PkgConfig::SDL2 OpenGL::GL GLU)

set(ZARNEX_BUILD_ROOT "${PROJECT_SOURCE_DIR}/build" CACHE PATH "Root of the four build trees")
enable_testing()
add_subdirectory(tools)
# Tests and benchmarks need the packages of `setup.sh --tests`; a machine set up only to run the
# show builds without them (build.sh configures such a tree again once they are installed).
if(ZARNEX_SANITIZE)
  find_package(GTest REQUIRED)  # the test tree is useless without them
else()
  find_package(GTest QUIET)
endif()
if(GTest_FOUND)
  add_subdirectory(tests)
  find_package(benchmark QUIET)
  if(benchmark_FOUND AND NOT ZARNEX_SANITIZE)
    add_subdirectory(bench)
  endif()
else()
  message(STATUS "GoogleTest not found: no tests or benchmarks in this tree (./scripts/setup.sh --tests)")
endif()
