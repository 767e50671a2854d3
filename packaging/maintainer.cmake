# Read by cpack when it packs (CPACK_PROJECT_CONFIG_FILE): the maintainer of the Debian packages
# is whoever packs them, named as the Debian tools take it from the environment. DEBEMAIL may
# hold the whole "Name <address>"; otherwise DEBFULLNAME names the address.
if(CPACK_GENERATOR STREQUAL "DEB" AND DEFINED ENV{DEBEMAIL} AND NOT "$ENV{DEBEMAIL}" STREQUAL "")
  if("$ENV{DEBEMAIL}" MATCHES "<")
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "$ENV{DEBEMAIL}")
  elseif(DEFINED ENV{DEBFULLNAME} AND NOT "$ENV{DEBFULLNAME}" STREQUAL "")
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
  else()
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "$ENV{DEBEMAIL}")
  endif()
endif()
