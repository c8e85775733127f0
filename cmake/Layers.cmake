# The client is built as one static library per layer. A layer links the Qt module it may use
# and the lower layers it uses, nothing else, so that a widget header included where only Qt Core
# is on the include path fails to compile. Every layer's files are also checked at build time:
# an include of a folder that is neither the layer's own nor one of a layer it uses (directly
# or through another) fails the build, as does a Qt module header beyond the layer's module.

set(TW_CLIENT_DIR ${PROJECT_SOURCE_DIR}/client)
set(TW_CHECK_INCLUDES ${CMAKE_CURRENT_LIST_DIR}/CheckLayerIncludes.cmake)

# tw_layer(<target> FOLDER <folder under client/> QT <Core|Gui|Widgets>
#          [USES <lower layer targets...>] [LIBRARIES <other libraries...>] SOURCES <files...>)
function(tw_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 LAYER "" "FOLDER;QT" "USES;LIBRARIES;SOURCES")
  add_library(${target} STATIC ${LAYER_SOURCES})
  target_include_directories(${target} PUBLIC ${TW_CLIENT_DIR})
  target_link_libraries(${target} PUBLIC Qt6::${LAYER_QT} ${LAYER_USES} ${LAYER_LIBRARIES})

  set(folders ${LAYER_FOLDER})
  foreach(used IN LISTS LAYER_USES)
    get_target_property(used_folders ${used} TW_LAYER_FOLDERS)
    list(APPEND folders ${used_folders})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set_target_properties(${target} PROPERTIES TW_LAYER_FOLDERS "${folders}")

  list(TRANSFORM LAYER_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE files)
  list(FILTER files INCLUDE REGEX "\\.(h|cpp)$")
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.includes)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} "-DLAYER=${target}" "-DFOLDERS=${folders}" "-DQT=${LAYER_QT}"
            "-DFILES=${files}" "-DSTAMP=${stamp}" -P ${TW_CHECK_INCLUDES}
    DEPENDS ${files} ${TW_CHECK_INCLUDES}
    COMMENT "Checking the includes of ${target}"
    VERBATIM)
  add_custom_target(${target}_includes DEPENDS ${stamp})
  add_dependencies(${target} ${target}_includes)
endfunction()
