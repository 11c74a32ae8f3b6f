/*
 * Shows texts and small icons over the play view. Setup copies the parameters, fills in variables
 * and, for a text, draws it once into a surface of its own, so that Draw normally only copies that
 * surface. On each frame Draw counts the time down, refreshes the text if asked, finds the
 * position with ScreenPos, lets Anchor hold it against scrolling and paints. The surfaces live in
 * two shared lists that run in step, one for the surfaces and one for their descriptions. A
 * message that ends gives its surface back before Draw answers 1.
 */
#include "game/presentation/cMessage.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "data/BitmapTable.h"
#include "data/event/CmdParams.h"
#include "data/player/cPlayState.h"
#include "game/objects/ChipGraphics.h"
#include "game/objects/cCharaBase.h"
#include "game/presentation/ViewAnchor.h"
#include "game/world/cPlayWorld.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/DDSurface.h"
#include "media/graphics/SurfaceTable.h"
#include "media/text/FontSetup.h"
#include "platform/text/Sjis.h"
#include "shell/ProgramObjects.h"
#include "support/Log.h"
#include "support/MathConst.h"
#include "support/SystemInfo.h"

namespace {

constexpr int TEXT_FONT = 1;
constexpr int ICON_SIZE = 16;
// Frames of the window's opening animation: the panel grows by a tenth per frame.
constexpr double OPEN_FRAMES = 10;
// The accessory bitmap's cell of the extra-life icon.
constexpr int LIFE_ICON_X = 0, LIFE_ICON_Y = 48;
// Frames an icon lives; it rises a pixel every 4 of them.
constexpr int ICON_FRAMES = 30;
constexpr int COMMON_VAR_MAX = 1000;
constexpr int STAGE_VAR_MAX = 999;
constexpr int INSIDE_TEST_RIGHT = 638, INSIDE_TEST_BOTTOM = 478;
constexpr int VIEW_RIGHT = 640, VIEW_BOTTOM = 480, STATUS_BAR_BOTTOM = 19;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The variable an escape names, or null: common variables 1-1000, stage variables 1-999. A number too
// long for any variable names none, however many digits it has.
const int32_t* EscapeVariable(bool common, bool stage, const std::string& digits) {
    // An escape needs at least one letter and one digit to name a variable.
    if ((!common && !stage) || digits.empty()) return nullptr;
    int64_t n = 0;
    for (char c : digits) {
        n = n * 10 + (c - '0');
        // Stopping here also keeps the sum from overflowing on a long run of digits.
        if (n > COMMON_VAR_MAX) return nullptr;
    }
    if (common) {
        if (n < 1 || n > COMMON_VAR_MAX) return nullptr;
        return &recPlayState.m_vCommonVar.At(n);
    }
    // Stage variables belong to the play scene, so without one they name nothing.
    if (n < 1 || n > STAGE_VAR_MAX || !lpPlayWorld) return nullptr;
    return &lpPlayWorld->m_vStageVar.At(n);
}

// The value in at least `width` places: leading zeros, turned into blanks (all but the last digit)
// without zero fill; then the sign.
std::string FormatEscape(int32_t value, int width, bool plus, bool zeroFill) {
    // Widened before the sign is changed, because the lowest 32-bit value has no positive
    // counterpart in 32 bits.
    const int64_t magnitude = value < 0 ? -int64_t{value} : int64_t{value};
    std::string digits = std::to_string(magnitude);
    if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    if (!zeroFill) {
        // The sign is not part of the width and stands before the blanks: -7 in three places
        // becomes a minus, two blanks and 7. A value of 0 keeps its last zero.
        for (size_t i = 0; i + 1 < digits.size() && digits[i] == '0'; ++i) digits[i] = ' ';
    }
    if (value < 0) return "-" + digits;
    if (plus) return "+" + digits;
    return digits;
}

// The rectangle of the scroll axes' stage: view position and border cells.
struct ViewPos {
    double sx, sy;
    int cx, cy;
};

ViewPos CurrentView() {
    const cPlayWorld& scene = *lpPlayWorld;
    return {scene.m_scrX.m_dPos, scene.m_scrY.m_dPos, scene.m_scrX.m_nCellOffset, scene.m_scrY.m_nCellOffset};
}

}  // namespace

// An escape is a # followed by digits and C or S in any order, then optionally an underscore with
// a width digit, P and Z, and a closing full stop. With common variable 12 at 340, #C12_5Z.
// becomes 00340.
void ExpandMessageVars(std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '#') {
            // Moves by whole characters, so the scan does not stop on the second byte of a
            // two-byte one.
            i += platform::SjisCharLength(text, i);
            continue;
        }
        bool common = false, stage = false, format = false, plus = false, zeroFill = false;
        int width = 0;
        std::string digits;
        size_t end = i + 1;  // one past the escape's last character
        for (; end < text.size(); ++end) {
            const char c = text[end];
            if (!format) {
                if (IsDigit(c)) digits += c;
                else if (c == 'C' || c == 'c') common = true;
                else if (c == 'S' || c == 's') stage = true;
                else if (c == '_') format = true;
                else break;
            } else {
                // The width is a single digit; a later one replaces it.
                if (IsDigit(c)) width = c - '0';
                else if (c == 'P' || c == 'p') plus = true;
                else if (c == 'Z' || c == 'z') zeroFill = true;
                else break;
            }
        }
        // The full stop is swallowed as the end mark, which lets a digit or letter follow the
        // value directly. Any other character ends the escape too but stays in the text.
        if (end < text.size() && text[end] == '.') ++end;
        // Both letters given: the common variables.
        const int32_t* variable = EscapeVariable(common, stage && !common, digits);
        // An escape that names no variable stays in the text as written.
        if (!variable) {
            i = end;
            continue;
        }
        const std::string value = FormatEscape(*variable, width, plus, zeroFill);
        text.replace(i, end - i, value);
        // Goes on behind the inserted value, whose length may differ from the escape's.
        i += value.size();
    }
}

void MeasureTextSize(const std::string& text, int& width, int& height) {
    Font& font = fontMain[TEXT_FONT];
    if (font.m_bCache && font.m_nCellW)
        font.MeasureText(text, width, height);
    else
        font.MeasureTextExtent(text, width, height);
    // One pixel of margin on each side; Render draws the text at (1, 1) to match.
    width += 2;
    height += 2;
}

cMessage::cMessage(const MESSAGEPARAM& param) { Setup(param, 0); }

// With keepSurface the text is drawn into the surface the message already has, and nothing is
// drawn if it has none. Icons need no surface, as they are copied from shared bitmaps.
void cMessage::Setup(const MESSAGEPARAM& p, int keepSurface) {
    m_nKind = p.nKind;
    // The source keeps its escapes so that Refresh can expand them again with newer values.
    m_strText = m_strSource = p.strText;
    m_nCell1 = p.nCell1;
    m_nCell2 = p.nCell2;
    m_nCell3 = p.nCell3;
    m_nPlace = p.nPlace;
    m_nUnit = p.nUnit;
    m_nX = p.nX;
    m_nY = p.nY;
    m_nShiftX = p.nShiftX;
    m_nShiftY = p.nShiftY;
    m_bKeepInside = p.bKeepInside;
    m_bScreenFixed = p.bScreenFixed;
    m_nDuration = p.nDuration;
    m_nTimeLeft = p.nTimeLeft;
    m_bStopsGame = p.bStopsGame;
    m_nCharaId = p.nCharaId;
    m_bExpand = p.bExpand;
    m_bRefresh = p.bRefresh;
    m_nRefreshInterval = p.nRefreshInterval;
    m_bWindow = p.bWindow;
    m_bHasId = p.bHasId;
    m_nMsgId = p.nMsgId;
    // Cleared so that a message set up again is anchored where it next appears and opens from the
    // start.
    m_bPosStored = 0;
    m_dOpen = 0;
    if (m_bExpand) ExpandMessageVars(m_strText);
    if (m_nKind == MSG_KIND_TEXT) {
        MeasureTextSize(m_strText, m_nWidth, m_nHeight);
    } else {
        m_nWidth = m_nHeight = ICON_SIZE;
    }
    // Only a message that waits for a key opens with the growing panel.
    m_bOpening = m_nDuration == MSG_UNTIL_KEY && !p.bNoOpening ? 1 : 0;
    if (m_nKind != MSG_KIND_TEXT) return;
    if (!keepSurface) CreateSurface(-1);
    Render(m_lpSD);
}

// A negative position, or one past the end, appends; any other inserts there. The same index is
// then used in both lists, which must stay equally long and in the same order.
void cMessage::CreateSurface(int position) {
    const int systemMemory = lpDDCon && IsVideoMemoryLow() ? 1 : 0;
    BOOL made;
    size_t at;
    if (position < 0 || static_cast<size_t>(position) >= listMessageSD.size()) {
        made = DDAddSurfaceList(listMessageSD, listMessageDesc, m_nWidth, m_nHeight, 1, systemMemory,
                                DTMEMORYTYPE_VIDEO_RT, 0);
        at = listMessageSD.size() - 1;
    } else {
        made = DDInsertSurfaceList(listMessageSD, listMessageDesc, static_cast<UINT>(position), m_nWidth, m_nHeight, 1,
                                   systemMemory, DTMEMORYTYPE_VIDEO_RT, 0);
        at = static_cast<size_t>(position);
    }
    m_lpSD = &*std::next(listMessageSD.begin(), static_cast<std::ptrdiff_t>(at));
    m_pSurfData = &*std::next(listMessageDesc.begin(), static_cast<std::ptrdiff_t>(at));
    if (!made) FatalStop(hMainWnd, "メッセージの画面を作成できないため終了します。");
}

void cMessage::Render(DDSURFACEDATA* surface) {
    if (!surface) return;
    // An 8-bit DirectDraw surface starts out in the transparent colour and is drawn over as it is.
    if (!(lpDDCon && nBpp == 8)) DDClearSurface(surface, 0);
    Font& font = fontMain[TEXT_FONT];
    if (m_bWindow)
        font.TextWindow(surface, 1, 1, 0, 0, m_strText, 0);
    else
        font.TextOut(surface, 1, 1, m_strText);
}

// Both pointers are cleared, so a second call does nothing and DrawText has no surface left to
// copy.
void cMessage::RemoveSurface() {
    if (m_lpSD) DDRemoveSurfaceList(listMessageSD, listMessageDesc, m_lpSD);
    m_lpSD = nullptr;
    m_pSurfData = nullptr;
}

void cMessage::Refresh() {
    std::string text = m_strSource;
    ExpandMessageVars(text);
    // Most of the work is saved here: an unchanged text keeps its surface and its size.
    if (text == m_strText) return;
    m_strText = text;
    const int w = m_nWidth, h = m_nHeight;
    MeasureTextSize(m_strText, m_nWidth, m_nHeight);
    if (m_nWidth != w || m_nHeight != h) {
        // The place in the list is found before the old surface is removed, so the replacement
        // goes into the same spot and the order of the others is kept.
        int position = 0;
        for (const DDSURFACEDATA& sd : listMessageSD) {
            if (&sd == m_lpSD) break;
            ++position;
        }
        RemoveSurface();
        CreateSurface(position);
    }
    Render(m_lpSD);
}

// False means only that the character the message hangs on is gone. An unknown place or unit
// answers true with (0, 0).
bool cMessage::ScreenPos(int& x, int& y) const {
    const ViewPos v = CurrentView();
    // Positions from a damaged command may be far out: sums are made wide and wrap to 32 bits as the
    // processor's arithmetic would.
    const int64_t X = m_nX, Y = m_nY, dx = m_nShiftX, dy = m_nShiftY, w = m_nWidth, h = m_nHeight;
    const int64_t hw = w >> 1, hh = h >> 1;
    int64_t px = 0, py = 0;
    x = y = 0;
    switch (m_nPlace) {
    case PLACE_CENTRE:
        // 320 and 240 are the middle of the 640 x 480 view: a message 100 wide starts at 270.
        px = dx - hw + 320;
        py = dy - hh + 240;
        break;
    case PLACE_SELF_ABOVE: case PLACE_SELF_BELOW: case PLACE_SELF_CENTRE:
    case PLACE_HERO_ABOVE: case PLACE_HERO_BELOW: case PLACE_HERO_CENTRE: {
        const cCharaBase* chara = FindObjectById(m_nCharaId);
        if (!chara) return false;
        const int64_t left = TruncInt(chara->m_dX - TruncInt(v.sx));
        const int64_t top = TruncInt(chara->m_dY - TruncInt(v.sy));
        px = left + (chara->m_nDrawW >> 1) + dx - hw - chara->m_nDrawOffX;
        // The places must be numbered above, below, centre, first for the character itself and
        // then for the hero; the remainder then gives the row for both.
        const int row = (m_nPlace - PLACE_SELF_ABOVE) % 3;
        if (row == 0) py = top - chara->m_nDrawOffY - h + dy;
        else if (row == 1) py = top + chara->m_nDrawH - chara->m_nDrawOffY + 1 + dy;
        else py = top + (chara->m_nDrawH >> 1) - hh - chara->m_nDrawOffY + dy;
        break;
    }
    case PLACE_VIEW_CORNER:
    case PLACE_VIEW_CENTRE:
    case PLACE_STAGE_CORNER:
    case PLACE_STAGE_CENTRE: {
        if (m_nUnit != UNIT_BLOCKS && m_nUnit != UNIT_PIXELS) return true;
        const bool blocks = m_nUnit == UNIT_BLOCKS;
        if (m_nPlace == PLACE_VIEW_CORNER) {
            px = dx + (blocks ? 32 * X : X);
            py = dy + (blocks ? 32 * Y : Y);
        } else if (m_nPlace == PLACE_VIEW_CENTRE) {
            // In blocks the centre of the cell is meant, hence the 16: block 3 with a message 40
            // wide gives 96 - 20 + 16 = 92.
            px = blocks ? 32 * X + dx - hw + 16 : dx + X - hw;
            py = blocks ? 32 * Y + dy - hh + 16 : dy + Y - hh;
        } else {
            const int64_t cx = hw - (blocks ? 16 : 0), cy = hh - (blocks ? 16 : 0);
            const bool centre = m_nPlace == PLACE_STAGE_CENTRE;
            // Stage cells are counted without the border, so its cells are added before the scroll
            // is taken off.
            const double ox = blocks ? 32.0 * static_cast<double>(X + v.cx) + dx : dx + 32.0 * v.cx + X;
            const double oy = blocks ? 32.0 * static_cast<double>(Y + v.cy) + dy : 32.0 * v.cy + Y + dy;
            px = TruncInt(ox - v.sx - (centre ? cx : 0));
            py = TruncInt(oy - v.sy - (centre ? cy : 0));
        }
        break;
    }
    default:
        return true;
    }
    x = static_cast<int32_t>(static_cast<uint32_t>(px));
    y = static_cast<int32_t>(static_cast<uint32_t>(py));
    return true;
}

void cMessage::Anchor(int& x, int& y) {
    // The remaining places, on a character or in the stage, move with the scroll by themselves.
    const bool byView = m_nPlace == PLACE_CENTRE || m_nPlace == PLACE_VIEW_CORNER || m_nPlace == PLACE_VIEW_CENTRE;
    AnchorOnView(x, y, byView, m_bScreenFixed, m_bPosStored, m_nStoredX, m_nStoredY);
}

void KeepMessageInside(int& x, int& y, int w, int h) {
    if (x < 0) x = 0;
    else if (x + w > INSIDE_TEST_RIGHT) x = VIEW_RIGHT - w;
    // Rows 0 to 19 belong to the status bar, so the highest message starts at row 20.
    if (y <= STATUS_BAR_BOTTOM) y = STATUS_BAR_BOTTOM + 1;
    else if (y + h > INSIDE_TEST_BOTTOM) y = VIEW_BOTTOM - h;
}

int cMessage::DrawText(DDSURFACEDATA* target, int x, int y) {
    // A surface marked for reload has to be drawn again before it is copied, and the mark is
    // cleared so this happens once.
    if (m_lpSD && m_lpSD->bReload) {
        Render(m_lpSD);
        m_lpSD->bReload = 0;
    }
    if (m_strText.empty()) return 0;
    if (m_bOpening) {
        m_dOpen += 1;
        // On the fifth frame s is 0.5: a panel 200 wide is drawn 100 wide from x + 50, so it grows
        // out of its centre. The text stays hidden until the tenth frame.
        const double s = m_dOpen * 0.1;
        if (m_dOpen < OPEN_FRAMES) {
            const int hw = m_nWidth >> 1, hh = m_nHeight >> 1;
            if (m_bWindow)
                fontMain[TEXT_FONT].DrawWindow(target, TruncInt(x + hw - s * hw), TruncInt(y + hh - s * hh),
                                               TruncInt(s * m_nWidth), TruncInt(s * m_nHeight));
            return 0;
        }
    }
    if (m_lpSD) DDBlt(target, x, y, m_nWidth, m_nHeight, m_lpSD, 0, 0, BLT_KEYED);
    return 0;
}

int cMessage::Draw(DDSURFACEDATA* target, int frozen) {
    if (m_nDuration == MSG_FOR_TIME) {
        // A message that stops the game must count on while the game is frozen, or its own stop
        // would keep it from ever ending.
        if (!frozen || m_bStopsGame) --m_nTimeLeft;
        // A time of 30 is drawn 30 times, with 29 down to 0 left; the next call ends the message.
        if (m_nTimeLeft < 0) {
            if (m_nKind == MSG_KIND_TEXT) RemoveSurface();
            return 1;
        }
    }
    if (m_nKind == MSG_KIND_TEXT && m_bExpand && m_bRefresh && m_nRefreshInterval > 0 && lpPlayWorld &&
        lpPlayWorld->m_nFrame % m_nRefreshInterval == 0)
        Refresh();
    int x = 0, y = 0;
    if (!ScreenPos(x, y)) {
        if (m_nKind == MSG_KIND_TEXT) {
            // A text whose character is gone ends with it, whatever time it has left.
            RemoveSurface();
            return 1;
        }
        x = y = 0;
    } else {
        // Anchored before it is pushed inside, so the stored position is the wanted one and not
        // the one corrected for this frame's view.
        Anchor(x, y);
        if (m_bKeepInside) KeepMessageInside(x, y, m_nWidth, m_nHeight);
    }
    switch (m_nKind) {
    case MSG_KIND_TEXT:
        return DrawText(target, x, y);
    case MSG_KIND_CHIP_ICON:
        // With 18 frames left the icon has risen by 12 >> 2 = 3 pixels.
        DrawChipIcon(target, x, y - ((ICON_FRAMES - m_nTimeLeft) >> 2), m_nCell1, m_nCell2, m_nCell3);
        break;
    case MSG_KIND_ACCESSORY_ICON:
        DDBlt(target, x, y - ((ICON_FRAMES - m_nTimeLeft) >> 2), ICON_SIZE, ICON_SIZE, &sdBitmap[BMP_ACCESSORY],
              LIFE_ICON_X, LIFE_ICON_Y, BLT_KEYED);
        break;
    default:
        break;
    }
    return 0;
}
