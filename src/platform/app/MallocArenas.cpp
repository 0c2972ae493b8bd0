/*
 * Sets glibc's arena limit through mallopt; elsewhere the function body is empty.
 */
#include "platform/app/MallocArenas.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace dy {

void LimitMallocArenas() {
#if defined(__GLIBC__) && defined(M_ARENA_MAX)
  mallopt(M_ARENA_MAX, 2);
#endif
}

}  // namespace dy
