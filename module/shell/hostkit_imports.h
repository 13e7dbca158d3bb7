// The support library's file and memory calls, and the kernel's raw file calls
// on the same handle. Only the host service wrappers include this.
#pragma once

#include <stdint.h>

#ifdef _WIN32
#include <windows.h>
#define HOSTKIT_API __declspec(dllimport)
#else
// Native builds link a stand-in that provides the kernel calls too.
#define HOSTKIT_API
extern "C" {
unsigned _lread(int file, void* buffer, unsigned count);
unsigned _lwrite(int file, const char* buffer, unsigned count);
}
#endif

extern "C" {
HOSTKIT_API int16_t FSRead(int32_t fileHandle, int32_t* count, void* buffer);
HOSTKIT_API int16_t FSWrite(int32_t fileHandle, int32_t* count, const void* buffer);
HOSTKIT_API int16_t SetFPos(int32_t fileHandle, int32_t mode, int32_t offset);
HOSTKIT_API int16_t MemError(void);
}
