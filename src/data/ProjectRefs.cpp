#include "data/ProjectRefs.h"

#include <atomic>

namespace {

// Set by start-up on the window thread, read by the threads that load stages.
std::atomic<const cProjectRefs*> projectRefs{nullptr};

}  // namespace

void SetProjectRefs(const cProjectRefs* refs) { projectRefs.store(refs); }

const cProjectRefs* GetProjectRefs() { return projectRefs.load(); }
