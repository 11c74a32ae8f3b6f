#pragma once
// The notices a test play sends to the authoring tool that started it. The tool does not exist here:
// when the environment variable RT_EDITOR_NOTICE_FILE names a file, each notice is appended to it as
// one line "notice <dwData> <value>\n"; otherwise the notice goes nowhere, as on Windows when the
// tool's window is not found.
namespace platform {

constexpr const char* EDITOR_NOTICE_VARIABLE = "RT_EDITOR_NOTICE_FILE";

// 1 when the notice was written.
int SendEditorNotice(unsigned dwData, int value);

}  // namespace platform
