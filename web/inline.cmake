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

# The module in base64, three bytes (six hex digits) at a time; the module's
# size is a multiple of three or it ends in one or two bytes, padded with '='.
function(base64_of file out)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" length)
  math(EXPR whole "${length} / 6 * 6")
  math(EXPR rest "${length} - ${whole}")
  string(SUBSTRING "${hex}" ${whole} -1 tail)
  if(rest EQUAL 2)
    string(APPEND hex "0000")
  elseif(rest EQUAL 4)
    string(APPEND hex "00")
  endif()
  set(letters A B C D E F G H I J K L M N O P Q R S T U V W X Y Z a b c d e f g h i j k l m n o p q r s t u v w x y z
              0 1 2 3 4 5 6 7 8 9 + /)
  string(REGEX MATCHALL "[0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f]" groups "${hex}")
  set(chars "")
  foreach(group IN LISTS groups)
    math(EXPR v "0x${group}")
    math(EXPR a "(${v} >> 18) & 63")
    math(EXPR b "(${v} >> 12) & 63")
    math(EXPR c "(${v} >> 6) & 63")
    math(EXPR d "${v} & 63")
    list(GET letters ${a} ${b} ${c} ${d} four)
    list(APPEND chars ${four})
  endforeach()
  list(JOIN chars "" text)
  # The padded bytes: one byte left gives two letters and "==", two give three and "=".
  if(rest EQUAL 2)
    string(REGEX REPLACE "..$" "==" text "${text}")
  elseif(rest EQUAL 4)
    string(REGEX REPLACE ".$" "=" text "${text}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(READ ${SCRIPT} script)
string(FIND "${script}" "@VELTRANE_MODULE_BASE64@" placeholder)
if(placeholder EQUAL -1)
  message(FATAL_ERROR "the bundle lacks module.js's @VELTRANE_MODULE_BASE64@")
endif()
base64_of(${MODULE} module)
string(REPLACE "@VELTRANE_MODULE_BASE64@" "${module}" script "${script}")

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
