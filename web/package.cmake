# Writes the JavaScript package of the model: veltrane.mjs (the module and its
# WebAssembly, one file), with the package's manifest, types and read-me beside
# it.
#
#   cmake -DSOURCE_DIR=web -DSCRIPT=.../veltrane.mjs -DMODULE=.../veltrane.wasm -DVERSION=1.0.0
#         -DOUTPUT_DIR=.../package -P package.cmake
include(${SOURCE_DIR}/base64.cmake)

file(READ ${SCRIPT} script)
insert_module(script ${MODULE})
file(WRITE ${OUTPUT_DIR}/veltrane.mjs "${script}")

configure_file(${SOURCE_DIR}/package/package.json.in ${OUTPUT_DIR}/package.json @ONLY)
configure_file(${SOURCE_DIR}/package/veltrane.d.ts ${OUTPUT_DIR}/veltrane.d.ts COPYONLY)
configure_file(${SOURCE_DIR}/package/README.md ${OUTPUT_DIR}/README.md COPYONLY)
