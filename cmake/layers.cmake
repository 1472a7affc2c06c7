# The folders form layers: a folder's sources may include headers of lower layers only.
# Checked when the build is configured, so a wrong include fails the build at once.
set(MORVANE_LAYERS
  "app:0" "data:1" "stats:2" "plots:3" "analysis:4" "export:5" "project:5" "session:6" "cli:7"
  "desktop:7" "guiWidgets:8")

# The desktop start-up opens the main window: it is the program itself, above every folder.
set(MORVANE_PROGRAM_LEVEL 9)
set(MORVANE_PROGRAM_FILES desktop/desktop_startup.cpp desktop/desktop_startup.h desktop/morvane.cpp)

function(morvane_layer_of folder out)
  set(${out} "" PARENT_SCOPE)
  foreach(entry ${MORVANE_LAYERS})
    string(REPLACE ":" ";" pair "${entry}")
    list(GET pair 0 name)
    list(GET pair 1 level)
    if(name STREQUAL folder)
      set(${out} ${level} PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

# `sources`: the files of `folder` that belong to its layer.
function(morvane_check_layer folder level sources)
  foreach(file ${sources})
    file(STRINGS "${file}" includes REGEX "^#include \"[A-Za-z_]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([A-Za-z_]+)/.*" "\\1" target_folder "${line}")
      morvane_layer_of(${target_folder} target_level)
      if(target_level STREQUAL "" OR target_folder STREQUAL folder)
        continue()
      endif()
      if(NOT target_level LESS level)
        message(FATAL_ERROR "Layering: ${file} includes ${target_folder}/, which is not below ${folder}/.")
      endif()
    endforeach()
  endforeach()
endfunction()

function(morvane_check_layers)
  foreach(entry ${MORVANE_LAYERS})
    string(REPLACE ":" ";" pair "${entry}")
    list(GET pair 0 folder)
    list(GET pair 1 level)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
      "${PROJECT_SOURCE_DIR}/${folder}/*.cpp" "${PROJECT_SOURCE_DIR}/${folder}/*.h")
    if(folder STREQUAL "desktop")
      foreach(file ${MORVANE_PROGRAM_FILES})
        list(REMOVE_ITEM sources "${PROJECT_SOURCE_DIR}/${file}")
      endforeach()
    endif()
    morvane_check_layer(${folder} ${level} "${sources}")
  endforeach()
  list(TRANSFORM MORVANE_PROGRAM_FILES PREPEND "${PROJECT_SOURCE_DIR}/" OUTPUT_VARIABLE program)
  morvane_check_layer(desktop ${MORVANE_PROGRAM_LEVEL} "${program}")
endfunction()
