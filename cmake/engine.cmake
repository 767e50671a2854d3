# The music engine as a library: a static one that every program of ours and other programs can
# link, and on Linux a shared one with a SONAME, both from the same objects. Only the C interface
# (include/zarnex/xm.h) is exported from the shared library; our own programs link the static one
# and use the engine's records directly.
# The version macros come from project(): the header beside xm.h is written into the tree.
set(xm_generated_include ${PROJECT_BINARY_DIR}/include)
configure_file(${PROJECT_SOURCE_DIR}/cmake/xm_version.h.in ${xm_generated_include}/zarnex/xm_version.h @ONLY)
zarnex_target(zarnex_xm_objects OBJECT ${MUSIC_SOURCES})
target_include_directories(zarnex_xm_objects PUBLIC
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> $<BUILD_INTERFACE:${xm_generated_include}>
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
if(NOT WIN32 AND NOT EMSCRIPTEN)
  set_target_properties(zarnex_xm_objects PROPERTIES POSITION_INDEPENDENT_CODE ON
    C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endif()

add_library(zarnex_xm STATIC $<TARGET_OBJECTS:zarnex_xm_objects>)
target_include_directories(zarnex_xm PUBLIC
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> $<BUILD_INTERFACE:${xm_generated_include}> $<INSTALL_INTERFACE:include>)
set_target_properties(zarnex_xm PROPERTIES OUTPUT_NAME zarnex-xm EXPORT_NAME xm-static)

if(NOT WIN32 AND NOT EMSCRIPTEN)
  add_library(zarnex_xm_shared SHARED $<TARGET_OBJECTS:zarnex_xm_objects>)
  target_include_directories(zarnex_xm_shared PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> $<BUILD_INTERFACE:${xm_generated_include}>
    $<INSTALL_INTERFACE:include>)
  set_target_properties(zarnex_xm_shared PROPERTIES OUTPUT_NAME zarnex-xm EXPORT_NAME xm
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  # Proves that the engine needs nothing but the C/C++ runtime (the sanitizers' runtime is
  # linked into the programs, not into libraries).
  if(NOT ZARNEX_SANITIZE)
    target_link_options(zarnex_xm_shared PRIVATE -Wl,--no-undefined)
  endif()
  target_link_libraries(zarnex_xm_shared PRIVATE m)
endif()

# Installed for other programs: the header, both libraries, a CMake package (find_package(zarnex-xm)
# gives zarnex::xm, the shared library, and zarnex::xm-static) and a pkg-config file (zarnex-xm).
# Components: xm-runtime (the shared library) and xm-dev (everything to build against it).
if(NOT WIN32 AND NOT EMSCRIPTEN)
  # Libraries in the multiarch folder Debian uses, whatever the prefix.
  if(NOT DEFINED CMAKE_INSTALL_LIBDIR AND CMAKE_LIBRARY_ARCHITECTURE)
    set(CMAKE_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE} CACHE PATH "Object code libraries")
  endif()
  include(GNUInstallDirs)
  include(CMakePackageConfigHelpers)
  set(xm_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/zarnex-xm)
  install(TARGETS zarnex_xm_shared EXPORT zarnex-xm-targets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT xm-runtime NAMELINK_COMPONENT xm-dev)
  install(TARGETS zarnex_xm EXPORT zarnex-xm-targets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT xm-dev)
  install(FILES ${PROJECT_SOURCE_DIR}/include/zarnex/xm.h ${xm_generated_include}/zarnex/xm_version.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zarnex
    COMPONENT xm-dev)
  install(EXPORT zarnex-xm-targets NAMESPACE zarnex:: DESTINATION ${xm_cmake_dir} COMPONENT xm-dev)
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/zarnex-xm-config.cmake.in
    ${PROJECT_BINARY_DIR}/zarnex-xm-config.cmake INSTALL_DESTINATION ${xm_cmake_dir})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/zarnex-xm-config-version.cmake
    COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/zarnex-xm-config.cmake ${PROJECT_BINARY_DIR}/zarnex-xm-config-version.cmake
    DESTINATION ${xm_cmake_dir} COMPONENT xm-dev)
  # The .pc file finds its prefix from where it lies, so that the same file serves /usr and any
  # other prefix the tree is installed to.
  set(pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  file(RELATIVE_PATH XM_PC_PREFIX /${pc_dir} /)
  string(REGEX REPLACE "/$" "" XM_PC_PREFIX "${XM_PC_PREFIX}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/zarnex-xm.pc.in ${PROJECT_BINARY_DIR}/zarnex-xm.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/zarnex-xm.pc DESTINATION ${pc_dir} COMPONENT xm-dev)
endif()
