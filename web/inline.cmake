# Writes the site as one file: index.html with its style sheet and its scripts
# written into it, the model's WebAssembly module as base64 inside module.js.
# One request, nothing to keep together, and it opens from file:// as it is.
#
#   cmake -DSOURCE_DIR=web -DMODULE=.../veltrane.wasm -DOUTPUT=.../index.html -P inline.cmake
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

string(REGEX MATCHALL "<script src=\"[a-z]+\\.js\"></script>" tags "${page}")
foreach(tag IN LISTS tags)
  string(REGEX REPLACE "<script src=\"([a-z]+\\.js)\"></script>" "\\1" name "${tag}")
  file(READ ${SOURCE_DIR}/${name} script)
  if(name STREQUAL "module.js")
    base64_of(${MODULE} module)
    string(REPLACE "@VELTRANE_MODULE_BASE64@" "${module}" script "${script}")
  endif()
  # The HTML parser would end the script at the first "</script".
  string(FIND "${script}" "</script" end)
  if(NOT end EQUAL -1)
    message(FATAL_ERROR "${name} holds </script and cannot be written inline")
  endif()
  string(REPLACE "${tag}" "<script>\n${script}</script>" page "${page}")
endforeach()

file(WRITE ${OUTPUT} "${page}")
