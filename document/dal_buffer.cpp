/*
 * Implements a byte buffer that owns its memory and copies deeply; construction and assignment
 * both go through Resize, so size and memory change together.
 */
#include "document/dal_buffer.h"

#include <cstring>

CDalBuffer::CDalBuffer(uint32_t size) { Resize(size); }

CDalBuffer::CDalBuffer(const CDalBuffer& other) : CDalBuffer(other.size_) {
  if (size_) std::memcpy(data_.get(), other.data_.get(), size_);
}

CDalBuffer& CDalBuffer::operator=(const CDalBuffer& other) {
  // Without this test a self-assignment would lose its contents, since Resize frees them before
  // the copy.
  if (this == &other) return *this;
  Resize(other.size_);
  if (size_) std::memcpy(data_.get(), other.data_.get(), size_);
  return *this;
}

void CDalBuffer::Free() {
  data_.reset();
  size_ = 0;
}

void CDalBuffer::Resize(uint32_t size) {
  Free();
  if (size == 0) return;
  data_ = std::make_unique<uint8_t[]>(size);  // value-initialised: zero-filled
  size_ = size;
}

void CDalBuffer::Zero() {
  if (size_) std::memset(data_.get(), 0, size_);
}
