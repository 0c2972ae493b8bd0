#pragma once

namespace dy {

// Hands the free pages inside the C library's heap back to the system; true when some were.
// A drawn frame makes and frees the GL driver's buffers of every size around the game's own
// longer-lived allocations, and the holes they leave stay resident until handed back. It costs a
// walk of the heap's free chunks, so call it now and then, not every frame. Does nothing where the
// C library cannot.
bool ReleaseFreeHeap();

}  // namespace dy
