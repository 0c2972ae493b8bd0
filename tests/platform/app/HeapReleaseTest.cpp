#include "platform/app/HeapRelease.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

namespace dy {
namespace {

// Only the C library's own heap hands pages back; a sanitizer's allocator keeps its own.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#define DY_OWN_HEAP 1
#endif

#if defined(DY_OWN_HEAP)
// The share of whole pages inside [begin, begin + size) that are resident.
double ResidentShare(const void* begin, size_t size) {
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  const auto first = (reinterpret_cast<uintptr_t>(begin) + page - 1) / page * page;
  const auto last = (reinterpret_cast<uintptr_t>(begin) + size) / page * page;
  if (last <= first) return 0.0;
  std::vector<unsigned char> resident((last - first) / page);
  if (::mincore(reinterpret_cast<void*>(first), last - first, resident.data()) != 0) return -1.0;
  size_t count = 0;
  for (unsigned char r : resident) count += r & 1u;
  return static_cast<double>(count) / static_cast<double>(resident.size());
}
#endif

// Blocks freed between blocks still held: the heap keeps them resident for reuse until released.
TEST(HeapRelease, HandsBackBlocksFreedBetweenHeldOnes) {
#if !defined(DY_OWN_HEAP)
  GTEST_SKIP() << "only the C library's own heap hands pages back";
#else
  // Under the mapping threshold, so the blocks come from the heap itself.
  constexpr size_t kBlock = 96 * 1024;
  constexpr int kPairs = 24;
  std::vector<char*> freed, held;
  for (int i = 0; i < kPairs; ++i) {
    freed.push_back(static_cast<char*>(std::malloc(kBlock)));
    held.push_back(static_cast<char*>(std::malloc(64)));
    ASSERT_NE(freed.back(), nullptr);
    ASSERT_NE(held.back(), nullptr);
    std::memset(freed.back(), 0x5A, kBlock);
  }
  for (char* block : freed) std::free(block);
  // The freed memory is still there (only its first bytes are the heap's bookkeeping).
  double before = 0.0;
  for (char* block : freed) before += ResidentShare(block, kBlock);
  before /= kPairs;
  ASSERT_GT(before, 0.9);

  EXPECT_TRUE(ReleaseFreeHeap());
  double after = 0.0;
  for (char* block : freed) after += ResidentShare(block, kBlock);
  after /= kPairs;
  EXPECT_LT(after, 0.1) << "resident share of the freed blocks after the release; " << before << " before";
  for (char* block : held) std::free(block);
#endif
}

}  // namespace
}  // namespace dy
