# dy_module(NAME DEPS a b ...) builds src/.../NAME/*.cpp into the static library dy_NAME.
# Sources are globbed so that a new file in a folder needs no edit here.
function(dy_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_library(dy_${name} STATIC ${sources})
  target_include_directories(dy_${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_compile_definitions(dy_${name} PUBLIC DY_ASSETS_DIR="${DY_ASSETS_DIR}")
  target_link_libraries(dy_${name} PUBLIC ${ARG_DEPS})
endfunction()

# dy_test(NAME SOURCES ... LIBS ... [DISPLAY] [LABELS ...]) adds a GoogleTest program and registers it
# with CTest. DISPLAY tests run under a virtual X server.
# Every test program parses the same heavy headers (GoogleTest, JSON, GLM); they are compiled once
# into a header the test programs share. The test programs all use the same flags, which sharing
# needs.
set(DY_TEST_DEFINITIONS DY_ASSETS_DIR="${DY_ASSETS_DIR}" DY_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
function(dy_test_pch)
  if(TARGET dy_test_pch)
    return()
  endif()
  file(WRITE "${CMAKE_BINARY_DIR}/dy_test_pch.cpp" "")
  add_library(dy_test_pch OBJECT "${CMAKE_BINARY_DIR}/dy_test_pch.cpp")
  target_link_libraries(dy_test_pch PRIVATE GTest::gtest GTest::gmock nlohmann_json::nlohmann_json glm::glm)
  target_include_directories(dy_test_pch PRIVATE "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}/tests")
  target_compile_definitions(dy_test_pch PRIVATE ${DY_TEST_DEFINITIONS})
  target_precompile_headers(dy_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp>
    <glm/glm.hpp> <glm/gtc/quaternion.hpp> <functional> <memory> <string> <vector>)
endfunction()

function(dy_test name)
  cmake_parse_arguments(ARG "DISPLAY" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}/tests")
  target_compile_definitions(${name} PRIVATE ${DY_TEST_DEFINITIONS})
  dy_test_pch()
  target_precompile_headers(${name} REUSE_FROM dy_test_pch)
  if(DY_SANITIZE)
    target_sources(${name} PRIVATE "${CMAKE_SOURCE_DIR}/cmake/sanitizer/KeepDriversLoaded.cpp")
  endif()
  if(ARG_DISPLAY)
    add_test(NAME ${name} COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${name}>)
    # xvfb-run -a picks a free display number without reserving it: two started at once can take
    # the same one, and one test then loses its server. One virtual display at a time.
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK xvfb)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "ALSOFT_DRIVERS=null" LABELS "${ARG_LABELS}")
endfunction()

function(dy_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}/bench")
endfunction()
