#include "data/event/EventLoadGuard.h"

namespace {

// One tree is loaded at a time per thread; a new tree starts when nothing is open.
struct Nesting {
    int depth = 0;
    size_t records = 0;
};
thread_local Nesting nesting;

}  // namespace

cEventLoadGuard::cEventLoadGuard(cLoadFile& file) : m_file(file) {
    if (nesting.depth == 0) nesting.records = 0;
    ++nesting.depth;
    if (nesting.depth > MAX_DEPTH) m_file.Fail();
    Count(1);
}

cEventLoadGuard::~cEventLoadGuard() { --nesting.depth; }

void cEventLoadGuard::Count(size_t records) {
    nesting.records += records;
    if (nesting.records > MAX_RECORDS) m_file.Fail();
}
