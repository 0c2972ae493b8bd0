# cmake -DCHECKER=cmake/CheckAreaDirection.cmake -DWORK=dir -P AreaDirectionTest.cmake
# The include-direction check on small trees, each written afresh under WORK: a tree whose
# includes run one way passes; each kind of wrong include fails, naming the file, the line and the
# include.
cmake_minimum_required(VERSION 3.25)

set(areas "app;scenes;station;core;platform")
set(failures 0)

# check_tree(NAME EXIT <0|1> FILES <path> <content> ... [EXPECT <text> ...])
function(check_tree name)
  cmake_parse_arguments(ARG "" "EXIT" "FILES;EXPECT" ${ARGN})
  set(root "${WORK}/${name}")
  file(REMOVE_RECURSE "${root}")
  file(MAKE_DIRECTORY "${root}")
  list(LENGTH ARG_FILES n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET ARG_FILES ${i} path)
    list(GET ARG_FILES ${j} content)
    string(REPLACE "|" "\n" content "${content}")
    file(WRITE "${root}/${path}" "${content}\n")
  endforeach()
  execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${root} "-DAREAS=${areas}" -P "${CHECKER}"
    RESULT_VARIABLE exit OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(all "${out}${err}")
  set(ok ON)
  if(ARG_EXIT EQUAL 0 AND NOT exit EQUAL 0)
    set(ok OFF)
  elseif(NOT ARG_EXIT EQUAL 0 AND exit EQUAL 0)
    set(ok OFF)
  endif()
  foreach(text IN LISTS ARG_EXPECT)
    string(FIND "${all}" "${text}" at)
    if(at EQUAL -1)
      set(ok OFF)
      message("${name}: the output lacks: ${text}")
    endif()
  endforeach()
  if(NOT ok)
    message("FAILED ${name} (exit ${exit}, expected ${ARG_EXIT}):\n${all}")
    math(EXPR f "${failures} + 1")
    set(failures ${f} PARENT_SCOPE)
  else()
    message("ok ${name}")
  endif()
endfunction()

check_tree(one_way EXIT 0 FILES
  app/Main.cpp "#include \"app/Host.h\"|#include \"scenes/Scene.h\"|#include \"platform/log/Log.h\""
  app/Host.h "#pragma once|#include <string>|#include \"core/Data.h\""
  scenes/Scene.h "#include \"station/Station.h\"|#include \"Local.h\""
  station/Station.h "#include \"core/Data.h\"|#include <platform/x.h>|  #  include \"station/Other.h\""
  core/Data.h "#include \"platform/log/Log.h\"|#include \"nlohmann/json.hpp\""
  platform/log/Log.h "#include \"platform/scene/Node.h\""
  EXPECT "Includes run one way: app > scenes > station > core > platform.")

check_tree(upward EXIT 1 FILES
  station/Station.cpp "#include \"station/Station.h\"||#include \"scenes/Scene.h\"|#include \"core/Data.h\""
  station/Station.h "#pragma once"
  scenes/Scene.h "#pragma once"
  core/Data.h "#include \"core/Other.h\"|#include \"app/Host.h\""
  EXPECT "src/station/Station.cpp:3: \"scenes/Scene.h\" runs upward: station may include only station, core, platform"
    "src/core/Data.h:2: \"app/Host.h\" runs upward: core may include only core, platform"
    "2 fault(s)")

check_tree(engine_includes_game EXIT 1 FILES
  platform/render/Renderer.h "#include \"platform/scene/Node.h\"|#include \"core/Data.h\""
  EXPECT "src/platform/render/Renderer.h:2: \"core/Data.h\" runs upward: platform may include only platform")

check_tree(climbs_out EXIT 1 FILES
  core/Data.cpp "#include \"../scenes/Scene.h\""
  EXPECT "src/core/Data.cpp:1: \"../scenes/Scene.h\" climbs out of its folder")

check_tree(unknown_area EXIT 1 FILES
  core/Data.h "#pragma once"
  extra/Extra.cpp "#include \"core/Data.h\""
  Loose.cpp "int x;"
  EXPECT "src/extra/ is no known area" "src/Loose.cpp: lies in no area")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
