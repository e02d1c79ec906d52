# Writes the site as one file: index.html with its style sheet and its scripts
# (the module's loader, with the module inside, among them) written into it.
# One request, nothing to keep together, and it opens from file:// as it is.
#
#   cmake -DSOURCE_DIR=web -DMODULE=.../veltrane.js -DOUTPUT=.../index.html -P inline.cmake
file(READ ${SOURCE_DIR}/index.html page)

file(READ ${SOURCE_DIR}/style.css style)
string(REPLACE "<link rel=\"stylesheet\" href=\"style.css\">" "<style>\n${style}</style>" page "${page}")

string(REGEX MATCHALL "<script src=\"[a-z]+\\.js\"></script>" tags "${page}")
foreach(tag IN LISTS tags)
  string(REGEX REPLACE "<script src=\"([a-z]+\\.js)\"></script>" "\\1" name "${tag}")
  if(name STREQUAL "veltrane.js")
    file(READ ${MODULE} script)
  else()
    file(READ ${SOURCE_DIR}/${name} script)
  endif()
  # The HTML parser would end the script at the first "</script".
  string(FIND "${script}" "</script" end)
  if(NOT end EQUAL -1)
    message(FATAL_ERROR "${name} holds </script and cannot be written inline")
  endif()
  string(REPLACE "${tag}" "<script>\n${script}</script>" page "${page}")
endforeach()

file(WRITE ${OUTPUT} "${page}")
