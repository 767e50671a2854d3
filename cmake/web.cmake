# The browser build: the show as zarnex.js and zarnex.wasm beside its page, the song linked in.
zarnex_song_source(SONG_CPP)
add_executable(zarnex ${PLATFORM_SOURCES} ${SONG_CPP})
set_target_properties(zarnex PROPERTIES SUFFIX .js)
target_compile_options(zarnex PRIVATE $<$<NOT:$<STREQUAL:$<TARGET_PROPERTY:SOURCE>,${SONG_CPP}>>:${ZARNEX_WARNINGS}>)
target_link_libraries(zarnex PRIVATE zarnex_show zarnex_music)
target_link_options(zarnex PRIVATE
  -sENVIRONMENT=web -sFILESYSTEM=0 -sALLOW_MEMORY_GROWTH=1 -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
  -sDISABLE_EXCEPTION_CATCHING=0 -sEXPORTED_FUNCTIONS=_main,_zarnexLoad,_zarnexStart,_zarnexDrawAt,_zarnexMixPass)
# The page beside the program, copied whenever it changes.
set(PAGE ${CMAKE_CURRENT_BINARY_DIR}/index.html)
add_custom_command(OUTPUT ${PAGE}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/web/index.html ${PAGE}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/index.html)
add_custom_target(zarnex-page DEPENDS ${PAGE})
add_dependencies(zarnex zarnex-page)

# The GL layer's benchmark page program (bench/web/run.mjs runs it).
add_executable(zarnex-gl-bench bench/web/gl_layer_bench.cpp gfx/gl_web.cpp gfx/glu_web.cpp)
set_target_properties(zarnex-gl-bench PROPERTIES SUFFIX .js)
target_compile_options(zarnex-gl-bench PRIVATE ${ZARNEX_WARNINGS})
target_link_libraries(zarnex-gl-bench PRIVATE zarnex_show)
target_link_options(zarnex-gl-bench PRIVATE -sENVIRONMENT=web -sFILESYSTEM=0 -sALLOW_MEMORY_GROWTH=1
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1)
