# What each tree ships: `cmake --install` lays it out, `cpack` packs it.
#   Windows  a zip of zarnex.exe, a short README.txt and the licence, LICENSE.txt
#   web      a zip of the page: index.html, zarnex.js, zarnex.wasm, to be served as they are, and
#            LICENSE.txt
#   Linux    three Debian packages: zarnex (the show, the capture tool and the XM tool),
#            libzarnex-xm1 (the engine's shared library) and libzarnex-xm-dev (to build on it)
# scripts/package.sh builds the three trees and packs them into build/packages.

set(CPACK_PACKAGE_NAME zarnex)
set(CPACK_PACKAGE_VENDOR "TEAM Zarnex")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The zips unpack to their files, not to a folder named after the package: the page goes into a
# web root as it is, and the program runs from wherever it lands.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)

if(EMSCRIPTEN)
  install(TARGETS zarnex RUNTIME DESTINATION .)
  install(FILES $<TARGET_FILE_DIR:zarnex>/zarnex.wasm $<TARGET_FILE_DIR:zarnex>/index.html DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME zarnex-${CPACK_PACKAGE_VERSION}-web)
elseif(WIN32)
  install(TARGETS zarnex RUNTIME DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/zarnex.txt DESTINATION . RENAME README.txt)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_PACKAGE_FILE_NAME zarnex-${CPACK_PACKAGE_VERSION}-win64)
  else()
    set(CPACK_PACKAGE_FILE_NAME zarnex-${CPACK_PACKAGE_VERSION}-win32)
  endif()
else()
  # zarnex-xm starts zarnex-xm-play from its own folder.
  install(TARGETS zarnex zarnex-capture zarnex-xm zarnex-xm-play RUNTIME DESTINATION bin COMPONENT show)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL show xm-runtime xm-dev)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SOURCE zarnex)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # Whoever packs is the maintainer: DEBFULLNAME and DEBEMAIL when cpack runs, as the Debian
  # tools read them (packaging/maintainer.cmake); else this. The changelog is signed with it too.
  set(ZARNEX_DEB_MAINTAINER "TEAM Zarnex <team@zarnex.org>" CACHE STRING
    "Maintainer of the Debian packages when DEBFULLNAME/DEBEMAIL are not set at packing time")
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZARNEX_DEB_MAINTAINER}")
  set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/maintainer.cmake)

  set(CPACK_DEBIAN_SHOW_PACKAGE_NAME zarnex)
  set(CPACK_DEBIAN_XM-RUNTIME_PACKAGE_NAME libzarnex-xm${PROJECT_VERSION_MAJOR})
  set(CPACK_DEBIAN_XM-DEV_PACKAGE_NAME libzarnex-xm-dev)
  # Each package depends on the one with the engine it links or builds on, at the same version.
  set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
  set(CPACK_COMPONENT_SHOW_DEPENDS xm-runtime)
  set(CPACK_COMPONENT_XM-DEV_DEPENDS xm-runtime)

  set(CPACK_DEBIAN_SHOW_PACKAGE_SECTION misc)
  set(CPACK_DEBIAN_SHOW_DESCRIPTION "real-time audiovisual show with its own tracker-music engine
A 1024 x 768 OpenGL show of five scenes with timed captions, to an XM song
played by its own engine (zarnex); the same show rendered offscreen to video,
music and stills (zarnex-capture); facts about an XM file, a WAV render of it,
or playing it on the sound device (zarnex-xm).")
  # The libraries the programs link, found by dpkg-shlibdeps (the engine's own is the component
  # dependency above: it is found in the build tree, where no package owns it yet); beside them
  # what is opened at run time: the caption font, the GLX library SDL loads for the window's
  # context, Mesa's software renderer for the offscreen capture, and ffmpeg for the capture's
  # video (without it the capture writes the rest).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})
  set(CPACK_DEBIAN_SHOW_PACKAGE_DEPENDS "fonts-liberation, libgl1, libgl1-mesa-dri")
  set(CPACK_DEBIAN_SHOW_PACKAGE_RECOMMENDS ffmpeg)

  set(CPACK_DEBIAN_XM-RUNTIME_PACKAGE_SECTION libs)
  # A shlibs file, so that programs built on the library depend on this package (only a package
  # with a shared library gets one), and the trigger that runs ldconfig once per dpkg run.
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
  configure_file(${PROJECT_SOURCE_DIR}/packaging/libzarnex-xm1.triggers ${PROJECT_BINARY_DIR}/packaging/xm-runtime/triggers
    COPYONLY)
  set(CPACK_DEBIAN_XM-RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/packaging/xm-runtime/triggers)
  set(CPACK_DEBIAN_XM-RUNTIME_DESCRIPTION "XM tracker-music engine of the Zarnex show
Loads XM songs from memory and renders them to 16-bit or floating-point
stereo PCM at any rate, through a small C interface.
.
This package holds the shared library.")
  set(CPACK_DEBIAN_XM-DEV_PACKAGE_SECTION libdevel)
  set(CPACK_DEBIAN_XM-DEV_DESCRIPTION "XM tracker-music engine of the Zarnex show (development files)
Loads XM songs from memory and renders them to 16-bit or floating-point
stereo PCM at any rate, through a small C interface.
.
This package holds the header zarnex/xm.h, the static library, a CMake
package (find_package(zarnex-xm), targets zarnex::xm and zarnex::xm-static),
a pkg-config file (zarnex-xm), the library's guide and an example program.")

  # What Debian wants beside the files: manual pages, and in each package's doc folder the
  # copyright and the changelog, compressed without a timestamp so that packs are reproducible.
  set(ZARNEX_CHANGELOG_AUTHOR "${ZARNEX_DEB_MAINTAINER}")
  configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
  set(manpages zarnex.6 zarnex-capture.1 zarnex-xm.1 zarnex-xm-play.1)
  set(gzipped)
  foreach(file IN LISTS manpages ITEMS changelog)
    if(file STREQUAL changelog)
      set(source ${PROJECT_BINARY_DIR}/packaging/changelog)
    else()
      set(source ${PROJECT_SOURCE_DIR}/packaging/${file})
    endif()
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/${file}.gz
      COMMAND sh -c "gzip -9n -c \"$0\" >\"$1\"" ${source} ${PROJECT_BINARY_DIR}/packaging/${file}.gz
      DEPENDS ${source} VERBATIM)
    list(APPEND gzipped ${PROJECT_BINARY_DIR}/packaging/${file}.gz)
  endforeach()
  add_custom_target(zarnex_package_docs ALL DEPENDS ${gzipped})
  foreach(page IN LISTS manpages)
    string(REGEX REPLACE ".*\\." "" section ${page})
    install(FILES ${PROJECT_BINARY_DIR}/packaging/${page}.gz DESTINATION share/man/man${section} COMPONENT show)
  endforeach()
  # Lintian tags that cannot be mended from here, each with its reason in the file; the .pc file's
  # only while the engine installs to lib/ rather than the multiarch folder.
  set(overridden xm-runtime)
  if(NOT CMAKE_INSTALL_LIBDIR MATCHES "/")
    list(APPEND overridden xm-dev)
  endif()
  foreach(component IN LISTS overridden)
    string(TOUPPER ${component} name)
    set(package ${CPACK_DEBIAN_${name}_PACKAGE_NAME})
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/${package}.lintian-overrides DESTINATION share/lintian/overrides
      RENAME ${package} COMPONENT ${component})
  endforeach()
  # The library's guide and the example programs, for whoever builds on it.
  install(FILES ${PROJECT_SOURCE_DIR}/docs/xm-library.md DESTINATION share/doc/${CPACK_DEBIAN_XM-DEV_PACKAGE_NAME}
    COMPONENT xm-dev)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION share/doc/${CPACK_DEBIAN_XM-DEV_PACKAGE_NAME}/examples
    COMPONENT xm-dev)
  foreach(component IN ITEMS show xm-runtime xm-dev)
    string(TOUPPER ${component} name)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
      DESTINATION share/doc/${CPACK_DEBIAN_${name}_PACKAGE_NAME} COMPONENT ${component})
  endforeach()
endif()

include(CPack)
