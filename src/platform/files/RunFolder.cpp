#include "platform/files/RunFolder.h"

#include <unistd.h>

#include <string>
#include <system_error>

#include "platform/files/HostPath.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// Whether the folder (empty: the working folder) holds the settings or a project, its names looked up
// as every stored path is.
bool HoldsRunFiles(const fs::path& folder) {
    const std::string prefix = folder.empty() ? std::string() : FromHostPath(folder) + "\\";
    std::error_code ec;
    return fs::is_regular_file(ToHostPath(prefix + "System.ini"), ec) ||
           fs::is_directory(ToHostPath(prefix + "default"), ec) || fs::is_directory(ToHostPath(prefix + "data"), ec);
}

}  // namespace

RunFolder EnterRunFolder() {
    RunFolder run;
    std::error_code ec;
    run.caller = fs::current_path(ec);
    // The kernel names the program's real file: a link to it is resolved, a relative start made whole.
    run.program = fs::read_symlink("/proc/self/exe", ec).parent_path();
    if (HoldsRunFiles(fs::path())) {
        run.found = true;
    } else if (!run.program.empty() && HoldsRunFiles(run.program)) {
        run.found = ::chdir(run.program.c_str()) == 0;
        run.moved = run.found;
    }
    return run;
}

}  // namespace platform
