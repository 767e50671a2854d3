# The browser platform: a WebGL canvas under our GL 1.1 subset, the page's keys and clock, the
# canvas's text raster, Web Audio, no threads, the song linked in. The show is zarnex.js and
# zarnex.wasm beside its page, with every program at the tree's top.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
set(WEB_SOURCES
  platform/web/render_window.cpp platform/web/clock.cpp platform/web/font_raster.cpp platform/web/wave_device.cpp
  platform/web/thread.cpp platform/common/format_text.cpp platform/common/linked_song.cpp)
set(WEB_GL_SOURCES platform/web/gl.cpp platform/web/glu.cpp)
# The mixer's four-frame loops are written with SSE2 intrinsics, which Emscripten maps onto
# WebAssembly SIMD (128-bit): the same lane operations, the same sums. The conversion has a
# WebAssembly path of its own (SSE2's packing costs twice as much there).
set_property(SOURCE music/mixer.cpp music/mixer_interpolation.cpp music/mixer_paths.cpp APPEND PROPERTY COMPILE_OPTIONS -msimd128 -msse2)
zarnex_target(zarnex_web_gl OBJECT ${WEB_GL_SOURCES})
set(WEB_LINK -sENVIRONMENT=web -sFILESYSTEM=0 -sALLOW_MEMORY_GROWTH=1 -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1)

zarnex_song_source(SONG_CPP)
zarnex_target(zarnex EXECUTABLE ${WEB_SOURCES} ${SONG_CPP})
set_target_properties(zarnex PROPERTIES SUFFIX .js)
target_link_libraries(zarnex PRIVATE zarnex_web_gl zarnex_show)
target_link_options(zarnex PRIVATE ${WEB_LINK}
  -sDISABLE_EXCEPTION_CATCHING=0 -sEXPORTED_FUNCTIONS=_main,_zarnexLoad,_zarnexStart,_zarnexDrawAt,_zarnexMixPass,_zarnexResize)
# The page beside the program, copied whenever it changes.
set(PAGE ${CMAKE_CURRENT_BINARY_DIR}/index.html)
add_custom_command(OUTPUT ${PAGE}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/web/index.html ${PAGE}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/index.html)
add_custom_target(zarnex-page DEPENDS ${PAGE})
add_dependencies(zarnex zarnex-page)

# The GL layer's benchmark page program (bench/web/run.mjs runs it).
add_subdirectory(bench/web)

# The mixer's width check under Node.js (tests/e2e/test_web_mixer_widths.sh runs it).
add_subdirectory(tests/e2e/web_mixer)
