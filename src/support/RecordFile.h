#pragma once
// Record files: a four-byte data version, then record bodies (see DataRecord.h). The version of the
// file being read is one program-wide value, so one record file is read at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/LoadFile.h"
#include "support/SaveFile.h"

// The data version this program writes and the newest it reads.
constexpr uint32_t DATA_VERSION = 967;

// The current data version: 0 while the program-wide records are constructed, DATA_VERSION once
// start-up has set it (before the first file is opened). Written as the header of every record file
// and used by every registration made outside a load.
extern uint32_t dwDataVersion;
// The header of the record file most recently opened by OpenLoadFile; every Load and every migration
// of a class compares against it.
extern uint32_t dwFileVersion;
// 1 when OpenLoadFile last refused a file for being newer than the program, 0 when it last took one.
extern int bNewerFile;
// When set, every string loaded from a record file loses its carriage-return bytes.
extern int bRemoveCR;

// Opens a record file and takes its header; null when the file cannot be read, is too short for a
// header (bNewerFile 0), or was written by a newer version (bNewerFile 1). Versions compare as uint32,
// so a header with its top bit set counts as newer. An empty path stands for "err".
std::unique_ptr<cLoadFile> OpenLoadFile(const std::string& path);
// The same for the bytes of a record file already in memory.
std::unique_ptr<cLoadFile> OpenLoadFile(std::vector<uint8_t> bytes);

// A writer for a record file with the header already written; null while the quit flag is set (no
// file is written after a fatal error) and when the file cannot be created.
std::unique_ptr<cSaveFile> OpenSaveFile(const std::string& path);

// Ends a load: 1 when every read fitted the file, 0 when one failed or there was no file.
int CloseDataFile(std::unique_ptr<cLoadFile> file);
// Ends a save: replaces the old file with the new one and answers 1, or leaves the old file as it was
// and answers 0 when a write failed, the quit flag was set meanwhile, or there was no file.
int CloseDataFile(std::unique_ptr<cSaveFile> file);
