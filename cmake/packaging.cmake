# The Debian package, `cpack -G DEB` in a build configured with -DCMAKE_INSTALL_PREFIX=/usr:
# whatever the install rules install (the libraries, headers, pkg-config and CMake files,
# the tool and its man page, the Python module in Debian's dist-packages), under /usr, with
# its dependencies found by dpkg-shlibdeps (dpkg-dev) and python3 for the module.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mp3reader)
set(CPACK_PACKAGE_VENDOR "mp3reader")
set(CPACK_PACKAGE_CONTACT "mp3reader developers" CACHE STRING "The Debian package's maintainer")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "MP3 tag reader: libmp3reader, libmp3summary, the mp3summary tool and Python module")
set(CPACK_PACKAGE_DESCRIPTION "libmp3reader reads the summary of an MP3 file (ID3v1 and ID3v2)
behind a table of C entry points; libmp3summary gives the tags as people know them,
with the audio's properties, pictures and chapters; mp3summary shows them, as text or
JSON Lines, and the Python module mp3summary reads them through libmp3summary.")
# One package of all the install rules' files (no components), under /usr; DESTDIR, so that
# the install sees the prefix /usr itself and puts the Python module where /usr's python3 looks.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
if(NOT CMAKE_INSTALL_PREFIX STREQUAL CPACK_PACKAGING_INSTALL_PREFIX)
  message(STATUS "Debian package: configure with -DCMAKE_INSTALL_PREFIX=/usr for Debian's library folder (${CMAKE_INSTALL_PREFIX} is the prefix now)")
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Added to what dpkg-shlibdeps finds: the Python module's interpreter. The extension module
# (mp3summary_native, when built) is of the limited API of 3.8: any later python3 loads it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "python3 (>= 3.8)")
# A shlibs file for packages built against these libraries; ldconfig through dpkg's trigger.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/triggers)
foreach(script postinst prerm)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/${script}.in ${PROJECT_BINARY_DIR}/debian/${script} @ONLY
      FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  list(APPEND CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/debian/${script})
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/debian/package_date.cmake)

# Debian's copyright file, in its machine-readable form, over the project's LICENSE.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license_text)
string(REGEX MATCH "Copyright \\(c\\) [^\n]*" license_holders "${license_text}")
string(REGEX REPLACE "^Copyright \\(c\\) " "" license_holders "${license_holders}")
string(REGEX REPLACE "^MIT License\n\n[^\n]*\n\n" "" license_body "${license_text}")
string(REGEX REPLACE "\n\n" "\n.\n" license_body "${license_body}")
string(REGEX REPLACE "\n([^\n])" "\n \\1" license_body " ${license_body}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in ${PROJECT_BINARY_DIR}/debian/copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})

include(CPack)
