# Runs the real veltrane-calc as its own process (through Wine for the Windows
# build) and checks its exit status and what it wrote: the entry point's
# argument reading, UTF-8 output and exit status, which in-process tests skip.
#   -DPROGRAM=path [-DEMULATOR=path] -DARGS=a|b|c -DSTATUS=n -DSTDOUT=regex -DSTDERR=regex
#   [-DOUTPUT_FILE=path]: standard output goes to that file (/dev/full: a full disk)
#   [-DINPUT_FILE=path]: standard input comes from that file
string(REPLACE "|" ";" args "${ARGS}")
set(redirect)
if(DEFINED OUTPUT_FILE)
  list(APPEND redirect OUTPUT_FILE ${OUTPUT_FILE})
else()
  list(APPEND redirect OUTPUT_VARIABLE out)
endif()
if(DEFINED INPUT_FILE)
  list(APPEND redirect INPUT_FILE ${INPUT_FILE})
endif()
execute_process(
  COMMAND ${EMULATOR} ${PROGRAM} ${args}
  RESULT_VARIABLE status
  ${redirect}
  ERROR_VARIABLE err)
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}\nstdout:\n${out}\nstderr:\n${err}")
endif()
if(DEFINED STDOUT AND NOT out MATCHES "${STDOUT}")
  message(FATAL_ERROR "stdout does not match ${STDOUT}:\n${out}")
endif()
if(DEFINED STDERR AND NOT err MATCHES "${STDERR}")
  message(FATAL_ERROR "stderr does not match ${STDERR}:\n${err}")
endif()
