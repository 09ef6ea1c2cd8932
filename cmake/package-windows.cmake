# The Windows package: `cpack` in the mingw build tree writes
# quorvex-VERSION-windows-x64.zip, a folder of that name holding both
# programs, the licence and a German LIESMICH.txt. Nothing is installed on
# the user's system: it runs where it is unpacked, its settings beside it.
set(CPACK_PACKAGE_NAME quorvex)
set(CPACK_PACKAGE_VENDOR "The Quorvex developers")
set(CPACK_PACKAGE_FILE_NAME quorvex-${PROJECT_VERSION}-windows-x64)
set(CPACK_GENERATOR ZIP)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/app/windows/LIESMICH.txt
        DESTINATION .)
include(CPack)
