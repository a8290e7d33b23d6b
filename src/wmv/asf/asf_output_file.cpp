/*
 * Writes an output file through a buffer that gathers appended bytes and writes them with
 * positioned writes at the tracked end offset. Create truncates the file, and Reopen continues one
 * whose size must equal expectedSize. The first error is kept and makes every later call fail.
 * SyncAndClose flushes, syncs and closes.
 */
#include "wmv/asf/asf_output_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/positioned_write.h"

namespace korvel::asf {
namespace {

// Packets are gathered into writes of this size; it stays small enough for the processor's
// cache while making the system calls few.
constexpr size_t kWriteBuffer = 256 << 10;

}  // namespace

std::unique_ptr<AsfOutputFile> AsfOutputFile::Create(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  return std::unique_ptr<AsfOutputFile>(new AsfOutputFile(fd, 0));
}

std::unique_ptr<AsfOutputFile> AsfOutputFile::Reopen(const std::filesystem::path& file, uint64_t expectedSize) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_size) != expectedSize) {
    (void)CloseDescriptor(fd);
    return nullptr;
  }
  return std::unique_ptr<AsfOutputFile>(new AsfOutputFile(fd, expectedSize));
}

AsfOutputFile::AsfOutputFile(int fd, uint64_t size) : fd_(fd), written_(size) { buffer_.reserve(kWriteBuffer); }

AsfOutputFile::~AsfOutputFile() {
  if (fd_ >= 0) (void)CloseDescriptor(fd_);
}

bool AsfOutputFile::Check(int error) {
  // Only the first error is kept; later errors and later successes leave it as it is.
  if (error != 0 && error_ == 0) error_ = error;
  return error_ == 0;
}

bool AsfOutputFile::Flush() {
  if (error_ != 0) return false;
  if (buffer_.empty()) return true;
  if (!Check(WriteAllAt(fd_, buffer_.data(), buffer_.size(), written_))) return false;
  written_ += buffer_.size();
  buffer_.clear();
  return true;
}

bool AsfOutputFile::Append(std::span<const uint8_t> bytes) {
  if (error_ != 0) return false;
  // Bytes that would overflow the buffer first flush what is gathered, so the bytes stay in file
  // order.
  if (buffer_.size() + bytes.size() > kWriteBuffer && !Flush()) return false;
  // Spans as large as the buffer skip it: with kWriteBuffer at 256 KiB, a 300 KiB span is written
  // directly after the flush.
  if (bytes.size() >= kWriteBuffer) {
    if (!Check(WriteAllAt(fd_, bytes.data(), bytes.size(), written_))) return false;
    written_ += bytes.size();
    return true;
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  return true;
}

bool AsfOutputFile::WriteAt(uint64_t offset, std::span<const uint8_t> bytes) {
  // The range must lie within Position(). A wider range fails with EINVAL, which then sticks.
  // Flushing first puts the buffered bytes on disk, so they cannot later overwrite the patch.
  if (offset > Position() || bytes.size() > Position() - offset) return Check(EINVAL);
  return Flush() && Check(WriteAllAt(fd_, bytes.data(), bytes.size(), offset));
}

bool AsfOutputFile::SyncAndClose() {
  if (fd_ < 0) return Check(EBADF);
  const bool flushed = Flush() && Check(SyncData(fd_));
  const int fd = fd_;
  // fd_ is cleared before closing, so the destructor never closes the descriptor a second time,
  // even when closing fails.
  fd_ = -1;
  return Check(CloseDescriptor(fd)) && flushed;
}

}  // namespace korvel::asf
