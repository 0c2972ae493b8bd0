/*
 * Wraps glibc's malloc_trim; with any other C library it reports false.
 */
#include "platform/app/HeapRelease.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace dy {

bool ReleaseFreeHeap() {
#if defined(__GLIBC__)
  return malloc_trim(0) != 0;
#else
  return false;
#endif
}

}  // namespace dy
