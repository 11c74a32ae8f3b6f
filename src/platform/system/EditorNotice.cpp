#include "platform/system/EditorNotice.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform {

int SendEditorNotice(unsigned dwData, int value) {
    static std::mutex mutex;
    const char* file = std::getenv(EDITOR_NOTICE_VARIABLE);
    if (!file || !*file) return 0;
    std::lock_guard lock(mutex);
    FILE* f = std::fopen(file, "ab");
    if (!f) return 0;
    bool written = std::fprintf(f, "notice %u %d\n", dwData, value) > 0;
    return std::fclose(f) == 0 && written ? 1 : 0;
}

}  // namespace platform
