// The system message box: the buttons of each box style in the Windows order with the labels of a
// Japanese system (or English ones when the settings ask for English texts), which button has the
// focus first, what the Escape key answers and the icon; what the keys and the mouse do to an open box;
// and the box's picture, laid out and drawn without a display. A headless box keeps the same labels.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "FramePng.h"
#include "TestSupport.h"
#include "platform/font/GlyphFont.h"
#include "platform/messagebox/MessageBox.h"
#include "platform/messagebox/MessageBoxContent.h"
#include "platform/messagebox/MessageBoxControl.h"
#include "platform/messagebox/MessageBoxPicture.h"
#include "platform/text/TextCodec.h"

namespace {

using platform::MessageBoxControl;
using platform::MessageBoxIcon;
using platform::MessageBoxLayout;
using platform::MessageBoxContent;

// A UTF-8 text (the narrow literals of the program are Shift-JIS).
std::string Utf8Of(const char8_t* text) { return reinterpret_cast<const char*>(text); }

struct IdButton {
    std::string label;  // UTF-8
    int id;
    bool operator==(const IdButton&) const = default;
};

std::vector<IdButton> ButtonsOf(const MessageBoxContent& box) {
    std::vector<IdButton> buttons;
    const std::vector<std::string> labels = box.Utf8Labels();
    for (size_t i = 0; i < labels.size(); ++i) buttons.push_back({labels[i], box.Buttons()[i].id});
    return buttons;
}

TEST(MessageBoxContentTest, EachStyleHasItsButtonsLabelledInTheProgramsLanguage) {
    const IdButton yes{Utf8Of(u8"はい"), IDYES}, no{Utf8Of(u8"いいえ"), IDNO}, cancel{Utf8Of(u8"キャンセル"), IDCANCEL};
    const IdButton ok{"OK", IDOK}, okEn{"OK", IDOK}, yesEn{"Yes", IDYES}, noEn{"No", IDNO}, cancelEn{"Cancel", IDCANCEL};
    const struct {
        UINT type;
        bool english;
        std::vector<IdButton> buttons;
        int focusFirst;
        int escape;
    } cases[] = {
        {MB_OK, false, {ok}, 0, IDOK},
        {MB_OKCANCEL, false, {ok, cancel}, 0, IDCANCEL},
        {MB_YESNO, false, {yes, no}, 0, IDNO},
        {MB_YESNOCANCEL, false, {yes, no, cancel}, 0, IDCANCEL},
        {MB_OK, true, {okEn}, 0, IDOK},
        {MB_OKCANCEL, true, {okEn, cancelEn}, 0, IDCANCEL},
        {MB_YESNO, true, {yesEn, noEn}, 0, IDNO},
        {MB_YESNOCANCEL, true, {yesEn, noEn, cancelEn}, 0, IDCANCEL},
        // The style may name the button that has the focus first; one the box lacks names none.
        {MB_YESNO | MB_DEFBUTTON2, false, {yes, no}, 1, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, false, {yes, no, cancel}, 2, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON3, false, {yes, no}, 0, IDNO},
        {MB_OK | MB_DEFBUTTON2, false, {ok}, 0, IDOK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.type << (c.english ? ", English" : ""));
        const MessageBoxContent box("終了しますか？\n", "終了確認", c.type | MB_ICONQUESTION, c.english);
        EXPECT_EQ(ButtonsOf(box), c.buttons);
        EXPECT_EQ(box.DefaultButton(), c.focusFirst);
        EXPECT_EQ(box.EscapeAnswer(), c.escape);
        EXPECT_EQ(box.Text(), "終了しますか？\n");
        EXPECT_EQ(box.Caption(), "終了確認");
    }
}

TEST(MessageBoxContentTest, TheIconFollowsTheStyle) {
    const struct {
        UINT type;
        MessageBoxIcon icon;
    } cases[] = {
        {MB_OK | MB_ICONERROR, MessageBoxIcon::Error},
        {MB_YESNO | MB_ICONWARNING, MessageBoxIcon::Warning},
        {MB_YESNO | MB_ICONQUESTION, MessageBoxIcon::Question},
        {MB_OKCANCEL | MB_ICONINFORMATION, MessageBoxIcon::Information},
        {MB_OK, MessageBoxIcon::None},
    };
    for (const auto& c : cases) EXPECT_EQ(MessageBoxContent("a", "b", c.type, false).Icon(), c.icon) << c.type;
}

// Headless, the box is answered from the script and keeps the labels a shown box would have, in the
// language the settings chose; without a scripted answer it gets what Enter gives.
TEST(MessageBoxTest, AHeadlessBoxKeepsTheLabelsOfTheLanguage) {
    testing_support::ResetProgramState();
    platform::QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(platform::ShowMessageBox(nullptr, "データが存在しません！", "確認", MB_YESNO), IDNO);
    platform::SetMessageBoxEnglish(true);
    EXPECT_EQ(platform::ShowMessageBox(nullptr, "Would you like to quit?\n", "End confirmation", MB_YESNOCANCEL),
              IDCANCEL);
    EXPECT_EQ(platform::ShowMessageBox(nullptr, "Overwrite?", "Save", MB_YESNO | MB_DEFBUTTON2), IDNO);
    const std::vector<platform::ShownMessageBox> boxes = platform::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].buttons, (std::vector<std::string>{Utf8Of(u8"はい"), Utf8Of(u8"いいえ")}));
    EXPECT_EQ(boxes[1].buttons, (std::vector<std::string>{"Yes", "No", "Cancel"}));
    testing_support::ResetProgramState();
}

// A scripted answer that the box has not got (OK for a Yes/No box) shows that the script and the
// boxes went apart: it is refused with every answer after it, and the boxes get what Escape gives.
TEST(MessageBoxTest, AnAnswerTheBoxHasNotGotIsRefusedWithTheAnswersAfterIt) {
    testing_support::ResetProgramState();
    for (const int answer : {IDOK, IDYES}) platform::QueueMessageBoxAnswer(answer);
    EXPECT_EQ(platform::ShowMessageBox(nullptr, "text", "first", MB_YESNO), IDNO);
    EXPECT_EQ(platform::ShowMessageBox(nullptr, "text", "second", MB_YESNO), IDNO);
    for (const int answer : {IDCANCEL, IDOK}) platform::QueueMessageBoxAnswer(answer);
    EXPECT_EQ(platform::ShowMessageBox(nullptr, "text", "third", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(platform::ShowMessageBox(nullptr, "text", "fourth", MB_OK), IDOK);
    testing_support::ResetProgramState();
}

// Standard error tells each headless box with its answer named as the box's button reads with the
// English labels, whatever the language of the labels; an answer refused is named so too.
TEST(MessageBoxTest, AHeadlessBoxTellsItsAnswerByTheButtonsEnglishLabel) {
    testing_support::ResetProgramState();
    const struct {
        UINT type;
        int queued;  // 0: none
        const char* told;  // Shift-JIS, as the program's literals are
    } cases[] = {
        {MB_YESNO, IDYES, "[message box] 確認: データ -> Yes\n"},
        {MB_YESNO | MB_ICONQUESTION, 0, "[message box] 確認: データ -> No\n"},
        {MB_YESNOCANCEL, IDNO, "[message box] 確認: データ -> No\n"},
        {MB_YESNOCANCEL, 0, "[message box] 確認: データ -> Cancel\n"},
        {MB_OKCANCEL, IDOK, "[message box] 確認: データ -> OK\n"},
        {MB_OK | MB_ICONERROR, 0, "[message box] 確認: データ -> OK\n"},
        {MB_YESNO, IDCANCEL,
         "message box answer \"Cancel\" refused: the box \"確認\" has no such button; 0 after it dropped\n"
         "[message box] 確認: データ -> No\n"},
    };
    for (const bool english : {false, true}) {
        platform::SetMessageBoxEnglish(english);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.type << " " << c.queued << (english ? " English" : ""));
            if (c.queued) platform::QueueMessageBoxAnswer(c.queued);
            testing::internal::CaptureStderr();
            platform::ShowMessageBox(nullptr, "データ", "確認", c.type);
            EXPECT_EQ(testing::internal::GetCapturedStderr(), platform::SjisToUtf8(c.told));
        }
    }
    testing_support::ResetProgramState();
}

// --- What the keys and the mouse do -------------------------------------------------------------

// Three buttons in a row, as a box lays them out.
const std::vector<RECT> kRow = {{12, 50, 87, 73}, {93, 50, 168, 73}, {174, 50, 249, 73}};

// Plays a script of inputs ("Right", "Tab", "ShiftTab", "Enter", "Esc", "Close", "down 100,60",
// "move 5,5", "up 100,60", ...) and writes the box's look after each as "focus/pushed" (pushed "-" for
// none), then "= answer" once answered.
std::string Play(UINT type, const std::vector<std::string>& script) {
    const MessageBoxContent content("text", "caption", type, false);
    const int count = static_cast<int>(content.Buttons().size());
    MessageBoxControl control(content, std::vector<RECT>(kRow.begin(), kRow.begin() + count));
    using K = platform::MessageBoxKey;
    const std::pair<const char*, K> keys[] = {{"Left", K::Left},   {"Right", K::Right},      {"Up", K::Up},
                                              {"Down", K::Down},   {"Tab", K::Tab},          {"ShiftTab", K::ShiftTab},
                                              {"Enter", K::Enter}, {"Space", K::Space},      {"Esc", K::Escape}};
    std::string trace;
    for (const std::string& step : script) {
        std::istringstream in(step);
        std::string word;
        char comma = 0;
        POINT at{};
        in >> word >> at.x >> comma >> at.y;
        for (const auto& [name, key] : keys)
            if (word == name) control.Key(key);
        if (word == "Close") control.Close();
        if (word == "down") control.MouseDown(at);
        if (word == "move") control.MouseMove(at);
        if (word == "up") control.MouseUp(at);
        const platform::MessageBoxLook look = control.Look();
        trace += (trace.empty() ? "" : " ") + std::to_string(look.focus) + "/" +
                 (look.pushed < 0 ? "-" : std::to_string(look.pushed));
        if (control.Answer()) trace += " = " + std::to_string(control.Answer());
    }
    return trace;
}

// A box style, a script of inputs and what Play writes.
struct ControlCase {
    UINT type;
    std::vector<std::string> script;
    std::string trace;
};

TEST(MessageBoxControlTest, KeysMoveTheFocusRoundAndAnswer) {
    const ControlCase cases[] = {
        {MB_YESNO, {"Enter"}, "0/- = 6"},
        {MB_YESNO, {"Right", "Enter"}, "1/- 1/- = 7"},
        {MB_YESNO, {"Right", "Right", "Space"}, "1/- 0/- 0/- = 6"},
        {MB_YESNOCANCEL, {"Left", "Tab", "ShiftTab", "Down", "Up", "Space"}, "2/- 0/- 2/- 0/- 2/- 2/- = 2"},
        {MB_YESNO | MB_DEFBUTTON2, {"Enter"}, "1/- = 7"},
        // Escape and the window's close give what changes nothing: No, Cancel or OK.
        {MB_YESNO, {"Right", "Left", "Esc"}, "1/- 0/- 0/- = 7"},
        {MB_YESNOCANCEL, {"Esc"}, "0/- = 2"},
        {MB_OKCANCEL, {"Close"}, "0/- = 2"},
        {MB_OK, {"Esc"}, "0/- = 1"},
        {MB_YESNO, {"Close"}, "0/- = 7"},
        // An answered box takes nothing more.
        {MB_YESNO, {"Enter", "Right", "Esc"}, "0/- = 6 0/- = 6 0/- = 6"},
    };
    for (const auto& c : cases) EXPECT_EQ(Play(c.type, c.script), c.trace) << c.type << " " << c.script.front();
}

TEST(MessageBoxControlTest, AClickAnswersWhenTheButtonGoesUpOverTheButtonItWentDownOn) {
    const ControlCase cases[] = {
        // Down on No: it takes the focus and shows pushed in; up over it answers.
        {MB_YESNO, {"down 100,60", "up 100,60"}, "1/1 1/- = 7"},
        // Leaving the button while held lets it out; coming back pushes it in again.
        {MB_YESNOCANCEL, {"down 180,60", "move 180,90", "move 248,72", "up 248,72"}, "2/2 2/- 2/2 2/- = 2"},
        // Up elsewhere, or down outside every button, answers nothing.
        {MB_YESNO, {"down 100,60", "up 20,60", "down 5,5", "up 100,60", "Enter"}, "1/1 1/- 1/- 1/- 1/- = 7"},
        // The edges: a button's right and bottom edges lie outside it.
        {MB_YESNO, {"down 87,60", "up 87,60", "down 12,72", "up 12,72"}, "0/- 0/- 0/0 0/- = 6"},
    };
    for (const auto& c : cases) EXPECT_EQ(Play(c.type, c.script), c.trace) << c.script.front();
}

// --- The picture --------------------------------------------------------------------------------

platform::font::GlyphFont& BoxFont() {
    platform::font::GlyphFont* font = platform::MessageBoxFont();
    if (!font) throw std::runtime_error("no font for the message box");
    return *font;
}

bool Inside(const RECT& inner, const RECT& outer, int margin) {
    return inner.left >= outer.left + margin && inner.top >= outer.top + margin &&
           inner.right <= outer.right - margin && inner.bottom <= outer.bottom - margin;
}

bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

int BlackPixels(const std::vector<uint32_t>& pixels, int width, const RECT& r) {
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) count += pixels[static_cast<size_t>(y) * width + x] == 0;
    return count;
}

RECT LineRect(const MessageBoxLayout::Line& line) {
    return RECT{line.at.x, line.at.y, line.at.x + line.width, line.at.y + MessageBoxLayout::kLineHeight};
}

// Every line lies in the box with the margin and above the buttons, every button lies in the box with
// the margin and apart from the others, and every line and label is drawn (has black pixels).
void ExpectLaidOutInside(const MessageBoxContent& content, const MessageBoxLayout& layout, const std::vector<uint32_t>& pixels) {
    const RECT box{0, 0, layout.width, layout.height};
    const int margin = MessageBoxLayout::kMargin;
    ASSERT_FALSE(layout.buttons.empty());
    for (const MessageBoxLayout::Line& line : layout.lines) {
        SCOPED_TRACE(line.text);
        const RECT r = LineRect(line);
        EXPECT_TRUE(Inside(r, box, margin));
        EXPECT_LE(r.bottom + margin, layout.buttons[0].top);
        EXPECT_LE(line.width, MessageBoxLayout::kMaxTextWidth);
        EXPECT_GT(BlackPixels(pixels, layout.width, r), 0) << "the line is drawn";
        EXPECT_FALSE(Overlap(r, layout.icon));
    }
    for (size_t i = 0; i < layout.buttons.size(); ++i) {
        const RECT& r = layout.buttons[i];
        EXPECT_TRUE(Inside(r, box, margin)) << i;
        for (size_t j = i + 1; j < layout.buttons.size(); ++j) EXPECT_FALSE(Overlap(r, layout.buttons[j])) << i << j;
        // The label inside the button's edges.
        const RECT label{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4};
        EXPECT_GT(BlackPixels(pixels, layout.width, label), 0) << content.Utf8Labels()[i];
    }
}

platform::Frame FrameOf(const MessageBoxLayout& layout, std::vector<uint32_t> pixels) {
    platform::Frame frame;
    frame.width = layout.width;
    frame.height = layout.height;
    frame.pixels = std::move(pixels);
    return frame;
}

// Three boxes as players meet them, drawn once, looked at and kept: an error with one line and OK, the
// second copy's question (a blank line, Japanese and English lines, the question icon) and a warning
// with the English labels and the focus moved to No.
TEST(MessageBoxPictureTest, BoxesAreDrawnAsTheirPictures) {
    const struct {
        const char* name;
        const char* text;
        UINT type;
        bool english;
        platform::MessageBoxLook look;
        int lines;
    } cases[] = {
        {"message_box_ok", "メモリが不足しています！", MB_OK, false, {0, -1}, 1},
        {"message_box_yesno",
         "既に起動しています。\n実行中のプログラムを閉じて再起動しますか？\n\nWould you like to restart the game?",
         MB_YESNO | MB_ICONQUESTION, false, {0, -1}, 4},
        {"message_box_yesnocancel_english", "Would you like to quit?\n", MB_YESNOCANCEL | MB_ICONWARNING, true,
         {1, -1}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MessageBoxContent content(c.text, "caption", c.type, c.english);
        const MessageBoxLayout layout = platform::LayOutMessageBox(content, BoxFont());
        EXPECT_EQ(static_cast<int>(layout.lines.size()), c.lines);
        const std::vector<uint32_t> pixels = platform::DrawMessageBox(content, layout, c.look, BoxFont());
        // The blank line of the second copy's question is no line to draw.
        MessageBoxLayout drawnLines = layout;
        std::erase_if(drawnLines.lines, [](const MessageBoxLayout::Line& l) { return l.text.empty(); });
        ExpectLaidOutInside(content, drawnLines, pixels);
        testing_support::ExpectMatchesGolden(FrameOf(layout, pixels), "platform/" + std::string(c.name));
    }
}

// The buttons: the focused one framed in black with a dotted rectangle, the one held down flat.
TEST(MessageBoxPictureTest, TheFocusAndAPushedButtonShow) {
    const MessageBoxContent content("終了しますか？", "終了確認", MB_YESNO, false);
    const MessageBoxLayout layout = platform::LayOutMessageBox(content, BoxFont());
    const std::vector<uint32_t> first = platform::DrawMessageBox(content, layout, {0, -1}, BoxFont());
    const std::vector<uint32_t> second = platform::DrawMessageBox(content, layout, {1, -1}, BoxFont());
    const std::vector<uint32_t> pushed = platform::DrawMessageBox(content, layout, {1, 1}, BoxFont());
    auto at = [&](const std::vector<uint32_t>& p, int x, int y) { return p[static_cast<size_t>(y) * layout.width + x]; };
    const RECT yes = layout.buttons[0], no = layout.buttons[1];
    EXPECT_EQ(at(first, yes.left, yes.top), 0x000000u) << "the black frame";
    EXPECT_EQ(at(first, yes.left + 4, yes.top + 4), 0x000000u) << "the dotted rectangle's corner";
    EXPECT_EQ(at(first, no.left, no.top), 0xD4D0C8u) << "the raised edge's outer top";
    EXPECT_EQ(at(first, no.left + 1, no.top + 1), 0xFFFFFFu) << "the raised edge's inner top";
    EXPECT_EQ(at(first, no.right - 1, no.bottom - 1), 0x404040u);
    EXPECT_EQ(at(second, no.left, no.top), 0x000000u);
    EXPECT_EQ(at(second, yes.left, yes.top), 0xD4D0C8u);
    EXPECT_EQ(at(pushed, no.left + 1, no.top + 1), 0x808080u) << "a pushed button is flat";
    EXPECT_EQ(at(pushed, no.right - 2, no.bottom - 2), 0x808080u);
    // The label (inside the dotted rectangle) moves one pixel to the right and down when pushed.
    auto firstInk = [&](const std::vector<uint32_t>& p) {
        for (int y = no.top + 5; y < no.bottom - 5; ++y)
            for (int x = no.left + 5; x < no.right - 5; ++x)
                if (at(p, x, y) == 0) return POINT{x, y};
        return POINT{-1, -1};
    };
    const POINT a = firstInk(second), b = firstInk(pushed);
    EXPECT_EQ(b.x - a.x, 1);
    EXPECT_EQ(b.y - a.y, 1);
}

// Where a box lies: the margins, the icon beside the middle of a short text, the row of buttons
// centred below (each 75 x 23 or wider for a longer label, 6 apart), the box as wide as its widest part.
TEST(MessageBoxPictureTest, TheLayoutFollowsTheTextTheIconAndTheButtons) {
    platform::font::GlyphFont& font = BoxFont();
    const MessageBoxContent question("終了しますか？\n", "終了確認", MB_YESNO | MB_ICONQUESTION, false);
    const MessageBoxLayout q = platform::LayOutMessageBox(question, font);
    ASSERT_EQ(q.lines.size(), 1u) << "the closing line break takes no room";
    EXPECT_EQ(q.icon.left, 12);
    EXPECT_EQ(q.icon.top, 12);
    EXPECT_EQ(q.icon.right, 44);
    // The text starts 12 right of the icon, and its 13-pixel line stands beside the icon's middle:
    // 12 + (32 - 13) / 2 = 21.
    EXPECT_EQ(q.lines[0].at.x, 56);
    EXPECT_EQ(q.lines[0].at.y, 21);
    EXPECT_EQ(q.lines[0].width, font.LineWidth("終了しますか？"));
    // Buttons 16 below the icon: 12 + 32 + 16 = 60; the box ends 12 below them: 60 + 23 + 12 = 95.
    EXPECT_EQ(q.height, 95);
    // Two buttons, 75 + 6 + 75 = 156 wide with 12 on each side, are wider than icon and text; the
    // caption in the title bar takes a quarter more than in the box's face, and 4 x 32 beside it for
    // the title bar's icon and buttons: 4 x 12 x 5 / 4 + 128 = 188.
    const int textRight = 56 + q.lines[0].width + 12;
    ASSERT_EQ(font.LineWidth("終了確認"), 4 * 12);
    EXPECT_EQ(q.width, std::max({180, textRight, 188}));
    EXPECT_EQ(q.buttons[0].left, (q.width - 156) / 2);
    EXPECT_EQ(q.buttons[0].top, 60);
    EXPECT_EQ(q.buttons[0].right - q.buttons[0].left, 75);
    EXPECT_EQ(q.buttons[0].bottom - q.buttons[0].top, 23);
    EXPECT_EQ(q.buttons[1].left, q.buttons[0].right + 6);

    // Without an icon the text starts at the margin; the lines follow each other 13 apart.
    const MessageBoxContent copy("データが存在しません！\nデフォルトデータを作成しますか？\n", "デフォルトデータ作成の確認", MB_YESNO,
                              false);
    const MessageBoxLayout c = platform::LayOutMessageBox(copy, font);
    ASSERT_EQ(c.lines.size(), 2u);
    EXPECT_EQ(c.lines[0].at.x, 12);
    EXPECT_EQ(c.lines[0].at.y, 12);
    EXPECT_EQ(c.lines[1].at.y, 25);
    EXPECT_EQ(c.icon.right - c.icon.left, 0);
    // The long caption makes this box wider than its text and buttons.
    const int captionRoom = font.LineWidth("デフォルトデータ作成の確認") * 5 / 4 + 128;
    EXPECT_GT(captionRoom, 12 + std::max(c.lines[0].width, c.lines[1].width) + 12);
    EXPECT_EQ(c.width, captionRoom);
    // 12 + 26 + 16 = 54, and 54 + 23 + 12 = 89.
    EXPECT_EQ(c.buttons[0].top, 54);
    EXPECT_EQ(c.height, 89);
}

// A line wider than the widest line breaks after its last space that fits, or between two characters
// where it has no space (Japanese); nothing of the text is lost but the spaces it broke at.
TEST(MessageBoxPictureTest, LongLinesBreakAtSpacesOrBetweenCharacters) {
    platform::font::GlyphFont& font = BoxFont();
    std::string english, japanese;
    for (int i = 0; i < 12; ++i) english += "The stage file could not be read. ";
    for (int i = 0; i < 8; ++i) japanese += "ステージファイルを読み込めませんでした。";
    for (const bool spaced : {true, false}) {
        const std::string& text = spaced ? english : japanese;
        const MessageBoxContent content(text, "caption", MB_OK, false);
        const MessageBoxLayout layout = platform::LayOutMessageBox(content, font);
        ASSERT_GT(layout.lines.size(), 2u);
        std::string joined;
        int widest = 0;
        for (size_t i = 0; i < layout.lines.size(); ++i) {
            const MessageBoxLayout::Line& line = layout.lines[i];
            EXPECT_LE(line.width, MessageBoxLayout::kMaxTextWidth);
            EXPECT_EQ(line.width, font.LineWidth(line.text));
            EXPECT_NE(line.text.front(), ' ');
            EXPECT_NE(line.text.back(), ' ');
            widest = std::max(widest, line.width);
            if (i + 1 < layout.lines.size()) {
                // Full: the next line's first word (after the space) or character would not have fitted.
                const std::string& next = layout.lines[i + 1].text;
                const std::string more = spaced ? " " + next.substr(0, next.find(' ')) : next.substr(0, 2);
                EXPECT_GT(line.width + font.LineWidth(more), MessageBoxLayout::kMaxTextWidth) << line.text;
            }
            joined += line.text + (spaced && i + 1 < layout.lines.size() ? " " : "");
        }
        EXPECT_EQ(joined, spaced ? text.substr(0, text.size() - 1) : text) << "the closing space is trimmed";
        EXPECT_EQ(layout.width, widest + 24);
    }
}

}  // namespace
