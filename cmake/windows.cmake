# The Windows show: static, GUI subsystem, only system DLL imports, song as resource "XM" 102.
enable_language(RC)
add_executable(zarnex WIN32 ${PLATFORM_SOURCES} resources/zarnex.rc)
set_target_properties(zarnex PROPERTIES OUTPUT_NAME zarnex SUFFIX .exe)
target_compile_options(zarnex PRIVATE ${ZARNEX_WARNINGS})
set_source_files_properties(resources/zarnex.rc PROPERTIES OBJECT_DEPENDS ${ZARNEX_SONG})
target_include_directories(zarnex PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/resources)
target_link_libraries(zarnex PRIVATE zarnex_show zarnex_music zarnex_show opengl32 glu32 gdi32 winmm)
target_link_options(zarnex PRIVATE -static -static-libgcc -static-libstdc++ -mwindows)
