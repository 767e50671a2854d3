# Native Linux: the SDL show, the tools, the tests and the benchmarks.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)

# The native platform (platform/sdl). The SDL show's own units: window, keys and clock.
set(SDL_SOURCES platform/sdl/render_window.cpp platform/sdl/clock.cpp)
# What every native program that draws shares with the SDL show, so that the capture's and the
# tests' frames are the show's: the FreeType raster, the C library's formatting and the linked-in
# song (the last two shared with the page, platform/common).
zarnex_song_source(SONG_CPP)
set(SDL_TEXT_SOURCES platform/sdl/font_raster.cpp platform/common/format_text.cpp platform/common/linked_song.cpp
  ${SONG_CPP})
zarnex_target(zarnex_sdl_text OBJECT ${SDL_TEXT_SOURCES})
target_link_libraries(zarnex_sdl_text PUBLIC PkgConfig::FREETYPE PkgConfig::FONTCONFIG)
# Threads and the sound device (cmake/sdl_sound.cmake); the device of programs that play nothing
# aloud (the capture, platform/headless).
include(cmake/sdl_sound.cmake)
zarnex_target(zarnex_headless_audio OBJECT platform/headless/wave_device.cpp)
# The headless platform's GL: an offscreen Mesa context, which the capture, the pixel tests and the
# benchmarks draw into.
zarnex_target(zarnex_offscreen STATIC platform/headless/offscreen_gl.cpp)
target_link_libraries(zarnex_offscreen PUBLIC OpenGL::EGL OpenGL::OpenGL GLU)

zarnex_target(zarnex EXECUTABLE ${SDL_SOURCES})
target_link_libraries(zarnex PRIVATE zarnex_sdl_text zarnex_sdl_thread zarnex_sdl_audio zarnex_show OpenGL::GL GLU)

set(ZARNEX_FONT_RASTER zarnex_sdl_text)
set(ZARNEX_GL OpenGL::OpenGL GLU)
# The test platform's objects (tests/support) with the native text units and threads, for the
# tests and the benchmarks.
set(TEST_PLATFORM test_platform zarnex_sdl_text zarnex_sdl_thread)
set(ZARNEX_BUILD_ROOT "${PROJECT_SOURCE_DIR}/build" CACHE PATH "Root of the five build trees")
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
