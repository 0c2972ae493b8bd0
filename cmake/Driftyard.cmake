# dy_shared_pch(NAME LIBS ... INCLUDES ... DEFINITIONS ... OPTIONS ... HEADERS ...) makes, once, an empty
# object library whose precompiled header of HEADERS other targets reuse (REUSE_FROM). Reuse needs
# the same flags on both sides.
function(dy_shared_pch name)
  if(TARGET ${name})
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LIBS;INCLUDES;DEFINITIONS;OPTIONS;HEADERS" ${ARGN})
  # Written only when missing or different: a fresh timestamp at every configure would rebuild the
  # object, and `make` configures every time.
  file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/${name}.cpp" CONTENT "")
  add_library(${name} OBJECT "${CMAKE_BINARY_DIR}/${name}.cpp")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${ARG_INCLUDES})
  target_compile_definitions(${name} PRIVATE ${ARG_DEFINITIONS})
  target_compile_options(${name} PRIVATE ${ARG_OPTIONS})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

# Unity builds: a library's or test program's sources are compiled as one unit, so the headers and
# templates they share are parsed, instantiated and optimised once per target instead of once per
# file; that halves the build. A file whose file-local names clash with a neighbour's is kept out
# of the unit with dy_unity_apart(FILE ...) in its folder's CMakeLists.txt.
function(dy_unity target)
  if(DY_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  endif()
endfunction()

function(dy_unity_apart)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# dy_module(NAME DEPS a b ...) builds src/.../NAME/*.cpp into the static library dy_NAME.
# Sources are globbed so that a new file in a folder needs no edit here.
# Most of the libraries' sources parse the same library headers (JSON, GLM, the standard
# containers); like the tests' (below), they are compiled once into a header all libraries share.
function(dy_module_pch)
  dy_shared_pch(dy_module_pch LIBS nlohmann_json::nlohmann_json glm::glm INCLUDES "${CMAKE_SOURCE_DIR}/src"
    HEADERS <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp> <algorithm> <cmath> <cstdint> <functional>
      <map> <memory> <optional> <string> <string_view> <vector>)
endfunction()

function(dy_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    # Headers only, so far.
    add_library(dy_${name} INTERFACE)
    target_include_directories(dy_${name} INTERFACE "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(dy_${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(dy_${name} STATIC ${sources})
  target_include_directories(dy_${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(dy_${name} PUBLIC ${ARG_DEPS})
  dy_module_pch()
  target_precompile_headers(dy_${name} REUSE_FROM dy_module_pch)
  dy_unity(dy_${name})
endfunction()

# dy_test(NAME SOURCES ... LIBS ... [DISPLAY] [LABELS ...]) adds a GoogleTest program and registers it
# with CTest. DISPLAY tests run under a virtual X server.
# Every test program parses the same heavy headers (GoogleTest, JSON, GLM); they are compiled once
# into a header the test programs share.
set(DY_TEST_DEFINITIONS DY_ASSETS_DIR="${DY_ASSETS_DIR}" DY_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
# The test programs' own code is optimised lightly in the release build: the game's libraries they
# test keep the release optimisation, and a test body gains nothing from -O3 but compile time (a
# third of it).
set(DY_TEST_OPTIONS $<$<CONFIG:Release>:-O1>)
function(dy_test_pch)
  dy_shared_pch(dy_test_pch LIBS GTest::gtest GTest::gmock nlohmann_json::nlohmann_json glm::glm
    INCLUDES "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}/tests" DEFINITIONS ${DY_TEST_DEFINITIONS}
    OPTIONS ${DY_TEST_OPTIONS}
    HEADERS <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp> <functional>
      <memory> <string> <vector>)
endfunction()

# Sanitizer builds: links the program's dlclose override (see the file). It is built once, without
# the shared headers, rather than once per program.
function(dy_keep_drivers_loaded target)
  if(NOT TARGET dy_keep_drivers_loaded)
    add_library(dy_keep_drivers_loaded OBJECT "${CMAKE_SOURCE_DIR}/cmake/sanitizer/KeepDriversLoaded.cpp")
  endif()
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:dy_keep_drivers_loaded>)
endfunction()

# Tests and benchmarks: sets the asset root to the source tree's assets before main runs. Built once,
# without the shared headers.
function(dy_source_assets target)
  if(NOT TARGET dy_source_assets)
    add_library(dy_source_assets OBJECT "${CMAKE_SOURCE_DIR}/cmake/support/SourceAssets.cpp")
    target_compile_definitions(dy_source_assets PRIVATE DY_ASSETS_DIR="${DY_ASSETS_DIR}")
    target_link_libraries(dy_source_assets PRIVATE dy_assets)
  endif()
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:dy_source_assets>)
  target_link_libraries(${target} PRIVATE dy_assets)
endfunction()

function(dy_test name)
  cmake_parse_arguments(ARG "DISPLAY" "" "SOURCES;LIBS;LABELS" ${ARGN})
  if(DY_SANITIZE AND "nosan" IN_LIST ARG_LABELS)
    # Run by the release suite only; the sanitizer build need not compile it.
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}/tests")
  target_compile_definitions(${name} PRIVATE ${DY_TEST_DEFINITIONS})
  target_compile_options(${name} PRIVATE ${DY_TEST_OPTIONS})
  dy_test_pch()
  target_precompile_headers(${name} REUSE_FROM dy_test_pch)
  dy_unity(${name})
  dy_source_assets(${name})
  if(DY_SANITIZE)
    dy_keep_drivers_loaded(${name})
  endif()
  if(ARG_DISPLAY)
    # Each under a virtual X server of its own, on a display the server picks, so that display
    # tests run side by side.
    add_test(NAME ${name} COMMAND bash "${CMAKE_SOURCE_DIR}/cmake/xvfb-test.sh" 1280x1024x24 $<TARGET_FILE:${name}>)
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
  # The libraries' shared header.
  dy_module_pch()
  target_precompile_headers(${name} REUSE_FROM dy_module_pch)
  dy_source_assets(${name})
  # `make bench` builds them all, and only them.
  if(NOT TARGET benchmarks)
    add_custom_target(benchmarks)
  endif()
  add_dependencies(benchmarks ${name})
endfunction()
