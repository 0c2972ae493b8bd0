#pragma once

namespace dy {

// Caps the C library's malloc arenas at two for the rest of the process; call before any thread
// starts. Without a cap each thread that allocates gets an arena of its own, and the driver's
// raster threads and the startup work made more than thirty, each holding freed memory the others
// cannot reuse (about 2 MB of the windowed game's peak). Two keep the startup work off the main
// thread's lock. Does nothing where the C library has no such setting.
void LimitMallocArenas();

}  // namespace dy
