# The package's version from the program's: npm's versions have three parts,
# so the package's is MAJOR.MINOR.(PATCH * 1000 + TWEAK): 1.0.0.1 is 1.0.1,
# 1.2.3.4 is 1.2.3004. It keeps the program's order (every later program is a
# later package) and reads back to one program version, as long as TWEAK
# stays below 1000; a version it cannot map stops the build.
function(npm_version program out)
  if(NOT program MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)(\\.([0-9]+))?$")
    message(FATAL_ERROR "\"${program}\" is no version of three or four numbers")
  endif()
  set(tweak 0)
  if(CMAKE_MATCH_5)
    set(tweak ${CMAKE_MATCH_5})
  endif()
  if(tweak GREATER_EQUAL 1000)
    message(FATAL_ERROR "${program}: its fourth number has no room in npm's third (below 1000)")
  endif()
  math(EXPR patch "${CMAKE_MATCH_3} * 1000 + ${tweak}")
  set(${out} ${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${patch} PARENT_SCOPE)
endfunction()
