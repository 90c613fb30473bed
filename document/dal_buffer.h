// A byte buffer owned by a cached data item: the argument block of a get or set command,
// or the payload of the last response. A buffer of size 0 holds no memory; every new size
// starts zero-filled.
#pragma once

#include <cstdint>
#include <memory>

class CDalBuffer {
 public:
  explicit CDalBuffer(uint32_t size = 0);
  CDalBuffer(const CDalBuffer& other);
  CDalBuffer& operator=(const CDalBuffer& other);
  ~CDalBuffer() = default;

  // Releases the memory; the size becomes 0.
  void Free();
  // A new zero-filled area of `size` bytes; the old contents are dropped.
  void Resize(uint32_t size);
  // Zero-fills the area, keeping its size.
  void Zero();

  uint8_t* Data() { return data_.get(); }
  const uint8_t* Data() const { return data_.get(); }
  uint32_t Size() const { return size_; }

  // The area read or written as a block of type T (null when the buffer is smaller).
  template <class T>
  T* As() {
    return size_ >= sizeof(T) ? reinterpret_cast<T*>(data_.get()) : nullptr;
  }
  template <class T>
  const T* As() const {
    return size_ >= sizeof(T) ? reinterpret_cast<const T*>(data_.get()) : nullptr;
  }

 private:
  std::unique_ptr<uint8_t[]> data_;
  uint32_t size_ = 0;
};
