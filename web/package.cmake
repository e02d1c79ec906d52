# Writes the JavaScript package of the model: veltrane.mjs (the module and its
# WebAssembly, one file) and veltrane.cjs (the same for CommonJS), with the
# package's manifest, types, read-me and changes beside it.
#
#   cmake -DSOURCE_DIR=web -DSCRIPT=.../veltrane.mjs -DMODULE=.../veltrane.wasm -DVERSION=1.0.0.1
#         -DOUTPUT_DIR=.../package -P package.cmake
#
# VERSION is the program's; the package's is taken from it (package_version.cmake).
include(${SOURCE_DIR}/base64.cmake)
include(${SOURCE_DIR}/package_version.cmake)

npm_version(${VERSION} NPM_VERSION)
set(PROGRAM_VERSION ${VERSION})

file(READ ${SCRIPT} script)
insert_module(script ${MODULE})
file(WRITE ${OUTPUT_DIR}/veltrane.mjs "${script}")

configure_file(${SOURCE_DIR}/package/package.json.in ${OUTPUT_DIR}/package.json @ONLY)
configure_file(${SOURCE_DIR}/package/veltrane.cjs ${OUTPUT_DIR}/veltrane.cjs COPYONLY)
# The same declarations for both: TypeScript reads veltrane.d.cts for a
# require() and veltrane.d.ts for an import.
configure_file(${SOURCE_DIR}/package/veltrane.d.ts ${OUTPUT_DIR}/veltrane.d.ts COPYONLY)
configure_file(${SOURCE_DIR}/package/veltrane.d.ts ${OUTPUT_DIR}/veltrane.d.cts COPYONLY)
configure_file(${SOURCE_DIR}/package/README.md ${OUTPUT_DIR}/README.md @ONLY)
configure_file(${SOURCE_DIR}/package/CHANGELOG.md ${OUTPUT_DIR}/CHANGELOG.md COPYONLY)
