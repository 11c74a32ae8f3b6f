/*
 * Offers the file chooser through plain C strings and a caller's buffer. Both dialogs build a
 * FILECHOOSER with Spec and pass it to RunChooser, which blackens palette entry 0 around the
 * chooser's run and then copies the chosen path out. Cancelling copies nothing. ShowInExplorer is
 * independent of this path and just opens the folder part of its argument.
 */
#include "shell/ui/FileDialogs.h"

#include <cstring>
#include <string>

#include "media/graphics/DDState.h"
#include "platform/files/FileManager.h"
#include "shell/ui/FileChooser.h"
#include "support/FileUtil.h"

namespace {

constexpr int SAVE_BUFFER = 260;

// The first pair of the filter list; its pattern may hold several, separated by ';'.
void ReadFilter(const char* filter, FILECHOOSER& spec) {
    // Without a filter the pattern list stays empty, which the chooser takes as a match for all
    // files.
    if (!filter || !*filter) return;
    spec.description = filter;
    // The pattern starts right after the description's zero byte: "Text\0*.txt;*.log\0" gives the
    // description "Text" and two patterns.
    const char* pattern = filter + std::strlen(filter) + 1;
    std::string patterns = pattern;
    size_t start = 0;
    while (start <= patterns.size()) {
        size_t end = patterns.find(';', start);
        if (end == std::string::npos) end = patterns.size();
        // Skips empty pieces, so "*.a;;*.b" gives two patterns and a trailing ';' adds none.
        if (end > start) spec.patterns.push_back(patterns.substr(start, end - start));
        start = end + 1;
    }
}

FILECHOOSER Spec(const char* folder, const char* title, const char* filter, const char* defExt, bool save) {
    FILECHOOSER spec;
    spec.title = title ? title : "";
    spec.folder = folder ? folder : "";
    spec.defExt = defExt ? defExt : "";
    spec.save = save;
    ReadFilter(filter, spec);
    return spec;
}

// In 8-bit DirectDraw mode palette entry 0 is black while a file dialog is open.
bool HasPaletteToSet() { return lpDDCon && nBpp == 8 && lpDDPal; }

void BlackenEntryZero() {
    if (!HasPaletteToSet()) return;
    const PALETTEENTRY black{};
    lpDDPal->SetEntries(0, 0, 1, &black);
}

void RestoreEntryZero() {
    // The condition is evaluated anew here, not remembered from BlackenEntryZero.
    if (HasPaletteToSet()) lpDDPal->SetEntries(0, 0, 1, &palBase[0]);
}

int RunChooser(HWND owner, const FILECHOOSER& spec, char* buffer, int size, std::string path) {
    BlackenEntryZero();
    const int chosen = RunFileChooser(owner, spec, path);
    RestoreEntryZero();
    if (!chosen) return 0;
    // Leaves room for the terminator: a 260-byte buffer takes at most 259 bytes of path.
    const size_t n = std::min(path.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, path.data(), n);
    buffer[n] = '\0';
    return 1;
}

}  // namespace

int ShowOpenFileDialog(HWND owner, char* buffer, int size, const char* folder, const char* title, const char* filter,
                       const char* defExt) {
    if (!buffer || size <= 0) return 0;
    std::memset(buffer, 0, static_cast<size_t>(size));
    return RunChooser(owner, Spec(folder, title, filter, defExt, false), buffer, size, std::string());
}

int ShowSaveFileDialog(HWND owner, char* buffer, const char* folder, const char* title, const char* filter,
                       const char* defExt, int keepName) {
    if (!buffer) return 0;
    if (!keepName) std::memset(buffer, 0, SAVE_BUFFER);
    // The bounded length keeps the read inside the buffer even if its 260 bytes hold no
    // terminator.
    const std::string proposed(buffer, strnlen(buffer, SAVE_BUFFER));
    return RunChooser(owner, Spec(folder, title, filter, defExt, true), buffer, SAVE_BUFFER, proposed);
}

void ShowInExplorer(const char* path, HWND owner) {
    std::string folder = path ? path : "";
    StripFileName(folder);
    platform::OpenFolderInFileManager(folder);
}
