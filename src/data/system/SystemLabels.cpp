/*
 * Holds the display names behind numeric settings as plain arrays with no lookup code: a stored
 * number is used directly as the row. Reordering or inserting a row therefore changes what
 * existing data means, so the order must stay fixed. The arrays are std::string objects built
 * during static initialization, so a global constructor in another source file must not read them.
 */
#include "data/system/SystemLabels.h"

// The face names of the fonts that came with Windows and its Japanese office packages, in the order
// the authoring tool lists them; the half-width katakana are part of the names.
std::string tblFontFace[FONT_FACE_COUNT + 1] = {
    "System", "Terminal", "FixedSys", "Roman", "Script", "Modern", "Small Fonts", "MS Serif", "WST_Czec",
    "WST_Engl", "WST_Fren", "WST_Germ", "WST_Ital", "WST_Span", "WST_Swed", "Courier", "MS Sans Serif",
    "Marlett", "Arial", "Arial CE", "Arial CYR", "Arial Greek", "Arial TUR", "Arial Baltic", "Courier New",
    "Courier New CE", "Courier New CYR", "Courier New Greek", "Courier New TUR", "Courier New Baltic",
    "Lucida Console", "Lucida Sans Unicode", "Times New Roman", "Times New Roman CE", "Times New Roman CYR",
    "Times New Roman Greek", "Times New Roman TUR", "Times New Roman Baltic", "Wingdings", "Symbol",
    "Verdana", "Arial Black", "Comic Sans MS", "Impact", "Georgia", "Franklin Gothic Medium",
    "Palatino Linotype", "Tahoma", "Trebuchet MS", "Webdings", "Estrangelo Edessa", "Gautami", "Latha",
    "Mangal", "MV Boli", "Raavi", "Shruti", "Tunga", "Sylfaen", "ＭＳ ゴシック", "ＭＳ Ｐゴシック", "MS UI Gothic",
    "ＭＳ 明朝", "ＭＳ Ｐ明朝", "Microsoft Sans Serif", "Gulim", "GulimChe", "Dotum", "DotumChe", "Batang",
    "BatangChe", "Gungsuh", "GungsuhChe", "SimSun", "NSimSun", "SimSun-PUA", "SimHei", "MingLiU", "PMingLiU",
    "Arial Narrow", "Book Antiqua", "Bookman Old Style", "Century", "Century Gothic", "Garamond",
    "MS Outlook", "HGｺﾞｼｯｸE", "HGPｺﾞｼｯｸE", "HGSｺﾞｼｯｸE", "HG丸ｺﾞｼｯｸM-PRO", "HG創英角ｺﾞｼｯｸUB", "HGP創英角ｺﾞｼｯｸUB",
    "HGS創英角ｺﾞｼｯｸUB", "HG創英角ﾎﾟｯﾌﾟ体", "HGP創英角ﾎﾟｯﾌﾟ体", "HGS創英角ﾎﾟｯﾌﾟ体", "HG正楷書体-PRO", "InMusicSym", "Kartika",
    "Vrinda", "メイリオ", "MT Extra", "HGｺﾞｼｯｸM", "HGPｺﾞｼｯｸM", "HGSｺﾞｼｯｸM", "HG行書体", "HGP行書体", "HGS行書体", "HG教科書体",
    "HGP教科書体", "HGS教科書体", "HG明朝B", "HGP明朝B", "HGS明朝B", "HG明朝E", "HGP明朝E", "HGS明朝E", "HG創英ﾌﾟﾚｾﾞﾝｽEB",
    "HGP創英ﾌﾟﾚｾﾞﾝｽEB", "HGS創英ﾌﾟﾚｾﾞﾝｽEB", "OCRB", "Sydnie",
    "",
};

// Row 0 puts speed first, row 1 compatibility.
std::string tblDrawPriorityLabel[3] = {"速度重視", "互換性重視", ""};

// The two rows differ only in the fourth part: row 0 uses the stage's file name, row 1 its stage
// name.
std::string tblReplayNameLabel[3] = {
    "[年]_[月日]_[時分秒]_[ステージファイル名]_[バリエーションの変数番号]_[バリエーションの値]_[ステージクリアしたか]",
    "[年]_[月日]_[時分秒]_[ステージ名]_[バリエーションの変数番号]_[バリエーションの値]_[ステージクリアしたか]",
    "",
};

// Row 0 is 8-bit with a colour palette, row 1 24-bit without one.
std::string tblBitmapColourLabel[3] = {"256色(8bit) カラーパレットあり", "1677万色(24bit) カラーパレットなし", ""};

// The colour counts follow the bits that carry colour: 2^24 for the 32-bit row, 2^15 for the
// 16-bit row.
std::string tblDDDepthLabel[4] = {"32bit(1677万色)", "16bit(32768色)", "8bit(256色)", ""};

// Rows 0 and 1 match tblDDDepthLabel, but there is no 8-bit row: value 2 is the end marker here.
std::string tblD3DDepthLabel[3] = {"32bit(1677万色)", "16bit(32768色)", ""};
