# Run by `cmake --install` (and by CPack): writes the installed files that name absolute paths
# of the installation, now that its prefix is known. $ENV{DESTDIR} is where a package's files
# are gathered. Set before: TW_PACKAGING_DIR (this folder), TW_PRIVATE_DIR, TW_GANGWAY_DIR and
# TW_APPLICATIONS_DIR (relative to the prefix).

# In a REGEDIT4 text value, \ and " are written \\ and \".
set(APP_MANAGER "${CMAKE_INSTALL_PREFIX}/${TW_PRIVATE_DIR}/gangway-appmgr")
string(REPLACE "\\" "\\\\" APP_MANAGER "${APP_MANAGER}")
string(REPLACE "\"" "\\\"" APP_MANAGER "${APP_MANAGER}")
# In a desktop entry's text, \ is written \\.
set(GANGWAY_FOLDER "${CMAKE_INSTALL_PREFIX}/${TW_GANGWAY_DIR}")
string(REPLACE "\\" "\\\\" GANGWAY_FOLDER "${GANGWAY_FOLDER}")

foreach(pair "registry.reg;${TW_GANGWAY_DIR}"
             "com.example.gangway.desktop;${TW_APPLICATIONS_DIR}")
  list(GET pair 0 name)
  list(GET pair 1 folder)
  set(file "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${folder}/${name}")
  message(STATUS "Installing: ${file}")
  configure_file("${TW_PACKAGING_DIR}/${name}.in" "${file}" @ONLY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${file}")
endforeach()
