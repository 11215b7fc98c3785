// pdf417.cgi (linked from cgi/main.cpp) with an allocator that refuses every
// allocation above 48 KiB, as exhausted memory would: the throwing forms
// throw std::bad_alloc, the nothrow forms return null. The default picture
// still fits; a 699 x 699 raster (nothrow) does not, nor does the chunk that
// reads an over-long POST body (throwing), so the tests can exhaust memory
// inside one request of a process that goes on serving.
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kLargestAllocation = 48 * 1024;

void* Allocate(std::size_t n) noexcept {
  if (n > kLargestAllocation) return nullptr;
  return std::malloc(n == 0 ? 1 : n);
}

}  // namespace

void* operator new(std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
