# Writes the site's service worker, sw.js, from its source (web/sw.js): the
# list of the site's files it keeps, and the name of its cache, a hash of those
# files and of the worker's own source. Any change to the site makes a worker
# that differs byte for byte, which browsers install as a new version, with a
# cache of its own.
#
#   cmake -DSOURCE=web/sw.js -DSITE=.../site -DFILES=index.html,icon-192.png,... -DOUTPUT=.../site/sw.js -P offline.cmake
file(READ ${SOURCE} worker)
string(REPLACE "," ";" FILES "${FILES}")

set(digests "")
set(names "")
foreach(name IN LISTS FILES)
  file(SHA256 ${SITE}/${name} digest)
  string(APPEND digests "${digest} ${name}\n")
  list(APPEND names "\"${name}\"")
endforeach()
string(SHA256 digest "${worker}")
string(APPEND digests "${digest} sw.js\n")
string(SHA256 hash "${digests}")
# 64 bits of it name a version well enough.
string(SUBSTRING "${hash}" 0 16 hash)
list(JOIN names ", " files)

foreach(placeholder IN ITEMS @VELTRANE_SITE_FILES@ @VELTRANE_SITE_HASH@)
  string(FIND "${worker}" "${placeholder}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${SOURCE} lacks ${placeholder}")
  endif()
endforeach()
string(REPLACE "@VELTRANE_SITE_FILES@" "[${files}]" worker "${worker}")
string(REPLACE "@VELTRANE_SITE_HASH@" "${hash}" worker "${worker}")
file(WRITE ${OUTPUT} "${worker}")
