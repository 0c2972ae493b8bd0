# The browser build's libraries. emscripten brings its own GLFW, WebGL 2 (GL ES 3.0) and OpenAL;
# the header-only libraries come from the machine's Debian packages through a folder that holds
# only them (the rest of /usr/include is the host's and must not be seen); SQLite is compiled from
# its amalgamation, which tools/web/fetch-sqlite.sh unpacks into DY_SQLITE_DIR.
set(DY_SQLITE_DIR "${CMAKE_SOURCE_DIR}/build/web-deps/sqlite" CACHE PATH "Folder holding sqlite3.c and sqlite3.h")
if(NOT EXISTS "${DY_SQLITE_DIR}/sqlite3.c")
  message(FATAL_ERROR "No SQLite amalgamation in ${DY_SQLITE_DIR}: run `make web` (it fetches it) "
                      "or bash tools/web/fetch-sqlite.sh ${DY_SQLITE_DIR}")
endif()

set(web_include "${CMAKE_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${web_include}")
foreach(dir nlohmann fmt glm stb)
  if(NOT IS_DIRECTORY "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: `make deps` installs its package")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${web_include}/${dir}" SYMBOLIC)
endforeach()

function(dy_web_interface name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;DEFINITIONS;LINK" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(ARG_INCLUDES)
    set_property(TARGET ${name} PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${ARG_INCLUDES})
  endif()
  if(ARG_DEFINITIONS)
    set_property(TARGET ${name} PROPERTY INTERFACE_COMPILE_DEFINITIONS ${ARG_DEFINITIONS})
  endif()
  if(ARG_LINK)
    set_property(TARGET ${name} PROPERTY INTERFACE_LINK_OPTIONS ${ARG_LINK})
  endif()
endfunction()

dy_web_interface(nlohmann_json::nlohmann_json INCLUDES "${web_include}")
dy_web_interface(glm::glm INCLUDES "${web_include}")
# {fmt}'s compiled part is the host's; header-only mode compiles it into each user instead.
dy_web_interface(fmt::fmt INCLUDES "${web_include}" DEFINITIONS FMT_HEADER_ONLY=1)
# Debian's libstb holds the compiled stb_image_write the screenshots and icons use; here it is
# compiled from its header.
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/dy_stb.c" CONTENT "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n")
add_library(dy_stb STATIC "${CMAKE_BINARY_DIR}/dy_stb.c")
target_include_directories(dy_stb SYSTEM PUBLIC "${web_include}/stb")
target_compile_options(dy_stb PRIVATE -w)
add_library(PkgConfig::STB ALIAS dy_stb)
dy_web_interface(PkgConfig::GLFW3 LINK "SHELL:-s USE_GLFW=3")
dy_web_interface(PkgConfig::GLESV2 LINK "SHELL:-s FULL_ES3=1" "SHELL:-s MAX_WEBGL_VERSION=2" "SHELL:-s MIN_WEBGL_VERSION=2")
dy_web_interface(PkgConfig::OPENAL LINK "-lopenal")
# No threads in the browser build: the game starts none, and the standard library's locks compile to no-ops.
dy_web_interface(Threads::Threads)

add_library(dy_sqlite STATIC "${DY_SQLITE_DIR}/sqlite3.c")
target_include_directories(dy_sqlite SYSTEM PUBLIC "${DY_SQLITE_DIR}")
# One thread, no extensions loaded from files, and no memory-mapped shared index: the browser's
# file system has no shared memory, so the write-ahead journal keeps its index in the heap
# (exclusive locking, see Database.cpp).
target_compile_definitions(dy_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION SQLITE_DQS=0
                                             SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_OMIT_DEPRECATED)
target_compile_options(dy_sqlite PRIVATE -w -O2)
add_library(SQLite::SQLite3 ALIAS dy_sqlite)

# dy_web_page(TARGET) makes the game program the page: index.html with its .js, .wasm and .data
# (the assets and the cut-down font) in DY_WEB_OUTPUT, and beside them the web app's manifest,
# icons and the service worker, whose cache is named after a hash of the build.
set(DY_WEB_OUTPUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Where the page is written")
function(dy_web_page target)
  set(font "${CMAKE_BINARY_DIR}/fonts/driftyard.ttf")
  file(GLOB_RECURSE texts CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*.json")
  add_custom_command(OUTPUT "${font}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/fonts"
    COMMAND /usr/bin/python3 "${CMAKE_SOURCE_DIR}/tools/web/subset-font.py"
            /usr/share/fonts/truetype/wqy/wqy-microhei.ttc "${CMAKE_SOURCE_DIR}/assets" "${font}"
    DEPENDS "${CMAKE_SOURCE_DIR}/tools/web/subset-font.py" ${texts}
    COMMENT "Cutting the font down to the game's characters")
  add_custom_target(dy_web_font DEPENDS "${font}")
  add_dependencies(${target} dy_web_font driftyard_icons)

  file(GLOB_RECURSE assets CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
  set(shell "${CMAKE_SOURCE_DIR}/tools/web/shell.html")
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX ".html"
    RUNTIME_OUTPUT_DIRECTORY "${DY_WEB_OUTPUT}" LINK_DEPENDS "${shell};${font};${assets}")
  target_link_options(${target} PRIVATE
    "SHELL:-s ALLOW_MEMORY_GROWTH=1" "SHELL:-s INITIAL_MEMORY=67108864" "SHELL:-s FORCE_FILESYSTEM=1" -lidbfs.js
    "SHELL:-s EXPORTED_FUNCTIONS=_main,_malloc,_free,_dy_web_dump,_dy_web_flushes,_dy_web_export_save"
    "SHELL:-s EXPORTED_RUNTIME_METHODS=UTF8ToString"
    "SHELL:-s MINIFY_HTML=0" "SHELL:--shell-file ${shell}"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets" "SHELL:--exclude-file *.md"
    "SHELL:--preload-file ${font}@/fonts/driftyard.ttf")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND bash "${CMAKE_SOURCE_DIR}/tools/web/finish-page.sh" "${DY_WEB_OUTPUT}" "${CMAKE_BINARY_DIR}/icons"
    COMMENT "Adding the manifest, icons and service worker")
endfunction()

add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_SOURCE_DIR}/cmake/web/FloatFromChars.h>")
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/cmake/web/include")
# The standard names above are the experimental types, which clang 14 notes on every coroutine.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>")
# clang reports a captured `this` that only a nested lambda or a member call in a template uses;
# GCC, which checks the desktop builds, does not, and the game code is written against it.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-Wno-unused-lambda-capture>")
