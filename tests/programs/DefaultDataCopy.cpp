// Copies the default project (`default\` to `data\`) in the folder it starts in, the question answered
// Yes, as the first start of the program does. A test starts it as a program of its own where the copy
// must be ended half-way by the system (a disk that fills up): a child forked from the test process,
// which may have threads, could run no more than system calls.
#include "data/DataPath.h"
#include "platform/messagebox/MessageBox.h"
#include "platform/sdl/Headless.h"

int main() {
    platform::SetHeadless(true);
    platform::QueueMessageBoxAnswer(IDYES);
    std::vector<std::string> leftOut;
    return CreateDefaultData(nullptr, leftOut) == 1 ? 0 : 1;
}
