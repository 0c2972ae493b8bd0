# cmake -DFORMAT=cmake/format.sh -DSTYLE=.clang-format -DWORK=dir -P FormatCheckTest.cmake
# The formatting check on a small tree under WORK with the project's style: it passes on formatted
# files, names each file that is not and fails, and `format.sh` without --check formats them so
# that the check then passes.
cmake_minimum_required(VERSION 3.25)

set(failures 0)
# expect(WHAT CONDITION...): CONDITION as if() reads it.
function(expect what)
  if(NOT (${ARGN}))
    message("FAILED ${what}")
    math(EXPR f "${failures} + 1")
    set(failures ${f} PARENT_SCOPE)
  else()
    message("ok ${what}")
  endif()
endfunction()

function(run_format out_exit out_text)
  execute_process(COMMAND bash "${FORMAT}" ${ARGN} "${WORK}" RESULT_VARIABLE exit OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
  set(${out_exit} ${exit} PARENT_SCOPE)
  set(${out_text} "${out}${err}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/src/core" "${WORK}/tests")
file(COPY "${STYLE}" DESTINATION "${WORK}")
set(formatted "#include \"core/Data.h\"\n\nnamespace dy {\n\nint Twice(int x) { return 2 * x; }\n\n}  // namespace dy\n")
file(WRITE "${WORK}/src/core/Data.cpp" "${formatted}")
file(WRITE "${WORK}/tests/Ok.h" "#pragma once\n\nstruct Ok {\n  int n = 0;\n};\n")

run_format(exit text --check)
expect("a formatted tree passes (${text})" exit EQUAL 0)

# Four-space indent, a brace on its own line, a namespace without its closing comment.
file(WRITE "${WORK}/src/core/Data.cpp" "#include \"core/Data.h\"\n\nnamespace dy {\n\nint Twice(int x)\n{\n    return 2 * x;\n}\n\n}\n")
run_format(exit text --check)
expect("an unformatted file fails the check" NOT exit EQUAL 0)
string(FIND "${text}" "src/core/Data.cpp" named)
string(FIND "${text}" "tests/Ok.h" innocent)
expect("the check names the unformatted file (${text})" NOT named EQUAL -1)
expect("the check names no formatted file" innocent EQUAL -1)
file(READ "${WORK}/src/core/Data.cpp" after_check)
expect("the check changes nothing" NOT after_check STREQUAL formatted)

run_format(exit text)
file(READ "${WORK}/src/core/Data.cpp" after_format)
expect("formatting writes the style (${after_format})" after_format STREQUAL formatted)
run_format(exit text --check)
expect("the check passes after formatting" exit EQUAL 0)

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
