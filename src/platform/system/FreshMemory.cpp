#include "platform/system/FreshMemory.h"

#include <sys/mman.h>
#include <unistd.h>

namespace platform {

void PrepareToWrite(void* data, size_t bytes) {
#if defined(MADV_POPULATE_WRITE)
    // Below this a few faults cost no more than the call.
    constexpr size_t kWorthIt = 64 * 1024;
    static const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    if (!data || bytes < kWorthIt || page == 0) return;
    // Whole pages: the bytes around the range at either end belong to the same mappings, and mapping
    // them changes nothing of what they hold. A system that does not know the request refuses it.
    const uintptr_t begin = reinterpret_cast<uintptr_t>(data) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes + page - 1) & ~(page - 1);
    ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace platform
