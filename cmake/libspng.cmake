# libspng, built from the sources that scripts/fetch-libspng.sh unpacks from
# Debian's source package, against Debian's zlib (for mingw, or natively
# zlib1g-dev's archive, so that the native program needs no zlib at run time). The release is
# pinned: another one is refused until it has been checked here.
set(LIBSPNG_VERSION 0.7.3)
set(LIBSPNG_DIR ${PROJECT_SOURCE_DIR}/build/sources/libspng-${LIBSPNG_VERSION})
if(NOT EXISTS ${LIBSPNG_DIR}/spng/spng.c)
  message(FATAL_ERROR "libspng ${LIBSPNG_VERSION} sources are missing from ${LIBSPNG_DIR}: run scripts/install-deps.sh")
endif()
file(STRINGS ${LIBSPNG_DIR}/spng/spng.h LIBSPNG_VERSION_LINES REGEX "^#define SPNG_VERSION_(MAJOR|MINOR|PATCH) ")
string(REGEX REPLACE "[^0-9;]*([0-9]+)[^;]*" "\\1" LIBSPNG_FOUND_VERSION "${LIBSPNG_VERSION_LINES}")
string(REPLACE ";" "." LIBSPNG_FOUND_VERSION "${LIBSPNG_FOUND_VERSION}")
if(NOT LIBSPNG_FOUND_VERSION STREQUAL LIBSPNG_VERSION)
  message(FATAL_ERROR "${LIBSPNG_DIR} holds libspng ${LIBSPNG_FOUND_VERSION}, not ${LIBSPNG_VERSION}")
endif()

add_library(spng STATIC ${LIBSPNG_DIR}/spng/spng.c)
target_compile_definitions(spng PUBLIC SPNG_STATIC)
# Its SIMD unfiltering needs SSE2 enabled for the whole file on i686; -O3
# vectorizes the unfiltering of the Up filter that our writer uses.
target_compile_options(spng PRIVATE -O3 -msse2 -w)
target_include_directories(spng SYSTEM PUBLIC ${LIBSPNG_DIR}/spng)
if(WIN32)
  target_link_libraries(spng PUBLIC z)
else()
  target_link_libraries(spng PUBLIC ${ZLIB_LINK})
endif()
