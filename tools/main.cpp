// default_project_writer [folder]: writes the default project (default\, bmp\, wave\, bgm\) into the
// folder, the working folder when none is given.
//
// The run folder is also where an author puts a real project's folders. The writer keeps a list of
// what it wrote last time (with a hash of each file) and only replaces files that are missing or still
// exactly as it wrote them; a file that was changed or put there by somebody else is left alone, and
// default\ is rewritten only when all of it is still the writer's own.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "DefaultProject.h"
#include "platform/files/HostPath.h"
#include "platform/sdl/Headless.h"
#include "support/RecordFile.h"

namespace {

const char* const kManifest = ".default_project_files";

std::map<std::string, std::string> written;

// FNV-1a over the file's bytes; "" when the file cannot be read.
std::string Hash(const std::string& storedPath) {
    std::ifstream in(platform::ToHostPath(storedPath), std::ios::binary);
    if (!in) return std::string();
    uint64_t h = 1469598103934665603ull;
    for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) {
        h ^= static_cast<uint8_t>(*it);
        h *= 1099511628211ull;
    }
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

void LoadManifest() {
    std::ifstream in(kManifest);
    std::string path, hash;
    while (in >> std::quoted(path) >> hash) written[path] = hash;
}

bool SaveManifest() {
    std::ofstream out(std::string(kManifest) + ".tmp");
    for (const auto& [path, hash] : written) out << std::quoted(path) << ' ' << hash << '\n';
    out.close();
    if (!out) return false;
    std::error_code ec;
    std::filesystem::rename(std::string(kManifest) + ".tmp", kManifest, ec);
    return !ec;
}

// A file that exists and is not what the writer left there last time belongs to somebody else.
bool Foreign(const std::string& storedPath) {
    std::string now = Hash(storedPath);
    if (now.empty()) return false;
    auto it = written.find(storedPath);
    return it == written.end() || it->second != now;
}

void Remember(const std::vector<std::string>& files) {
    for (const std::string& f : files) {
        std::string h = Hash(f);
        if (!h.empty()) written[f] = h;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) std::filesystem::current_path(argv[1]);
    platform::SetHeadless(true);
    dwDataVersion = DATA_VERSION;
    LoadManifest();

    bool projectOurs = true;
    for (const std::string& f : default_project::ProjectFiles()) projectOurs = projectOurs && !Foreign(f);
    if (projectOurs) {
        if (!default_project::WriteProjectFiles()) {
            std::fprintf(stderr, "default_project_writer: a project file could not be written\n");
            return 1;
        }
        Remember(default_project::ProjectFiles());
    } else {
        std::fprintf(stderr, "default_project_writer: default\\ holds another project; left as it is\n");
    }

    // Files that are foreign now stay foreign: their hashes are not taken over.
    std::map<std::string, bool> keep;
    for (const std::string& f : default_project::MediaFiles()) keep[f] = Foreign(f);
    static std::map<std::string, bool>* keepList = &keep;
    default_project::SetMediaKeepFilter([](const std::string& f) { return (*keepList)[f]; });
    if (!default_project::WriteMediaFiles()) {
        std::fprintf(stderr, "default_project_writer: a media file could not be written\n");
        return 1;
    }
    for (const std::string& f : default_project::MediaFiles())
        if (!keep[f]) Remember({f});
    return SaveManifest() ? 0 : 1;
}
