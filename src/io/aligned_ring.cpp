/*
 * A page-aligned ring shared by one appending thread and one draining thread. Append copies at the
 * write position, wraps at the end and adds to pending_, and Consumed takes bytes back. The two
 * events wake the other side. Allocate releases any earlier ring first.
 */
#include "io/aligned_ring.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <unistd.h>

namespace korvel {

void AlignedRing::FreeAligned::operator()(char* p) const { std::free(p); }

bool AlignedRing::Allocate(uint64_t blockCount, uint64_t blockSize) {
  Release();
  // Keeps blockCount * blockSize from overflowing size_t.
  if (blockCount == 0 || blockSize == 0 || blockCount > std::numeric_limits<size_t>::max() / blockSize)
    return false;
  const long page = ::sysconf(_SC_PAGESIZE);
  void* memory = nullptr;
  if (::posix_memalign(&memory, page > 0 ? static_cast<size_t>(page) : 4096, blockCount * blockSize) != 0)
    return false;
  memory_.reset(static_cast<char*>(memory));
  blockSize_ = blockSize;
  size_ = blockCount * blockSize;
  return true;
}

void AlignedRing::Release() {
  memory_.reset();
  blockSize_ = size_ = writePosition_ = 0;
  pending_ = 0;
}

uint64_t AlignedRing::FreePiece(uint64_t length) const {
  // A piece never crosses the ring end, so a copy never wraps. Example: size 16, write position
  // 12, 4 pending gives min(length, 12, 4) = 4.
  return std::min({length, size_ - pending_.load(), size_ - writePosition_});
}

void AlignedRing::Append(const void* data, uint64_t piece) {
  if (data)
    std::memcpy(At(writePosition_), data, piece);
  else
    std::memset(At(writePosition_), 0, piece);
  // Checked before advancing. Example: block 8, position 6, piece 2 gives 6 + 2 >= 8, so the
  // writer is woken.
  const bool reachesBlockEnd = writePosition_ % blockSize_ + piece >= blockSize_;
  writePosition_ += piece;
  if (writePosition_ == size_) writePosition_ = 0;
  pending_ += piece;
  if (reachesBlockEnd) dataAvailable.Signal();
}

void AlignedRing::Consumed(uint64_t bytes) {
  pending_ -= bytes;
  spaceAvailable.Signal();
}

}  // namespace korvel
