# The Windows show: static, GUI subsystem, only system DLL imports; icon, manifest, version
# information and the song (resource "XM" 102) as resources.
enable_language(RC)
add_executable(zarnex WIN32 ${PLATFORM_SOURCES} resources/zarnex.rc)
set_target_properties(zarnex PROPERTIES OUTPUT_NAME zarnex SUFFIX .exe)
target_compile_options(zarnex PRIVATE ${ZARNEX_WARNINGS})
set_source_files_properties(resources/zarnex.rc PROPERTIES OBJECT_DEPENDS
  "${ZARNEX_SONG};${CMAKE_CURRENT_SOURCE_DIR}/resources/zarnex.ico;${CMAKE_CURRENT_SOURCE_DIR}/resources/zarnex.manifest")
target_include_directories(zarnex PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/resources)
target_link_libraries(zarnex PRIVATE zarnex_show zarnex_music zarnex_show opengl32 glu32 gdi32 winmm)
target_link_options(zarnex PRIVATE -static -static-libgcc -static-libstdc++ -mwindows)

# Test helpers run under Wine by tests/e2e: a console probe that reports the show's windows,
# and the show with a resource 102 that is not a module (it must play silently).
add_executable(window_probe tests/e2e/probe/window_probe.cpp)
target_compile_options(window_probe PRIVATE ${ZARNEX_WARNINGS})
target_link_options(window_probe PRIVATE -static -static-libgcc -static-libstdc++)
add_executable(zarnex_no_song WIN32 ${PLATFORM_SOURCES} tests/e2e/probe/no_song.rc)
target_compile_options(zarnex_no_song PRIVATE ${ZARNEX_WARNINGS})
target_link_libraries(zarnex_no_song PRIVATE zarnex_show zarnex_music zarnex_show opengl32 glu32 gdi32 winmm)
target_link_options(zarnex_no_song PRIVATE -static -static-libgcc -static-libstdc++ -mwindows)

# Console probe that prints the GDI raster's advance widths (tests/e2e/test_font_widths.sh).
add_executable(font_widths tools/font_widths/font_widths.cpp text2d/font_raster_gdi.cpp)
target_compile_options(font_widths PRIVATE ${ZARNEX_WARNINGS})
target_link_libraries(font_widths PRIVATE zarnex_show opengl32 glu32 gdi32)
target_link_options(font_widths PRIVATE -static -static-libgcc -static-libstdc++)
