# The music engine as a library: a static one that every program of ours and other programs can
# link, and on Linux a shared one with a SONAME, both from the same objects. Only the C interface
# (include/zarnex/xm.h) is exported from the shared library; our own programs link the static one
# and use the engine's records directly.
zarnex_target(zarnex_xm_objects OBJECT ${MUSIC_SOURCES})
target_include_directories(zarnex_xm_objects PUBLIC
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
if(NOT WIN32 AND NOT EMSCRIPTEN)
  set_target_properties(zarnex_xm_objects PROPERTIES POSITION_INDEPENDENT_CODE ON
    C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endif()

add_library(zarnex_xm STATIC $<TARGET_OBJECTS:zarnex_xm_objects>)
target_include_directories(zarnex_xm PUBLIC
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> $<INSTALL_INTERFACE:include>)
set_target_properties(zarnex_xm PROPERTIES OUTPUT_NAME zarnex-xm EXPORT_NAME xm-static)

if(NOT WIN32 AND NOT EMSCRIPTEN)
  add_library(zarnex_xm_shared SHARED $<TARGET_OBJECTS:zarnex_xm_objects>)
  target_include_directories(zarnex_xm_shared PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> $<INSTALL_INTERFACE:include>)
  set_target_properties(zarnex_xm_shared PROPERTIES OUTPUT_NAME zarnex-xm EXPORT_NAME xm
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  # Proves that the engine needs nothing but the C/C++ runtime (the sanitizers' runtime is
  # linked into the programs, not into libraries).
  if(NOT ZARNEX_SANITIZE)
    target_link_options(zarnex_xm_shared PRIVATE -Wl,--no-undefined)
  endif()
  target_link_libraries(zarnex_xm_shared PRIVATE m)
endif()
