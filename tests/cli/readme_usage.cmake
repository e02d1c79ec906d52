# README.md's usage block is the program's: run with no arguments it writes the
# whole block as its usage error, and --help writes its usage lines (the block
# up to its first blank line) too.
#   -DPROGRAM=path [-DEMULATOR=path] -DREADME=path
file(READ ${README} readme)
# The indented block that begins with the usage line, its indent taken off:
# every line up to the first that is neither blank nor indented.
string(FIND "${readme}" "\n    Usage: veltrane-calc" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${README} has no indented \"Usage: veltrane-calc\" block")
endif()
string(SUBSTRING "${readme}" ${start} -1 readme)
string(REGEX MATCH "^(\n(    [^\n]*)?)+" block "${readme}")
string(REGEX REPLACE "\n+$" "" block "${block}")
# Anchored by the line ends: CMake's ^ would match again after each replacement.
string(REPLACE "\n    " "\n" block "${block}")
string(SUBSTRING "${block}" 1 -1 block)
string(FIND "${block}" "\n\n" end)
string(SUBSTRING "${block}" 0 ${end} usage)

foreach(args IN ITEMS "" "--help")
  execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${args} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE "\r" "" out "${out}")
  string(REPLACE "\r" "" err "${err}")
  if(args STREQUAL "")
    # The usage error: all of it, on standard error, and nothing else.
    if(NOT status STREQUAL 64 OR NOT out STREQUAL "" OR NOT err STREQUAL "${block}\n")
      message(FATAL_ERROR "no arguments: status ${status} (64 expected), standard output \"${out}\", "
                          "standard error not README.md's block:\n${block}\n\nbut:\n${err}")
    endif()
  else()
    string(FIND "${out}" "${usage}\n\n" at)
    if(NOT status STREQUAL 0 OR at EQUAL -1)
      message(FATAL_ERROR "--help: status ${status} (0 expected), and README.md's usage lines:\n${usage}\n\nnot in:\n${out}${err}")
    endif()
  endif()
endforeach()
