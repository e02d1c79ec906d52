# Writes the page: index.html with its style sheet written into it, and the
# script (the page's modules as esbuild bundled them) in place of the page's
# module tag.
#
# Without SCRIPT_NAME the script is written into the page, the model's
# WebAssembly module (MODULE) inside it as base64 in place of module.js's
# placeholder: one file that opens from file:// as it is, for the release zip.
# With SCRIPT_NAME (the site) the script is a file of that name beside the
# page, which the page loads with a plain <script src>: the browser then parses
# and compiles it on a thread of its own while the page is read, instead of on
# the page's thread, which brings the first frame with the numbers sooner
# (docs/benchmarks.md). The site's module is a file of its own beside it,
# veltrane.wasm (web/CMakeLists.txt copies it there), which the page's preload
# starts fetching while the page is read and module.js compiles as it comes;
# the placeholder is left empty.
#
# The page's Content-Security-Policy allows no inline script or style but the
# ones written here, by their SHA-256: the digests are taken here, over exactly
# the text written between each one's tags, and put in place of the policy's
# placeholders. A script file is allowed as 'self' instead.
#
#   cmake -DSOURCE_DIR=web -DSCRIPT=.../page.js -DSTYLE=.../style.css
#         -DOUTPUT=.../index.html (-DMODULE=.../veltrane.wasm | -DSCRIPT_NAME=veltrane.js) -P inline.cmake
# (STYLE: the style sheet as written into the page, web/style.css minified.)
file(READ ${SOURCE_DIR}/index.html page)
include(${SOURCE_DIR}/base64.cmake)

# The policy's source for a text: 'sha256-' and the base64 of its digest. A
# browser hashes the text as the HTML parser reads it, which turns a carriage
# return into a line feed: a text holding one would never match.
function(policy_hash text out)
  string(FIND "${text}" "\r" cr)
  if(NOT cr EQUAL -1)
    message(FATAL_ERROR "a carriage return in the page's inline script or style would not match its hash")
  endif()
  string(SHA256 digest "${text}")
  base64_of_hex(${digest} hash)
  set(${out} "'sha256-${hash}'" PARENT_SCOPE)
endfunction()

# Replaces the one placeholder in the page; a page without it is a fault of the build.
function(replace_in_page placeholder text)
  string(FIND "${page}" "${placeholder}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "index.html lacks ${placeholder}")
  endif()
  string(REPLACE "${placeholder}" "${text}" page "${page}")
  set(page "${page}" PARENT_SCOPE)
endfunction()

file(READ ${STYLE} style)
set(style "\n${style}")

file(READ ${SCRIPT} script)
if(SCRIPT_NAME)
  insert_module_text(script "")
else()
  insert_module(script ${MODULE})
endif()
set(script "\n${script}")

if(SCRIPT_NAME)
  get_filename_component(page_dir ${OUTPUT} DIRECTORY)
  file(WRITE ${page_dir}/${SCRIPT_NAME} "${script}")
  set(script_source "'self'")
  set(script_tag "<script src=\"${SCRIPT_NAME}\"></script>")
else()
  # The HTML parser would end the script at the first "</script".
  string(FIND "${script}" "</script" end)
  if(NOT end EQUAL -1)
    message(FATAL_ERROR "the bundle holds </script and cannot be written inline")
  endif()
  policy_hash("${script}" script_source)
  set(script_tag "<script>${script}</script>")
  # One file travels alone, without the site's icon and module beside it.
  replace_in_page("<link rel=\"icon\" href=\"icon-192.png\">" "<link rel=\"icon\" href=\"data:,\">")
  replace_in_page("<link rel=\"preload\" href=\"veltrane.wasm\" as=\"fetch\" crossorigin>\n" "")
endif()

# The policy first, while the page holds no inline text that could look like a placeholder.
policy_hash("${style}" style_hash)
replace_in_page("'sha256-@VELTRANE_STYLE_SHA256@'" "${style_hash}")
replace_in_page("'sha256-@VELTRANE_SCRIPT_SHA256@'" "${script_source}")

replace_in_page("<link rel=\"stylesheet\" href=\"style.css\">" "<style>${style}</style>")
replace_in_page("<script type=\"module\" src=\"main.js\"></script>" "${script_tag}")

file(WRITE ${OUTPUT} "${page}")
