# cmake -DLAYER=<name> -DFOLDERS=<folders, by ; or ,> -DQT=<Core|Gui|Widgets> -DFILES=<files>
#       [-DSTAMP=<file>] -P CheckLayerIncludes.cmake
# Fails when one of FILES includes "<folder>/..." for a folder not in FOLDERS, or a Qt module
# header (<QtGui/...>, <QtWidgets/...>) beyond the module QT and those below it. Writes STAMP
# when all is well.

cmake_minimum_required(VERSION 3.25)

string(REPLACE "," ";" FOLDERS "${FOLDERS}")

set(qt_modules QtCore)
if(QT STREQUAL "Gui")
  list(APPEND qt_modules QtGui)
elseif(QT STREQUAL "Widgets")
  list(APPEND qt_modules QtGui QtWidgets)
endif()

set(faults "")
foreach(file IN LISTS FILES)
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS includes)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^/\"]+)/([^\"]*)\"")
      if(NOT CMAKE_MATCH_1 IN_LIST FOLDERS)
        string(APPEND faults "\n  ${file} includes ${CMAKE_MATCH_1}/${CMAKE_MATCH_2}")
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*<(Qt[A-Za-z]+)/([^>]*)>")
      if(NOT CMAKE_MATCH_1 IN_LIST qt_modules)
        string(APPEND faults "\n  ${file} includes ${CMAKE_MATCH_1}/${CMAKE_MATCH_2}")
      endif()
    endif()
  endforeach()
endforeach()

if(faults)
  string(REPLACE ";" ", " allowed "${FOLDERS}")
  message(FATAL_ERROR "${LAYER} may include only ${allowed} and Qt ${QT}:${faults}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
