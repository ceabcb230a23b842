// Global operator new and delete: the same heap as usual, plus one counter.
// Every form is replaced, so no allocation can bypass the count through an overload left behind.
#include "support/alloc_counter.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#ifdef _WIN32
#include <malloc.h>
#endif

namespace toneria {
// GCC pairs the free below with the inlined new of a caller and, not knowing that this file
// replaces operator new with malloc, calls it a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<std::uint64_t> gAllocations{0};

void* allocate(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  const auto align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
#ifdef _WIN32
  // Windows has no posix_memalign, and what _aligned_malloc gives only _aligned_free may take back.
  return _aligned_malloc(size == 0 ? 1 : size, align);
#else
  void* p = nullptr;
  return posix_memalign(&p, align, size == 0 ? 1 : size) == 0 ? p : nullptr;
#endif
}

void freeAligned(void* p) {
#ifdef _WIN32
  _aligned_free(p);
#else
  std::free(p);
#endif
}

void* allocateOrThrow(std::size_t size) {
  if (void* p = allocate(size)) return p;
  throw std::bad_alloc();
}

void* allocateAlignedOrThrow(std::size_t size, std::align_val_t alignment) {
  if (void* p = allocateAligned(size, alignment)) return p;
  throw std::bad_alloc();
}

}  // namespace

std::uint64_t allocationCount() {
  return gAllocations.load(std::memory_order_relaxed);
}

}  // namespace toneria

using toneria::allocateAlignedOrThrow;
using toneria::allocateOrThrow;
using toneria::freeAligned;

void* operator new(std::size_t size) {
  return allocateOrThrow(size);
}
void* operator new[](std::size_t size) {
  return allocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return toneria::allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return toneria::allocate(size);
}
void* operator new(std::size_t size, std::align_val_t a) {
  return allocateAlignedOrThrow(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a) {
  return allocateAlignedOrThrow(size, a);
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return toneria::allocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return toneria::allocateAligned(size, a);
}

void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  freeAligned(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  freeAligned(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  freeAligned(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  freeAligned(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  freeAligned(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  freeAligned(p);
}
