#pragma once
// A scripted Ogg player behind the library's slots: it writes down every call and loads any file
// whose path does not contain "missing".
#include <cstdio>
#include <string>
#include <vector>

#include "platform/ogg/VoxLibrary.h"

namespace scripted_vox {

inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

inline std::vector<std::string> TakeCalls() {
    std::vector<std::string> out;
    out.swap(Calls());
    return out;
}

class Player final : public platform::VoxPlayer {
public:
    bool Load(const char* path) override {
        Calls().push_back(std::string("load ") + path);
        return std::string(path).find("missing") == std::string::npos;
    }
    void Play() override { Calls().push_back("play"); }
    void Stop() override { Calls().push_back("stop"); }
    void Unload() override { Calls().push_back("unload"); }
    void SetLoop(int32_t count) override { Calls().push_back("loop " + std::to_string(count)); }
    void SetVolume(float volume) override {
        char text[32];
        std::snprintf(text, sizeof text, "volume %.2f", volume);
        Calls().push_back(text);
    }
    void Destroy() override {
        Calls().push_back("destroy");
        delete this;
    }

private:
    ~Player() = default;
};

inline platform::VoxPlayer* Create() {
    Calls().push_back("create");
    return new Player;
}

// Puts the scripted player behind CreateVox for the life of the object.
struct Installed {
    Installed() {
        Calls().clear();
        platform::SetCreateVox(Create);
    }
    ~Installed() {
        platform::SetCreateVox(nullptr);
        platform::SetVoxLibraryAvailable(true);
    }
};

}  // namespace scripted_vox
