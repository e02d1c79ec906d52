# README.md's usage lines are the program's: run with no arguments it writes
# them (before a blank line) as its usage error, and --help writes them too.
#   -DPROGRAM=path [-DEMULATOR=path] -DREADME=path
file(READ ${README} readme)
# The indented block that begins with the usage line, its indent taken off.
string(FIND "${readme}" "\n    Usage: veltrane-calc" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${README} has no indented \"Usage: veltrane-calc\" block")
endif()
string(SUBSTRING "${readme}" ${start} -1 readme)
string(FIND "${readme}" "\n\n" end)
string(SUBSTRING "${readme}" 0 ${end} block)
# Anchored by the line ends: CMake's ^ would match again after each replacement.
string(REPLACE "\n    " "\n" block "${block}")
string(SUBSTRING "${block}" 1 -1 block)

foreach(args IN ITEMS "" "--help")
  execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${args} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE "\r" "" text "${out}${err}")
  if(args STREQUAL "")
    set(expected_status 64)
  else()
    set(expected_status 0)
  endif()
  if(NOT status STREQUAL expected_status)
    message(FATAL_ERROR "'${args}': exit status ${status}, expected ${expected_status}\n${text}")
  endif()
  string(FIND "${text}" "${block}\n\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "'${args}' does not write README.md's usage lines:\n${block}\n\nbut:\n${text}")
  endif()
endforeach()
