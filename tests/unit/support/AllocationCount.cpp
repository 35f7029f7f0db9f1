#include "unit/support/AllocationCount.h"

#include <cstdlib>
#include <new>

// Address- and ThreadSanitizer own operator new: replaced here, the program
// would not link.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ALLOCATION_COUNT_OFF 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ALLOCATION_COUNT_OFF 1
#endif

namespace {

// Plain thread-locals: operator new may run before any constructor does.
thread_local bool t_counting = false;
thread_local std::size_t t_allocations = 0;

} // namespace

#ifndef ALLOCATION_COUNT_OFF

// The replaced forms are the ones the other plain and nothrow forms go through;
// memory comes from malloc as the library's own operators take it.
void* operator new(std::size_t _size)
{
    if (t_counting)
        ++t_allocations;
    if (_size == 0)
        _size = 1;
    for (;;) {
        if (void* block = std::malloc(_size))
            return block;
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void* operator new[](std::size_t _size) { return ::operator new(_size); }
void operator delete(void* _block) noexcept { std::free(_block); }
void operator delete[](void* _block) noexcept { std::free(_block); }
void operator delete(void* _block, std::size_t) noexcept { std::free(_block); }
void operator delete[](void* _block, std::size_t) noexcept { std::free(_block); }

#endif

namespace TestSupport {

AllocationCount::AllocationCount() : start(t_allocations), wasCounting(t_counting) { t_counting = true; }

AllocationCount::~AllocationCount() { t_counting = wasCounting; }

std::size_t AllocationCount::count() const { return t_allocations - start; }

bool AllocationCount::countingWorks()
{
#ifdef ALLOCATION_COUNT_OFF
    return false;
#else
    return true;
#endif
}

} // namespace TestSupport
