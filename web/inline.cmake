# Writes the site as one file: index.html with its style sheet and its script
# written into it, the script (the page's modules as esbuild bundled them) in
# place of the page's module tag, and the model's WebAssembly module as base64
# in place of module.js's placeholder. One request, nothing to keep together,
# and it opens from file:// as it is.
#
#   cmake -DSOURCE_DIR=web -DSCRIPT=.../page.js -DMODULE=.../veltrane.wasm -DOUTPUT=.../index.html -P inline.cmake
file(READ ${SOURCE_DIR}/index.html page)

file(READ ${SOURCE_DIR}/style.css style)
string(REPLACE "<link rel=\"stylesheet\" href=\"style.css\">" "<style>\n${style}</style>" page "${page}")

include(${SOURCE_DIR}/base64.cmake)

file(READ ${SCRIPT} script)
insert_module(script ${MODULE})

# The HTML parser would end the script at the first "</script".
string(FIND "${script}" "</script" end)
if(NOT end EQUAL -1)
  message(FATAL_ERROR "the bundle holds </script and cannot be written inline")
endif()

set(tag "<script type=\"module\" src=\"main.js\"></script>")
string(FIND "${page}" "${tag}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "index.html lacks ${tag}")
endif()
string(REPLACE "${tag}" "<script>\n${script}</script>" page "${page}")

file(WRITE ${OUTPUT} "${page}")
