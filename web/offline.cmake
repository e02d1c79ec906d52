# Writes the site's sw-files.js, which the service worker (web/sw.js) imports:
# each file of the site it keeps with the SHA-256 of its bytes, which the
# worker checks every file it fetches against before it takes the version,
# and the version's name, a hash of those digests (the worker's own among
# them), which names its cache. Any change to the site changes this file, and
# browsers, comparing a worker's imported scripts byte for byte, install it as
# a new version, with a cache of its own. The worker checks this file, which
# cannot carry its own digest, by writing it again from what it read: the
# line below is the one it writes (web/sw.js), byte for byte.
#
#   cmake -DSITE=.../site -DFILES=index.html,icon-192.png,...,sw.js -DOUTPUT=.../site/sw-files.js -P offline.cmake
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
  if(entries)
    string(APPEND entries ",")
  endif()
  string(APPEND entries "[\"${name}\",\"${digest}\"]")
endforeach()
string(SHA256 hash "${digests}")
# 64 bits of it name a version well enough.
string(SUBSTRING "${hash}" 0 16 hash)

file(WRITE ${OUTPUT} "self.veltraneSite={\"files\":[${entries}],\"version\":\"${hash}\"};\n")
