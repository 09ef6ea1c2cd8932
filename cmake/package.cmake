# The Debian package: `cpack -G DEB` in the build tree writes
# quorvex_VERSION_amd64.deb with everything the install rules install, under
# /usr, the programs stripped. The dependencies come from dpkg-shlibdeps.
# Included last, so that every install rule of the tree is in place.
set(CPACK_PACKAGE_NAME quorvex)
set(CPACK_PACKAGE_VENDOR "The Quorvex developers")
set(CPACK_PACKAGE_CONTACT "The Quorvex developers <quorvex@quorvex.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://quorvex.org/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "file finder by name, contents and ZIP entries")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Quorvex is a single-window tool for finding files. It walks a start folder,"
  "and on request every folder below it, and lists each file whose name matches"
  "a mask with wildcards and that contains a given text, in single-byte or"
  "two-byte form, with or without regard to case; it also lists the matching"
  "entries inside ZIP archives. A later search can narrow the results. The"
  "window speaks German."
  ""
  "The same search runs on the command line as quorvex-find."
  ""
  "Quorvex is free software under the MIT licence.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # quorvex_0.1_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# xdg-open opens a result with the desktop's program; Qt's German texts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The licence as Debian's copyright file, and the changelog a package's
# documentation folder holds (compressed without a time stamp, as Debian
# wants it), for every install.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvex
        RENAME copyright)
execute_process(COMMAND date -u -R -d ${QUORVEX_RELEASE_DATE}
                OUTPUT_VARIABLE QUORVEX_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian-changelog.in ${CMAKE_BINARY_DIR}/changelog @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND gzip -9nf -k ${CMAKE_BINARY_DIR}/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/changelog
  COMMENT "Compressing the changelog" VERBATIM)
add_custom_target(quorvex-changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvex)

include(CPack)
