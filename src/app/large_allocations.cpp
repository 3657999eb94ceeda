// The executable's allocation functions: the engine's large buffers (the
// decoded and lexed texts, the spans, the styles) are each touched once from
// end to end, and handing them out in 4 KiB pages cost the run a fifth of its
// time in page faults. Where the system gives huge pages on request, the
// 2 MiB-aligned inside of every buffer of 4 MiB or more asks for them; the
// memory itself still comes from malloc and goes back to free.
//
// This belongs to the executable alone: a program that embeds the engine
// keeps its own allocation functions.
#ifdef __linux__

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr std::uintptr_t huge_page = std::uintptr_t(2) << 20;

void* allocate(std::size_t size) {
    if (size == 0) size = 1;
    void* p;
    while ((p = std::malloc(size)) == nullptr) {
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) throw std::bad_alloc();
        handler();
    }
    if (size >= 2 * huge_page) {
        const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(p);
        const std::uintptr_t begin = (start + huge_page - 1) & ~(huge_page - 1);
        const std::uintptr_t end = (start + size) & ~(huge_page - 1);
        // Advice only: where it is refused, the pages are the usual ones.
        if (end > begin) (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
    return p;
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

#endif
