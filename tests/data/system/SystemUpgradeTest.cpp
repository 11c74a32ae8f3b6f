/*
 * Checks the steps by which cSystemData::Upgrade brings a record from an older file version up to
 * date. StepRows holds them as data: versions on both sides of a gate, a function that prepares a
 * record, one that shows the affected part as text, and the two expected texts. The first test
 * sets dwFileVersion and calls Upgrade directly, with no file involved. The tests after it write a
 * file with SystemFileAt and load it, so that reading by version, upgrading and padding work
 * together. Later steps build on what earlier ones left, so changing one insert can alter the
 * expected texts of other rows.
 */
#include <gtest/gtest.h>

#include <functional>

#include "SystemFile.h"
#include "data/system/SystemData.h"
#include "support/Log.h"

class SystemUpgradeTest : public SystemDataFixture {};

namespace {

// One upgrade step: what it changes, shown before and after, at versions where it runs and where it
// does not (the later steps run at both, so the difference is the step's own).
struct StepRow {
    // Used for the failure message. It isn't unique, since a step that changes several things has
    // several rows.
    std::string step;
    std::vector<uint32_t> runs;
    std::vector<uint32_t> skips;
    // Runs on a new record before Upgrade. It has to set something other than what the step
    // writes, or the row would pass without the step.
    std::function<void(cSystemData&)> prepare;
    std::function<std::string(const cSystemData&)> show;
    std::string ran;
    // The text expected at the `skips` versions. It can differ from the prepared state, because
    // steps with higher gates still change the record.
    std::string skipped;
};

using Field = int32_t cSystemData::*;

// A field that a file below `gate` gets as `after`.
StepRow Below(std::string step, Field field, uint32_t gate, int32_t before, int32_t after) {
    // The lambdas capture by copy, as the parameters are gone by the time the row is used. Besides
    // the last version under the gate, version 0 is tried, where steps with lower gates run too.
    // Row 17, for example, expects font face 60 at 204 and at 0, and the prepared 3 at 205.
    return {step,
            {gate - 1, 0},
            {gate},
            [=](cSystemData& s) { s.*field = before; },
            [=](const cSystemData& s) { return std::to_string(s.*field); },
            std::to_string(after),
            std::to_string(before)};
}

// Prepared as 0 and expected as 1, whatever a new record holds, so the change has to come from the
// step.
StepRow Switch(std::string step, Field field, uint32_t gate) { return Below(step, field, gate, 0, 1); }

// A switch set only for the file versions first to last.
StepRow Range(std::string step, Field field, uint32_t first, uint32_t last) {
    // Below supplies the functions and texts; the versions are then replaced by both ends of the
    // range and their outer neighbours. For 817 to 832 the step must run at 817 and 832 and not at
    // 816 and 833.
    StepRow row = Below(step, field, last + 1, 0, 1);
    row.runs = {first, last};
    row.skips = {first - 1, last + 1};
    return row;
}

// Rows for a list step: prepared the same at gate - 1 (runs) and gate (does not).
StepRow List(std::string step, uint32_t gate, std::function<void(cSystemData&)> prepare,
             std::function<std::string(const cSystemData&)> show, std::string ran, std::string skipped) {
    // Unlike Below, this doesn't try version 0: steps with lower gates would insert into the same
    // lists and change the expected text.
    return {step, {gate - 1}, {gate}, prepare, show, ran, skipped};
}

cVector<std::string> NumberedTexts() {
    cVector<std::string> texts;
    // 39 is the full length of a new record's list. The number in a text is its old index, so the
    // result shows how far an insert moved it.
    for (int i = 0; i < 39; ++i) texts.push_back("t" + std::to_string(i));
    return texts;
}

std::function<std::string(const cSystemData&)> TextWindow(int from, int to) {
    // `from` is included, `to` is not. A window can show the work of several steps. In row 14,
    // step 14 puts two texts at 22, step 47 then one at 22, step 81 two at 23 and step 84 one at
    // 25, which leaves step 14's own texts at 26 and 27.
    return [=](const cSystemData& s) {
        return Join(std::vector<std::string>(s.m_vText.begin() + from, s.m_vText.begin() + to));
    };
}

void PrepareTexts(cSystemData& s) { s.m_vText = NumberedTexts(); }

std::string ShowMenu(const cVector<cMenuItem>& menu) {
    std::vector<std::string> entries;
    // A switched-on entry named o0 becomes 1:o0, so a single string compares switches, texts and
    // order.
    for (const cMenuItem& item : menu) entries.push_back(std::to_string(item.m_bEnabled) + ":" + item.m_strText);
    return Join(entries);
}

void PrepareOptions(cSystemData& s) {
    // Seven entries leave room for those that steps 81, 82 and 85 insert. A default cMenuItem is
    // switched on, which makes the inserted replay entries stand out by their 0.
    s.m_vOptionMenu.assign(7, cMenuItem());
    for (int i = 0; i < 7; ++i) s.m_vOptionMenu[i].m_strText = "o" + std::to_string(i);
}

std::string ShowOptions(const cSystemData& s) { return ShowMenu(s.m_vOptionMenu); }

// Keys k0 to k10 with values 0 to 10, except k2 (VSync in the oldest tables), which holds 3.
void PrepareKeys(cSystemData& s) {
    // 3 is a value that step 23 lowers to 2, and a 2 here would hide that. The other values repeat
    // the number in the key's name, so a moved key still shows where it came from.
    for (int i = 0; i < 11; ++i) s.m_vIniKey[i].SetInt("k" + std::to_string(i), i == 2 ? 3 : i);
}

std::string ShowKeys(const cSystemData& s) {
    std::vector<std::string> keys;
    // Kind and text are left out, so a test that cares whether a key holds a text has to check
    // m_nKind itself.
    for (const cSystemIniKey& key : s.m_vIniKey) keys.push_back(key.m_strKey + "=" + std::to_string(key.m_nValue));
    return Join(keys);
}

void PrepareCarry(cSystemData& s) {
    // The list holds switches, but the numbers 0 to 24 make every position recognisable, so an
    // inserted 0 or 1 shows exactly where it went.
    s.m_vCarrySwitch.clear();
    for (uint8_t i = 0; i < 25; ++i) s.m_vCarrySwitch.push_back(i);
}

std::function<std::string(const cSystemData&)> CarryWindow(int from, int to) {
    return [=](const cSystemData& s) {
        // Copied into a plain vector of the window's elements; as with TextWindow, `to` is one
        // past the last element shown.
        return JoinValues(std::vector<uint8_t>(s.m_vCarrySwitch.begin() + from, s.m_vCarrySwitch.begin() + to));
    };
}

// The rows follow the step order. Insert positions in the expected texts are those after the later
// steps have run: step 30 puts DD_VideoStretch at index 4, then step 31 puts two keys in front of
// it, so row 30 shows it at index 6. The key table keeps its eleven entries throughout, and keys
// pushed past the end are lost.
std::vector<StepRow> StepRows() {
    using S = cSystemData;
    // Row 4 traced: step 4 puts a 1 at index 16, step 15 a 0 at 14 and step 18 a 0 at 9, so the 1
    // ends at index 18, the fifth value of the window 14 to 19. In the rows for step 25 the colour
    // cycle becomes the opposite of the bitmap colour. At 288 a bitmap colour of 1 gives 0, but at
    // 186 step 10 has already turned that 1 into 0, so the result is 1.
    return {
        Below("1", &S::m_bKeepTestPlayFlows, 113, 1, 0),
        Below("2", &S::m_bTitleMenuBitmap, 157, 1, 0),
        Switch("3", &S::m_bMapShowScore, 167),
        Switch("3", &S::m_bStoryMenuTotal, 167),
        Switch("3", &S::m_bChallengeHiScore, 167),
        Switch("3", &S::m_bChallengeTotal, 167),
        List("4", 168, PrepareCarry, CarryWindow(14, 20), "13,0,14,15,1,16", "13,0,14,15,16,17"),
        List(
            "5 menu", 169,
            [](S& s) {
                // The old entries are switched off so that the inserted one, which comes switched
                // on, is easy to see at index 1. The menu grows from three to four here, so s2
                // isn't lost.
                s.m_vStoryMenu.assign(3, cMenuItem());
                for (int i = 0; i < 3; ++i) {
                    s.m_vStoryMenu[i].m_bEnabled = 0;
                    s.m_vStoryMenu[i].m_strText = "s" + std::to_string(i);
                }
            },
            [](const S& s) { return ShowMenu(s.m_vStoryMenu); }, "0:s0,1:オートセーブ,0:s1,0:s2", "0:s0,0:s1,0:s2"),
        List("5 texts", 169, PrepareTexts, TextWindow(11, 18),
             "t9,t10,t11,オートセーブＯＮ,オートセーブＯＦＦ,保存先が不明です！一度は「セーブ」して下さい！,t12",
             "t9,t10,t11,t12,t13,t14,t15"),
        Below("6", &S::m_bFontCenter, 170, 1, 0),
        List(
            "7 result kinds", 181, [](S& s) { s.m_vModeSetting[3].m_vResultKind.assign(7, 1); },
            [](const S& s) { return JoinValues(s.m_vModeSetting[3].m_vResultKind); }, "1,1,1,0,0", "1,1,1,1,1,1,1"),
        List("7 texts", 181, PrepareTexts, TextWindow(7, 11), "t7,残りHP,残りSP,t8", "t7,t8,t9,t10"),
        Switch("8", &S::m_bReplayRecord, 184),
        Switch("9", &S::m_bExtendByScore, 185),
        Below("10", &S::m_nBitmapColour, 187, 1, 0),
        List(
            "10 colour", 187, [](S& s) { s.m_byTransR = s.m_byTransG = s.m_byTransB = 9; },
            [](const S& s) { return JoinValues(std::vector<int>{s.m_byTransR, s.m_byTransG, s.m_byTransB}); },
            "0,177,0", "9,9,9"),
        Switch("11", &S::m_bStoryRetryRestore, 188),
        Switch("11", &S::m_bChallengeRetryRestore, 188),
        Switch("11", &S::m_bFreeRetryRestore, 188),
        List(
            "12 lives", 191, [](S& s) { s.m_vUnlimitedLives = {1, 1}; },
            [](const S& s) { return JoinValues(s.m_vUnlimitedLives); }, "0,0,0,1", "1,1"),
        Below("12", &S::m_bStoryMissMenu, 191, 1, 0),
        Below("12", &S::m_bMapShowLives, 191, 1, 0),
        Switch("13", &S::m_bTestRetryRestore, 192),
        List("14", 193, PrepareTexts, TextWindow(21, 28),
             "t21,マップへ戻る,次のリプレイへ,前のリプレイへ,リプレイの選択へ,リトライ,マップへ戻る",
             "t21,マップへ戻る,次のリプレイへ,前のリプレイへ,リプレイの選択へ,t22,t23"),
        List("15", 201, PrepareCarry, CarryWindow(12, 17), "11,12,13,0,14", "11,12,13,14,15"),
        List(
            "16", 202, [](S& s) { s.m_vMenuBgmLoop = {0, 0}; },
            [](const S& s) { return JoinValues(s.m_vMenuBgmLoop); }, "1,1,1,1,1,1", "0,0,0,0,0,0"),
        Below("17", &S::m_nFontFace, 205, 3, 60),
        List(
            "18", 210,
            [](S& s) {
                // With 20 values, step 18 fills the list up to 25 with zeros and inserts a 0 at
                // index 9. The last element drops out, which leaves four of the five added zeros
                // at the end. At 210 the list stays at 20, because Upgrade itself doesn't pad it.
                PrepareCarry(s);
                s.m_vCarrySwitch.resize(20);
            },
            [](const S& s) { return JoinValues(s.m_vCarrySwitch); },
            "0,1,2,3,4,5,6,7,8,0,9,10,11,12,13,14,15,16,17,18,19,0,0,0,0",
            "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19"),
        Switch("19", &S::m_bCompat214, 214),
        Below("20", &S::m_bStoryRetry, 224, 1, 0),
        Below("20", &S::m_bChallengeRetry, 224, 1, 0),
        Switch("21", &S::m_bCompat261, 261),
        Below("22", &S::m_bCompat272, 272, 1, 0),
        List("23", 286, PrepareKeys, ShowKeys,
             "Direct3D=1,k0=0,k1=1,k2=2,D3D_FontCache=0,DD_FontCache=1,DD_VideoStretch=0,k3=3,k4=4,English=0,"
             "Midi_DirectMusic=1",
             "k0=0,k1=1,k2=3,k3=3,D3D_FontCache=0,DD_FontCache=1,DD_VideoStretch=0,k4=4,k5=5,English=0,"
             "Midi_DirectMusic=1"),
        Below("24", &S::m_bCompat287, 287, 1, 0),
        // Step 25 follows the bitmap colour that step 10 may just have set.
        {"25", {288}, {289}, [](S& s) { s.m_bColourCycle = s.m_nBitmapColour = 0; },
         [](const S& s) { return std::to_string(s.m_bColourCycle); }, "1", "0"},
        {"25", {288}, {289}, [](S& s) { s.m_bColourCycle = s.m_nBitmapColour = 1; },
         [](const S& s) { return std::to_string(s.m_bColourCycle); }, "0", "1"},
        {"25", {186}, {289}, [](S& s) { s.m_bColourCycle = 0, s.m_nBitmapColour = 1; },
         [](const S& s) { return std::to_string(s.m_bColourCycle); }, "1", "0"},
        List(
            "26", 501, [](S& s) { s.m_vCarryResetSwitch = {1, 1}; },
            [](const S& s) { return JoinValues(s.m_vCarryResetSwitch); }, JoinValues(std::vector<int>(25, 0)), "1,1"),
        Below("27", &S::m_nColourCycleSpeed, 515, 3, 16),
        Switch("28", &S::m_bCompat525, 525),
        Switch("29", &S::m_bCompat555, 555),
        List("30", 567, PrepareKeys, ShowKeys,
             "k0=0,k1=1,k2=3,k3=3,D3D_FontCache=0,DD_FontCache=1,DD_VideoStretch=0,k4=4,k5=5,English=0,"
             "Midi_DirectMusic=1",
             "k0=0,k1=1,k2=3,k3=3,D3D_FontCache=0,DD_FontCache=1,k4=4,k5=5,k6=6,English=0,Midi_DirectMusic=1"),
        List("31", 568, PrepareKeys, ShowKeys,
             "k0=0,k1=1,k2=3,k3=3,D3D_FontCache=0,DD_FontCache=1,k4=4,k5=5,k6=6,English=0,Midi_DirectMusic=1",
             "k0=0,k1=1,k2=3,k3=3,k4=4,k5=5,k6=6,k7=7,k8=8,English=0,Midi_DirectMusic=1"),
        List(
            "32", 587, [](S& s) { s.m_vStatusItem.resize(2); },
            [](const S& s) {
                // Shows threshold and percent switch per item. Starting from two items proves that
                // step 32 also brings the list to five before it sets 33 percent on items 2 and 3.
                // At 587 the two items stay as they are.
                std::vector<std::string> items;
                for (const cStatusItem& item : s.m_vStatusItem)
                    items.push_back(std::to_string(item.m_nLowThreshold) + "/" + std::to_string(item.m_bLowPercent));
                return Join(items);
            },
            "0/0,0/0,33/1,33/1,0/0", "0/0,0/0"),
        {"33", {616, 0}, {637}, [](S& s) { s.m_bCompat637 = 0; },
         [](const S& s) { return std::to_string(s.m_bCompat637); }, "1", "0"},
        {"33", {617, 636}, {637}, [](S& s) { s.m_bCompat637 = 1; },
         [](const S& s) { return std::to_string(s.m_bCompat637); }, "0", "1"},
        Switch("34", &S::m_bCompat669, 669),
        Below("35", &S::m_nD3DDepth, 670, 1, 0),
        Below("35", &S::m_nDDDepth, 670, 0, 2),
        List("36", 672, PrepareKeys, ShowKeys,
             "k0=0,k1=1,k2=3,k3=3,k4=4,k5=5,k6=6,k7=7,k8=8,English=0,Midi_DirectMusic=1",
             "k0=0,k1=1,k2=3,k3=3,k4=4,k5=5,k6=6,k7=7,k8=8,k9=9,Midi_DirectMusic=1"),
        Switch("37", &S::m_bCompat677, 677),
        Switch("38", &S::m_bCompat695, 695),
        Switch("39", &S::m_bCompat696, 696),
        Switch("40", &S::m_bCompat697, 697),
        Switch("41", &S::m_bCompat721, 721),
        Switch("42", &S::m_bCompat728, 728),
        Switch("43", &S::m_bCompat733, 733),
        Switch("44", &S::m_bCompat744, 744),
        Switch("45", &S::m_bCompat749, 749),
        Switch("46", &S::m_bCompat752, 752),
        List("47", 756, PrepareTexts, TextWindow(21, 28),
             "t21,マップへ戻る,次のリプレイへ,前のリプレイへ,リプレイの選択へ,t22,t23",
             "t21,t22,次のリプレイへ,前のリプレイへ,リプレイの選択へ,t23,t24"),
        Below("48", &S::m_bStoryMapReturn, 757, 1, 0),
        Switch("49", &S::m_bCompat763a, 763),
        Switch("49", &S::m_bCompat763b, 763),
        Switch("50", &S::m_bCompat768, 768),
        Switch("51", &S::m_bCompat773, 773),
        Switch("52", &S::m_bCompat781, 781),
        Switch("53", &S::m_bCompat782, 782),
        Switch("54", &S::m_bCompat783, 783),
        Switch("55", &S::m_bCompat793, 793),
        Switch("56", &S::m_bCompat805, 805),
        Switch("57", &S::m_bCompat808, 808),
        Switch("58", &S::m_bCompat818a, 818),
        Switch("58", &S::m_bCompat818b, 818),
        Switch("59", &S::m_bCompat819, 819),
        Below("60", &S::m_bNewGameSlotSelect, 821, 1, 0),
        Switch("61", &S::m_bCompat822, 822),
        Switch("62", &S::m_bCompat827, 827),
        Switch("63", &S::m_bCompat831, 831),
        Range("64", &S::m_bCompat833, 817, 832),
        Switch("65", &S::m_bCompat837, 837),
        Switch("66", &S::m_bSpacePause, 838),
        Switch("67", &S::m_bCompat839, 839),
        Switch("68", &S::m_bCompat841, 841),
        List("69", 842, PrepareKeys, ShowKeys,
             "k0=0,k1=1,k2=3,k3=3,k4=4,k5=5,k6=6,k7=7,k8=8,k9=9,Midi_DirectMusic=1",
             "k0=0,k1=1,k2=3,k3=3,k4=4,k5=5,k6=6,k7=7,k8=8,k9=9,k10=10"),
        Switch("70", &S::m_bCompat845a, 845),
        Switch("70", &S::m_bCompat845b, 845),
        Switch("70", &S::m_bCompat845c, 845),
        {"70", {844, 656}, {845}, [](S& s) { s.m_bCompat845d = 0; },
         [](const S& s) { return std::to_string(s.m_bCompat845d); }, "1", "0"},
        {"70", {655, 0}, {845}, [](S& s) { s.m_bCompat845d = 1; },
         [](const S& s) { return std::to_string(s.m_bCompat845d); }, "0", "1"},
        Switch("71", &S::m_bCompat855, 855),
        Switch("72", &S::m_bCompat861, 861),
        Switch("73", &S::m_bCompat875, 875),
        Range("74", &S::m_bCompat894, 822, 893),
        Switch("75", &S::m_bCompat895, 895),
        Range("76", &S::m_bCompat896, 890, 895),
        Switch("77", &S::m_bCompat897, 897),
        Switch("78", &S::m_bCompat904, 904),
        Switch("79", &S::m_bCompat912, 912),
        Switch("80", &S::m_bCompat913, 913),
        List("81 menu", 932, PrepareOptions, ShowOptions,
             "1:o0,1:ゲームパッド,1:o1,1:o2,1:o3,1:o4,0:リプレイ自動保存,0:リプレイ再生順,"
             "0:リプレイのメッセージ自動進行秒数,1:o5",
             "1:o0,1:ゲームパッド,1:o1,1:o2,1:o3,1:o4,1:o5,1:o6,0:リプレイのメッセージ自動進行秒数,1:"),
        List("81 texts", 932, PrepareTexts, TextWindow(21, 28),
             "t21,t22,次のリプレイへ,前のリプレイへ,リプレイの選択へ,t23,t24",
             "t21,t22,t23,t24,リプレイの選択へ,t25,t26"),
        Below("81", &S::m_bOptionHelp, 932, 1, 0),
        List(
            "81 help", 932, [](S& s) { s.m_strOptionHelp = "mine"; },
            [](const S& s) { return s.m_strOptionHelp == cSystemData().m_strOptionHelp ? "default" : s.m_strOptionHelp; },
            "default", "mine"),
        List("82", 934, PrepareOptions, ShowOptions,
             "1:o0,1:ゲームパッド,1:o1,1:o2,1:o3,1:o4,1:o5,1:o6,0:リプレイのメッセージ自動進行秒数,1:",
             "1:o0,1:ゲームパッド,1:o1,1:o2,1:o3,1:o4,1:o5,1:o6,1:,1:"),
        List(
            "83", 942,
            [](S& s) {
                // Step 83 copies the fourth entry to two new places, both the music 8 and its loop
                // switch 0. The 0 differs from the first three switches, so a copy of the wrong
                // entry would show.
                s.m_vMenuBgm = {5, 6, 7, 8};
                s.m_vMenuBgmLoop = {1, 1, 1, 0};
            },
            [](const S& s) { return JoinValues(s.m_vMenuBgm) + "/" + JoinValues(s.m_vMenuBgmLoop); },
            "5,6,7,8,8,8/1,1,1,0,0,0", "5,6,7,8/1,1,1,0"),
        List(
            "84", 943,
            [](S& s) {
                // Below 943 the key-save switch takes over the value of m_bReplayRecord. It is
                // prepared as the opposite, here and in the next row, so neither expected result
                // can be a leftover.
                s.m_bReplayRecord = 1;
                s.m_bReplayKeySave = 0;
            },
            [](const S& s) { return std::to_string(s.m_bReplayKeySave); }, "1", "0"),
        List(
            "84", 943,
            [](S& s) {
                s.m_bReplayRecord = 0;
                s.m_bReplayKeySave = 1;
            },
            [](const S& s) { return std::to_string(s.m_bReplayKeySave); }, "0", "1"),
        Switch("84", &S::m_bFileDialog, 943),
        List("84 texts", 943, PrepareTexts, TextWindow(24, 33),
             "t24,リプレイの選択へ,t25,t26,t27,t28,t29,t30,Cキー：ソートの切り替え",
             "t24,t25,t26,t27,t28,t29,t30,t31,t32"),
        List("85", 952, PrepareOptions, ShowOptions, "1:o0,1:ゲームパッド,1:o1,1:o2,1:o3,1:o4,1:o5,1:o6,1:,1:",
             "1:o0,1:o1,1:o2,1:o3,1:o4,1:o5,1:o6"),
        Below("86", &S::m_bFontShadow, 966, 1, 0),
    };
}

}  // namespace

TEST_F(SystemUpgradeTest, EachStepAppliesToItsVersionsOnly) {
    for (const StepRow& row : StepRows()) {
        for (bool run : {true, false}) {
            for (uint32_t version : run ? row.runs : row.skips) {
                // Upgrade changes the record in place, so a second version needs a new one.
                cSystemData s;
                row.prepare(s);
                // Upgrade picks its steps by this global. With no file being loaded, the test has
                // to set it.
                dwFileVersion = version;
                // Nothing is read or padded around this call, so the expected texts show the bare
                // result of the steps, short lists included.
                s.Upgrade();
                EXPECT_EQ(row.show(s), run ? row.ran : row.skipped) << "step " << row.step << " at " << version;
            }
        }
    }
    // The flag isn't cleared between rows, so one check after the loop covers the whole table.
    EXPECT_EQ(bForceQuit.load(), 0) << "no step reached past a list";
}

TEST_F(SystemUpgradeTest, OptionsMenuOfVersion168GetsTheLaterEntries) {
    cSystemData old;
    PrepareOptions(old);
    cSystemData rec;
    // Seven old entries and four inserted ones make eleven, but the menu ends at ten: o6 drops out
    // and o5 becomes the last entry. The file route also runs the steps from 169 on that a single
    // table row for step 81 or later doesn't reach.
    ASSERT_EQ(LoadSystem(rec, SystemFileAt(old, 168)), 1);
    EXPECT_EQ(ShowOptions(rec),
              "1:o0,1:ゲームパッド,1:o1,1:o2,1:o3,1:o4,0:リプレイ自動保存,0:リプレイ再生順,"
              "0:リプレイのメッセージ自動進行秒数,1:o5");
}

TEST_F(SystemUpgradeTest, MenuMusicOfVersion941PlaysTheFreePlayMusicOnTheNewScreens) {
    cSystemData old;
    old.m_vMenuBgm = {5, 6, 7, 8};
    old.m_vMenuBgmLoop = {1, 1, 1, 0};
    const std::vector<uint8_t> file = SystemFileAt(old, 941);
    struct Case {
        int32_t tableSize;
        std::string music;
    };
    // One file is loaded with two table sizes. With 9 entries index 8 is valid and is used for the
    // two new screens as well. With 8 entries it is one past the end, so those three become 0. The
    // loop switches are the same in both cases.
    for (const Case& c : {Case{9, "5,6,7,8,8,8"}, Case{8, "5,6,7,0,0,0"}}) {
        SetBgmCount(c.tableSize);
        cSystemData rec;
        ASSERT_EQ(LoadSystem(rec, file), 1);
        EXPECT_EQ(JoinValues(rec.m_vMenuBgm), c.music) << c.tableSize;
        EXPECT_EQ(JoinValues(rec.m_vMenuBgmLoop), "1,1,1,0,0,0");
    }
}

TEST_F(SystemUpgradeTest, SwitchesOfFilesAroundTheirVersions) {
    struct Case {
        uint32_t version;
        int32_t compat833;
        int32_t newGameSlotSelect;
        int32_t compat894;
        int32_t compat637;
    };
    // 820 lies in step 64's range of 817 to 832 but under 821, so step 60 still turns the slot
    // switch off. 822 is past that gate and is the first version of step 74's range. 616 and 617
    // are the two sides of the change in step 33, which gives 1 up to 616 and 0 from 617 to 636.
    const Case cases[] = {
        {820, 1, 0, 0, 0},
        {617, 0, 0, 0, 0},
        {616, 0, 0, 0, 1},
        {822, 1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        cSystemData old;
        cSystemData rec;
        ASSERT_EQ(LoadSystem(rec, SystemFileAt(old, c.version)), 1);
        EXPECT_EQ(rec.m_bCompat833, c.compat833) << c.version;
        EXPECT_EQ(rec.m_bNewGameSlotSelect, c.newGameSlotSelect) << c.version;
        EXPECT_EQ(rec.m_bCompat894, c.compat894) << c.version;
        EXPECT_EQ(rec.m_bCompat637, c.compat637) << c.version;
    }
}

TEST_F(SystemUpgradeTest, KeysOfVersion285GetDirect3DInFrontAndVSyncThreeBecomesTwo) {
    // 3 is lowered to 2 and 2 stays; 7 shows that a larger value is lowered as well.
    for (int vsync : {3, 2, 7}) {
        cSystemData old;
        // Five keys go into the file, and the loaded record must end with the eleven of a new one.
        old.m_vIniKey.resize(5);
        const char* names[] = {"WindowMode", "Bpp", "VSync", "ShowFps", "FreeStage"};
        for (int i = 0; i < 5; ++i) old.m_vIniKey[i].SetInt(names[i], 0);
        old.m_vIniKey[2].m_nValue = vsync;
        old.m_vIniKey[3].m_nValue = 1;
        old.m_vIniKey[4].SetText("FreeStage", "");
        cSystemData rec;
        ASSERT_EQ(LoadSystem(rec, SystemFileAt(old, 285)), 1);
        // The oldest table ends as today's, but with Direct3D on instead of asking.
        cSystemData expected;
        expected.m_vIniKey[0].m_nValue = 1;
        // Index 3 although the file had VSync at 2, because Direct3D now stands in front of it.
        expected.m_vIniKey[3].m_nValue = vsync >= 3 ? 2 : vsync;
        EXPECT_EQ(ShowKeys(rec), ShowKeys(expected)) << vsync;
        // ShowKeys doesn't show the kind. FreeStage went from index 4 to 8, behind Direct3D and
        // three more inserted keys, and must still be a text key after those moves.
        EXPECT_EQ(rec.m_vIniKey[8].m_nKind, 1);
    }
}

TEST_F(SystemUpgradeTest, TextsOfTheOldestFilesEndInTodaysOrder) {
    const cSystemData defaults;
    cSystemData old;
    // Texts 0-7, 10-13, 17-21 and 28-31: what the first versions had, in their order.
    old.m_vText.clear();
    // Both ends of a range are included, so 8 + 4 + 5 + 4 gives the 21 checked below. The gaps are
    // what the steps insert: 8 and 9 come from step 7, 14 to 16 from step 5, and 22 to 27 from
    // steps 14, 47, 81 and 84.
    for (auto [first, last] : {std::pair{0, 7}, std::pair{10, 13}, std::pair{17, 21}, std::pair{28, 31}}) {
        for (int i = first; i <= last; ++i) old.m_vText.push_back(defaults.m_vText[i]);
    }
    ASSERT_EQ(old.m_vText.size(), 21u);
    cSystemData rec;
    ASSERT_EQ(LoadSystem(rec, SystemFileAt(old, 100)), 1);
    // Equality covers the positions as well as the wording. An insert index counts on the earlier
    // steps having run, so steps in another order would leave texts in the wrong places.
    EXPECT_EQ(rec.m_vText, defaults.m_vText);
}

TEST_F(SystemUpgradeTest, Version965GetsOnlyTheLastStepAnd966None) {
    cSystemData old;
    // Set to 1 so that step 86, which writes 0 below version 966, leaves a trace.
    old.m_bFontShadow = 1;
    cSystemData expected;
    expected.m_bFontShadow = 0;
    cSystemData rec;
    ASSERT_EQ(LoadSystem(rec, SystemFileAt(old, 965)), 1);
    // Comparing saved bytes covers the fields and lists together, so a step with a lower gate that
    // ran here and changed a default would show too.
    EXPECT_EQ(SystemFile(rec), SystemFile(expected));

    cSystemData at966;
    ASSERT_EQ(LoadSystem(at966, SystemFileAt(old, 966)), 1);
    EXPECT_EQ(at966.m_bFontShadow, 1);
    EXPECT_EQ(SystemFile(at966), SystemFile(old));
}
