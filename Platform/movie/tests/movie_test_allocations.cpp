// Counts every allocation of the movie test program, so that a test can see that a call
// allocates nothing. In a file of its own: the compiler must not see these beside their uses.
#include <atomic>
#include <cstdlib>
#include <new>

std::atomic<unsigned long> g_allocations{0};

void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
