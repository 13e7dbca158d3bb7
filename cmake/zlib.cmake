# zlib for the host tools, built from the sources that scripts/fetch-sources.sh
# unpacks from Debian's source package, with cmake/patches applied: the patch
# copies inflate's matches in pieces instead of a byte at a time, which makes
# reading a PNG about twice as fast. The target is named z, so it stands in for
# Debian's build wherever z is linked.
set(ZLIB_VERSION 1.2.13)
set(ZLIB_DIR ${PROJECT_SOURCE_DIR}/build/sources/zlib-${ZLIB_VERSION})
if(NOT EXISTS ${ZLIB_DIR}/inffast.c)
  message(FATAL_ERROR "zlib ${ZLIB_VERSION} sources are missing from ${ZLIB_DIR}: run scripts/install-deps.sh")
endif()
file(STRINGS ${ZLIB_DIR}/zlib.h ZLIB_VERSION_LINE REGEX "^#define ZLIB_VERSION ")
if(NOT ZLIB_VERSION_LINE MATCHES "\"${ZLIB_VERSION}\"")
  message(FATAL_ERROR "${ZLIB_DIR} holds ${ZLIB_VERSION_LINE}, not zlib ${ZLIB_VERSION}")
endif()

add_library(z STATIC
  ${ZLIB_DIR}/adler32.c ${ZLIB_DIR}/compress.c ${ZLIB_DIR}/crc32.c ${ZLIB_DIR}/deflate.c
  ${ZLIB_DIR}/inffast.c ${ZLIB_DIR}/inflate.c ${ZLIB_DIR}/inftrees.c ${ZLIB_DIR}/trees.c
  ${ZLIB_DIR}/uncompr.c ${ZLIB_DIR}/zutil.c)
target_compile_options(z PRIVATE -O2 -w)
target_include_directories(z SYSTEM PUBLIC ${ZLIB_DIR})
