# The model's WebAssembly module written into a script as base64 (the page's as
# one file and the JavaScript package's): base64_of(FILE OUT),
# insert_module(SCRIPT_VAR FILE) and insert_module_text(SCRIPT_VAR TEXT); and
# base64_of_hex(HEX OUT), bytes given as lower-case hex digits (a digest, for
# the page's Content-Security-Policy).
# A file's bytes by coreutils' base64, which every Debian machine has: CMake's
# own arithmetic below takes seconds for the module's hundreds of kilobytes.
function(base64_of file out)
  execute_process(COMMAND base64 -w0 ${file} OUTPUT_VARIABLE text RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "base64 could not encode ${file}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A few bytes given as hex (a digest), three bytes (six hex digits) at a time; the bytes are a multiple of three or
# end in one or two bytes, padded with '='.
function(base64_of_hex hex out)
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


# The script's text with the module's base64 in place of module.js's
# placeholder; a script without it is a fault of the build.
function(insert_module script_var module_file)
  base64_of(${module_file} module)
  insert_module_text(${script_var} "${module}")
  set(${script_var} "${${script_var}}" PARENT_SCOPE)
endfunction()

# The same with the text given: the base64, or nothing where the module is a
# file of its own (the site's). The placeholder stands once in the bundle: a
# second would be a second copy of the module.
function(insert_module_text script_var text)
  string(FIND "${${script_var}}" "@VELTRANE_MODULE_BASE64@" first)
  string(FIND "${${script_var}}" "@VELTRANE_MODULE_BASE64@" last REVERSE)
  if(first EQUAL -1)
    message(FATAL_ERROR "the bundle lacks module.js's @VELTRANE_MODULE_BASE64@")
  endif()
  if(NOT first EQUAL last)
    message(FATAL_ERROR "the bundle holds module.js's @VELTRANE_MODULE_BASE64@ more than once")
  endif()
  string(REPLACE "@VELTRANE_MODULE_BASE64@" "${text}" script "${${script_var}}")
  set(${script_var} "${script}" PARENT_SCOPE)
endfunction()
