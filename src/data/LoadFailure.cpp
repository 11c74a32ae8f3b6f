/*
 * Words the failure message by bNewerFile, which is not passed in and must still describe the
 * failed file.
 */
#include "data/LoadFailure.h"

#include "support/Log.h"
#include "support/RecordFile.h"

void ReportLoadFailure(const std::string& fileName) {
    if (bNewerFile)
        WriteReportErrorF(
            "%s の読み込みに失敗しました！\n実行ファイル(.exe)より上位のバージョンのファイルは使用できません。",
            fileName.c_str());
    else
        WriteReportErrorF("%s の読み込みに失敗しました！", fileName.c_str());
}
