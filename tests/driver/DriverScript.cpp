/*
 * Turns the text of an input script into held keys, shot frames and an end frame. Each line is cut
 * at its comment, split into words and read either as a shot or end instruction or as a key press.
 * Numbers and key names use 0 for invalid, so one test per line catches every bad word, and the
 * first bad line stops the reading.
 */
#include "DriverScript.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <vector>

#include "platform/input/Keyboard.h"

namespace play_driver {
namespace {

struct NamedKey {
    const char* name;
    int vk;
};

constexpr NamedKey kKeys[] = {
    {"LEFT", platform::VK_LEFT},     {"RIGHT", platform::VK_RIGHT},     {"UP", platform::VK_UP},
    {"DOWN", platform::VK_DOWN},     {"SPACE", platform::VK_SPACE},     {"ENTER", platform::VK_RETURN},
    {"ESCAPE", platform::VK_ESCAPE}, {"SHIFT", platform::VK_SHIFT},     {"CONTROL", platform::VK_CONTROL},
    {"TAB", platform::VK_TAB},       {"BACKSPACE", platform::VK_BACK},
};

std::string Upper(std::string s) {
    // The character goes through unsigned char because toupper is undefined for negative values.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// A whole number from 1 to kLastFrame; 0 for anything else.
int Number(const std::string& word) {
    // Nine digits at most fit an int, so stoi can't overflow.
    if (word.empty() || word.size() > 9 || !std::all_of(word.begin(), word.end(), IsDigit)) return 0;
    const int n = std::stoi(word);
    return n <= kLastFrame ? n : 0;
}

}  // namespace

int KeyCode(const std::string& name) {
    const std::string key = Upper(name);
    for (const NamedKey& k : kKeys) {
        if (key == k.name) return k.vk;
    }
    // Letters and digits have their upper-case character as virtual-key code. A lone F ends here
    // too, before the function keys.
    if (key.size() == 1 && ((key[0] >= 'A' && key[0] <= 'Z') || IsDigit(key[0]))) return key[0];
    if (key.size() >= 2 && key[0] == 'F') {
        const int n = Number(key.substr(1));
        if (n >= 1 && n <= 12) return platform::VK_F1 + n - 1;
    }
    return 0;
}

bool ParseDriverScript(const std::string& text, DriverScript& script, std::string& error) {
    script = DriverScript();
    int lastNamed = 0;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // Without a # find gives npos, and substr then keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string w; in >> w;) words.push_back(w);
        if (words.empty()) continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        const std::string range = " from 1 to " + std::to_string(kLastFrame);
        const std::string verb = Upper(words[0]);
        if (verb == "SHOT" || verb == "END") {
            const int frame = words.size() == 2 ? Number(words[1]) : 0;
            if (frame == 0) {
                error = where + "expected \"" + words[0] + " <frame>\" with a frame" + range;
                return false;
            }
            if (verb == "SHOT") script.shots.insert(frame);
            if (verb == "END") script.end = frame;
            lastNamed = std::max(lastNamed, frame);
            continue;
        }
        const int frame = Number(words[0]);
        const int vk = words.size() >= 2 ? KeyCode(words[1]) : 0;
        const int hold = words.size() == 3 ? Number(words[2]) : 1;
        // The last frame held must be in range as well: 1000000 with a hold of 2 is refused.
        if (frame == 0 || vk == 0 || hold == 0 || words.size() > 3 || frame - 1 + hold > kLastFrame) {
            error = where + "expected \"<frame> <key> [<frames>]\" with frames" + range + " and a known key";
            return false;
        }
        script.input.Hold(vk, frame - 1, hold);
        // A key held from frame 10 for 5 frames is last down in frame 14.
        lastNamed = std::max(lastNamed, frame + hold - 1);
    }
    // An explicit end stands even if it comes before frames named elsewhere.
    if (script.end == 0) script.end = lastNamed;
    // Every accepted instruction names a frame of at least 1, so 0 means the script had none.
    if (script.end == 0) {
        error = "the script runs no frame";
        return false;
    }
    return true;
}

}  // namespace play_driver
