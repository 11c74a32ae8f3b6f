/*
 * Reads the settings file byte by byte into a SYSTEMINIDATA. LoadSystemIni takes one key and value
 * per pass: ReadKey collects up to the equals sign, ReadValue up to the first blank, slash, line
 * end or zero byte, and the pair is then offered to the project's key table and to the replay
 * keys. A name that matches neither is dropped. Only settings named in the file are written, so
 * SetSystemIniDefaults has to run first.
 */
#include "shell/SystemIni.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "data/system/SystemData.h"
#include "platform/files/HostPath.h"
#include "support/NumberFormat.h"

SYSTEMINIDATA iniSystem;

const char* const tblReplayIniKey[INI_REPLAY_COUNT + 1] = {
    "Replay_On", "Replay_AutomaticSave", "Replay_PlaybackOrder", "Replay_AutomaticMessageProgress", ""};

namespace {

// Has to be the position of the null entry in tblIniField: ApplyKeyTable writes through the
// pointer of every other row without testing it.
constexpr int INI_ROW_FREESTAGE = 8;

// The integer setting of each row of the key table; the FreeStage row holds a text instead.
int SYSTEMINIDATA::* const tblIniField[INI_KEY_COUNT] = {
    &SYSTEMINIDATA::nDirect3D,      &SYSTEMINIDATA::nWindowMode,    &SYSTEMINIDATA::nBpp,
    &SYSTEMINIDATA::nVSync,         &SYSTEMINIDATA::nD3D_FontCache, &SYSTEMINIDATA::nDD_FontCache,
    &SYSTEMINIDATA::nDD_VideoStretch, &SYSTEMINIDATA::nShowFps,     nullptr,
    &SYSTEMINIDATA::nEnglish,       &SYSTEMINIDATA::nMidi_DirectMusic,
};

// The largest value each replay override takes; larger ones are brought down to it.
constexpr int tblReplayIniMax[INI_REPLAY_COUNT] = {INT_MAX, 2, 2, 21};

bool FitsFreeStage(const std::string& text) { return text.size() <= INI_FREESTAGE_MAX; }

int IniValueToInt(const std::string& value) { return CrtAtoi(value.c_str()); }

enum class KeyEnd { Value, Line, Zero, EndOfFile };

// Appends a byte unless the text is already full; a full text makes the line count as too long.
void AppendBounded(std::string& text, int c, bool& tooLong) {
    if (text.size() < INI_TEXT_MAX) text += static_cast<char>(c);
    else tooLong = true;
}

// Blanks, tabs and CRs are dropped wherever they stand, so "Exit" is still recognised when its
// line ends in CR LF. A key that is too long is still read to its end, which keeps the next read
// in step with the file.
KeyEnd ReadKey(FILE* file, std::string& key, bool& tooLong) {
    for (;;) {
        int c = std::fgetc(file);
        switch (c) {
        case EOF: return KeyEnd::EndOfFile;
        case 0: return KeyEnd::Zero;
        case '=': return KeyEnd::Value;
        case '\n': return KeyEnd::Line;
        case ' ': case '\t': case '\r': break;
        default: AppendBounded(key, c, tooLong);
        }
    }
}

// False when the file ends inside the value.
bool ReadValue(FILE* file, std::string& value, bool& tooLong) {
    // What follows the ending byte is left for the next ReadKey. In "X=1 /note" the value ends at
    // the blank, and the next pass takes "/note" as a key without a value and skips it.
    for (;;) {
        int c = std::fgetc(file);
        switch (c) {
        case EOF: return false;
        case ' ': case '\t': case '/': case '\n': case 0: return true;
        default: AppendBounded(value, c, tooLong);
        }
    }
}

void ApplyKeyTable(const std::string& key, const std::string& value, SYSTEMINIDATA& out,
                   cVector<cSystemIniKey>& keys) {
    for (int row = 0; row < INI_KEY_COUNT; ++row) {
        if (keys.At(row).m_strKey != key) continue;
        if (row != INI_ROW_FREESTAGE) {
            out.*tblIniField[row] = IniValueToInt(value);
            return;
        }
        // Files saved by Windows editors end their lines in CR LF, and the CR belongs to no file name.
        std::string stage = value.substr(0, value.find('\r'));
        // An empty or one-character name, or one over the limit, leaves the setting as it was.
        if (stage.size() > 1 && FitsFreeStage(stage)) out.szFreeStage = stage;
        return;
    }
}

void ApplyReplayKey(const std::string& key, const std::string& value, SYSTEMINIDATA& out) {
    for (int i = 0; i < INI_REPLAY_COUNT; ++i) {
        if (key != tblReplayIniKey[i]) continue;
        INIOVERRIDE& pair = out.replay[i];
        // A negative value switches off an override that an earlier line set.
        // Replay_PlaybackOrder=5 meets a maximum of 2, so 2 is stored.
        pair.bSet = 0;
        int n = IniValueToInt(value);
        if (n < 0) return;
        pair.bSet = 1;
        pair.nValue = n > tblReplayIniMax[i] ? tblReplayIniMax[i] : n;
        return;
    }
}

}  // namespace

void SetSystemIniDefaults(SYSTEMINIDATA& out, cVector<cSystemIniKey>& keys) {
    for (int row = 0; row < INI_KEY_COUNT; ++row) {
        if (tblIniField[row]) out.*tblIniField[row] = keys.At(row).m_nValue;
    }
    const std::string& stage = keys.At(INI_ROW_FREESTAGE).m_strText;
    out.szFreeStage = FitsFreeStage(stage) ? stage : std::string();
    // nValue keeps its old content and counts only while bSet is 1.
    for (INIOVERRIDE& pair : out.replay) pair.bSet = 0;
}

int LoadSystemIni(const std::string& path, SYSTEMINIDATA& out, cVector<cSystemIniKey>& keys) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(platform::OpenFile(path, "rb"), std::fclose);
    if (!file) return 0;
    // Counts passes, not file lines: text left after a value costs a pass of its own.
    for (int line = 0; line < INI_LINE_MAX; ++line) {
        std::string key;
        bool tooLong = false;
        switch (ReadKey(file.get(), key, tooLong)) {
        case KeyEnd::EndOfFile: return 0;
        case KeyEnd::Zero: return 1;
        case KeyEnd::Line:
            if (key == "Exit") return 1;
            continue;
        case KeyEnd::Value: break;
        }
        std::string value;
        if (!ReadValue(file.get(), value, tooLong)) return 0;
        if (tooLong) continue;
        ApplyKeyTable(key, value, out, keys);
        ApplyReplayKey(key, value, out);
    }
    return 1;
}
