#pragma once
// The one message for a project or player file that did not load.
#include <string>

// Writes "<file> の読み込みに失敗しました！" to the report and the debug log and shows it in an error
// box; when the file was refused for coming from a newer version of the program, the message says so.
void ReportLoadFailure(const std::string& fileName);
