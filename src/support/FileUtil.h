#pragma once
// Files, folders, paths and the Shift-JIS rules every text routine follows: a lead byte and its trail
// byte are one character, and a backslash that is a trail byte is not a path separator. Paths are
// Windows paths in Shift-JIS with backslashes, relative to the program's folder.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

bool IsSJISChar(const char* p);
// Characters of a text; a double-byte character counts once and the newline byte not at all.
int CountChars(std::string_view text);

bool FileExists(const std::string& path);
// Whether anything stands under the name, a link that leads nowhere included (which FileExists, as
// Windows, follows and does not find): a name that is still taken is something to be reported.
bool NameTaken(const std::string& path);
// Sets the read-only attribute of a file; 0 when the file is missing or keeps its write permission.
int SetFileReadOnly(const std::string& path);
// Creation, last-access and last-write times as Windows file times (100 ns since 1601); any of the
// outputs may be null. 0 when the file cannot be opened or is no regular file.
int GetFileTimes(const std::string& path, uint64_t* creation, uint64_t* access, uint64_t* write);
// Deletes the folder and everything in it; stops with 0 at the first entry that cannot be deleted
// (a read-only file among them). 0 when the folder cannot be listed.
int DeleteFolder(const std::string& folder);
// A file name against a pattern of '*' and '?' wildcards, without regard to case, as Windows matches.
bool MatchesWildcard(std::string_view pattern, std::string_view name);
// Appends folder + name for every entry matching "*." + extension (which may hold wildcards), sorted
// by name; 1 when at least one matched, 0 (list untouched) when none.
int FindFiles(std::vector<std::string>& list, std::string folder, const std::string& extension);

// A file name taken from project data (a wave, a piece of music, a bitmap) names a file inside the
// program's folder: it is relative, carries no drive letter, and no ".." climbs above where it starts.
// Every loader of such names refuses the others as files it cannot read, so that a damaged or hostile
// project reaches nothing else on the disk. (A stage file named on the command line or by the settings
// is the player's own choice and may lie anywhere.)
bool IsNameInsideFolder(const std::string& name);

int MakeFullPath(std::string& path);
inline int MakeFullPathStr(std::string& path) { return MakeFullPath(path); }
int MakeRelativePath(std::string& path, int dropDot);
inline int MakeRelativePathStr(std::string& path, int dropDot) { return MakeRelativePath(path, dropDot); }

// Keeps only what follows the last separator (the last byte itself is never taken as one).
void StripFolder(std::string& path);
inline void StripFolderStr(std::string& path) { StripFolder(path); }
// Keeps the folder with its trailing separator; a path without a separator becomes empty.
void StripFileName(std::string& path);

// The extension of a path is what follows the last '.' of its file name; a '.' in a folder name
// does not count.
int ReplaceExtension(std::string& out, const std::string& path, const char* extension);
int RemoveExtension(std::string& path);
inline int RemoveExtensionStr(std::string& path) { return RemoveExtension(path); }
int GetExtension(std::string& out, const std::string& path);
// "%s (%d).%s" of the path without its extension, n and the extension; 0 when it has none.
int NumberFileName(std::string& out, const std::string& path, int n);
// The existing file "<path with the extension replaced>_NNN" with the highest NNN from 999 down.
int FindVersionedFile(std::string& out, const std::string& path, const char* extension);
inline int FindVersionedFileStr(std::string& out, const std::string& path, const char* extension) {
    return FindVersionedFile(out, path, extension);
}
