# The Windows platform: Win32 window and message loop, WGL, GDI font raster, the C runtime's
# formatting, WINMM wave output, Win32 threads, the song as resource "XM" 102. Every program
# lands at the tree's top.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
set(WIN32_FONT_SOURCES platform/win32/font_raster.cpp)
set(WIN32_SOURCES
  platform/win32/render_window.cpp platform/win32/clock.cpp platform/win32/terminate.cpp
  platform/win32/format_text.cpp platform/win32/wave_device.cpp platform/win32/thread.cpp platform/win32/song_image.cpp)
zarnex_no_unwind(platform/win32/wave_device.cpp platform/win32/thread.cpp platform/win32/song_image.cpp)
zarnex_target(zarnex_win32_font OBJECT ${WIN32_FONT_SOURCES})
zarnex_target(zarnex_win32 OBJECT ${WIN32_SOURCES})
set(WIN32_LINK -static -static-libgcc -static-libstdc++)

# The Windows show: static, GUI subsystem, only system DLL imports; icon, manifest, version
# information and the song (resource "XM" 102) as resources.
enable_language(RC)
function(zarnex_win32_show name rc)
  zarnex_target(${name} WIN32 ${rc})
  target_link_libraries(${name} PRIVATE zarnex_win32 zarnex_win32_font zarnex_show opengl32 glu32 gdi32 winmm)
  target_link_options(${name} PRIVATE ${WIN32_LINK} -mwindows)
endfunction()
zarnex_win32_show(zarnex resources/zarnex.rc)
set_target_properties(zarnex PROPERTIES OUTPUT_NAME zarnex SUFFIX .exe)
set_source_files_properties(resources/zarnex.rc PROPERTIES OBJECT_DEPENDS
  "${ZARNEX_SONG};${CMAKE_CURRENT_SOURCE_DIR}/resources/zarnex.ico;${CMAKE_CURRENT_SOURCE_DIR}/resources/zarnex.manifest")
# The version resource takes project()'s version.
configure_file(resources/version.h.in ${PROJECT_BINARY_DIR}/resources/zarnex_version.h @ONLY)
target_include_directories(zarnex PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/resources ${PROJECT_BINARY_DIR}/resources)

# The Wine tests' probes, and the raster's advance widths for comparison with the native one.
set(ZARNEX_FONT_RASTER zarnex_win32_font)
set(ZARNEX_GL opengl32 glu32 gdi32)
add_subdirectory(tests/e2e/probe)
add_subdirectory(tools/font_widths)
