# Writes the site's service worker, sw.js, from its source (web/sw.js): each
# file of the site it keeps with the SHA-256 of its bytes, which the worker
# checks every file it fetches against before it takes the version, and the
# name of its cache, a hash of those digests and of the worker's own source.
# Any change to the site makes a worker that differs byte for byte, which
# browsers install as a new version, with a cache of its own.
#
#   cmake -DSOURCE=web/sw.js -DSITE=.../site -DFILES=index.html,icon-192.png,... -DOUTPUT=.../site/sw.js -P offline.cmake
file(READ ${SOURCE} worker)
string(REPLACE "," ";" FILES "${FILES}")

set(digests "")
set(entries "")
foreach(name IN LISTS FILES)
  # The name goes into a JavaScript string as it is.
  if(NOT name MATCHES "^[A-Za-z0-9._-]+$")
    message(FATAL_ERROR "the site's file \"${name}\" needs a plainer name")
  endif()
  file(SHA256 ${SITE}/${name} digest)
  string(APPEND digests "${digest} ${name}\n")
  string(APPEND entries "  \"${name}\": \"${digest}\",\n")
endforeach()
string(SHA256 digest "${worker}")
string(APPEND digests "${digest} sw.js\n")
string(SHA256 hash "${digests}")
# 64 bits of it name a version well enough.
string(SUBSTRING "${hash}" 0 16 hash)

foreach(placeholder IN ITEMS @VELTRANE_SITE_FILES@ @VELTRANE_SITE_HASH@)
  string(FIND "${worker}" "${placeholder}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${SOURCE} lacks ${placeholder}")
  endif()
endforeach()
string(REPLACE "@VELTRANE_SITE_FILES@" "{\n${entries}}" worker "${worker}")
string(REPLACE "@VELTRANE_SITE_HASH@" "${hash}" worker "${worker}")
file(WRITE ${OUTPUT} "${worker}")
