# What each tree ships: `cmake --install` lays it out, `cpack` packs it.
#   Windows  a zip of zarnex.exe and a short README.txt
#   web      a zip of the page: index.html, zarnex.js, zarnex.wasm, to be served as they are
#   Linux    a Debian package of the show, the capture tool and the XM tool
# scripts/package.sh builds the three trees and packs them into build/packages.

set(CPACK_PACKAGE_NAME zarnex)
set(CPACK_PACKAGE_VENDOR "TEAM Zarnex")
# The version the Windows program's resources declare.
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A real-time audiovisual show with its own tracker-music engine")
# The zips unpack to their files, not to a folder named after the package: the page goes into a
# web root as it is, and the program runs from wherever it lands.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)

if(EMSCRIPTEN)
  install(TARGETS zarnex RUNTIME DESTINATION .)
  install(FILES $<TARGET_FILE_DIR:zarnex>/zarnex.wasm $<TARGET_FILE_DIR:zarnex>/index.html DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME zarnex-${CPACK_PACKAGE_VERSION}-web)
elseif(WIN32)
  install(TARGETS zarnex RUNTIME DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/zarnex.txt DESTINATION . RENAME README.txt)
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
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "TEAM Zarnex <zarnex@invalid>")
  set(CPACK_DEBIAN_PACKAGE_SECTION misc)
  set(CPACK_PACKAGE_DESCRIPTION "A 1024 x 768 OpenGL show of five scenes with timed captions, to an XM song
played by its own engine (zarnex); the same show rendered offscreen to video,
music and stills (zarnex-capture); facts about an XM file, a WAV render of it,
or playing it on the sound device (zarnex-xm).")
  # The libraries the programs link, found by dpkg-shlibdeps; beside them what is opened at run
  # time: the caption font, the GLX library SDL loads for the window's context, Mesa's software
  # renderer for the offscreen capture, and ffmpeg for the capture's video (without it the
  # capture writes the rest).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, libgl1, libgl1-mesa-dri")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ffmpeg)
endif()

include(CPack)
