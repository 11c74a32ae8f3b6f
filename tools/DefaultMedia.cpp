// The media of the default project, drawn and synthesised here: 8-bit bitmaps that all share the
// palette of bmp\plt\Palette.bmp (entry 0 is the transparent colour), PCM sound effects, standard
// MIDI files and one Ogg Vorbis piece.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BmpFixture.h"
#include "DefaultProject.h"
#include "TestSupport.h"
#include "media/graphics/DDBlendTable.h"
#include "media/music/OggEncode.h"
#include "media/music/SmfBytes.h"
#include "media/sound/WaveBytes.h"
#include "platform/files/HostPath.h"
#include "platform/font/GlyphFont.h"
#include "platform/text/Sjis.h"
#include "shell/ColorOption.h"
#include "support/StrFormat.h"

namespace default_project {
namespace {

// ---- the palette ------------------------------------------------------------------------------------

// 0 transparent, 1-15 plain colours, 16-207 twelve hue ramps of sixteen shades (the colour options
// rotate them), 208-239 the interface colours that cycle in groups of four, 240 the window frame,
// 241 the text, 242-255 greys.
enum Colour {
    KEY = 0, BLACK, WHITE, RED, GREEN, BLUE, YELLOW, PINK, DARK, GREY, BROWN, LEAF, ORANGE, SKY, NAVY, SKIN,
    FRAME = 240, TEXT = 241,
};
constexpr int Ramp(int hue, int shade) { return 16 + hue * 16 + shade; }
constexpr int MENU_BACK = Ramp(0, 0);
// The sea around the world map (its fill colour), and the shallow water of its sea chips.
constexpr int DEEP_SEA = Ramp(7, 6);

uint32_t Rgb(int r, int g, int b) { return (r << 16) | (g << 8) | b; }

// The player's colour options, each with its blend table.
constexpr int kColorOptions = 24;
std::string BlendTablePath(int option) { return StrFormat("bmp\\hbt\\hbt%02d.dat", option); }

uint32_t HueColour(int hue, int shade) {
    const double h = hue * 30.0, l = (shade + 1) / 17.0;
    auto channel = [&](double offset) {
        double k = std::fmod(offset + h / 30.0, 12.0);
        double a = 0.8 * std::min(l, 1 - l);
        return static_cast<int>(255 * (l - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}))));
    };
    return Rgb(channel(0), channel(8), channel(4));
}

std::vector<uint32_t> Palette() {
    std::vector<uint32_t> p(256);
    const uint32_t plain[16] = {Rgb(255, 0, 255), Rgb(0, 0, 0),     Rgb(255, 255, 255), Rgb(224, 48, 48),
                                Rgb(48, 192, 64),  Rgb(48, 80, 224), Rgb(248, 224, 64),  Rgb(240, 120, 200),
                                Rgb(64, 64, 72),   Rgb(160, 160, 168), Rgb(136, 88, 40), Rgb(24, 112, 40),
                                Rgb(248, 144, 32), Rgb(112, 176, 248), Rgb(24, 32, 96),  Rgb(248, 200, 160)};
    std::copy(plain, plain + 16, p.begin());
    for (int hue = 0; hue < 12; ++hue)
        for (int shade = 0; shade < 16; ++shade) p[Ramp(hue, shade)] = HueColour(hue, shade);
    // Entry 16 is the colour the program clears the screens without a picture to (the story menu and
    // its save slots, and the one frame between a scene's fade-out and the next one's fade-in): the
    // sea around the world map, whose sub-screen that menu is, darker, so that the frame between two
    // fades passes as a shade of them.
    p[MENU_BACK] = p[Ramp(7, 4)];
    for (int i = 0; i < 32; ++i) p[208 + i] = HueColour(i / 4 * 3 % 12, 6 + i % 4 * 2);
    p[FRAME] = Rgb(200, 208, 248);
    p[TEXT] = Rgb(255, 255, 255);
    for (int i = 242; i < 256; ++i) p[i] = Rgb((i - 242) * 18, (i - 242) * 18, (i - 242) * 18);
    return p;
}

// ---- drawing ----------------------------------------------------------------------------------------

struct Canvas {
    int w, h;
    std::vector<uint32_t> px;
    Canvas(int width, int height, int fill = KEY) : w(width), h(height), px(static_cast<size_t>(width) * height, fill) {}
    void Set(int x, int y, int c) {
        if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y) * w + x] = c;
    }
    void Rect(int x, int y, int rw, int rh, int c) {
        for (int j = 0; j < rh; ++j)
            for (int i = 0; i < rw; ++i) Set(x + i, y + j, c);
    }
    void Frame(int x, int y, int rw, int rh, int c) {
        Rect(x, y, rw, 1, c);
        Rect(x, y + rh - 1, rw, 1, c);
        Rect(x, y, 1, rh, c);
        Rect(x + rw - 1, y, 1, rh, c);
    }
    // A pattern of letters, each pixel `scale` wide: '.' stays, a letter picks from `colours` by
    // its place in "abcdefgh".
    void Pattern(int x, int y, const std::vector<const char*>& rows, const std::vector<int>& colours, int scale = 2,
                 bool mirror = false) {
        for (size_t j = 0; j < rows.size(); ++j) {
            const std::string row = rows[j];
            for (size_t i = 0; i < row.size(); ++i) {
                if (row[i] < 'a' || row[i] >= 'a' + static_cast<int>(colours.size())) continue;
                const int col = static_cast<int>(mirror ? row.size() - 1 - i : i);
                Rect(x + col * scale, y + static_cast<int>(j) * scale, scale, scale, colours[row[i] - 'a']);
            }
        }
    }
};

using Sprite = std::vector<const char*>;

// ---- lettering --------------------------------------------------------------------------------------

// Words are lettered with the program's own glyphs of the fixed-pitch Japanese Gothic that the
// project's texts use, rendered without smoothing, so that the pictures come out the same wherever
// the project is written. Each glyph pixel becomes a square of `scale` pixels; an outline one pixel
// wide rings the letters so that they read on any background.
struct Lettering {
    int height;  // of the font's cell, before scaling
    int scale;
    int fill, outline;
};

std::shared_ptr<platform::font::GlyphFont> LetteringFont(int height) {
    return platform::font::GlyphFont::Create("ＭＳ ゴシック", height, 0);
}

// The width of a line (Shift-JIS) as lettered; 0 without the font.
int LetteredWidth(const Lettering& l, const char* line) {
    const std::shared_ptr<platform::font::GlyphFont> font = LetteringFont(l.height);
    return font ? font->LineWidth(line) * l.scale : 0;
}

// Letters one line with its pen at (x, y), the top of the line. false without the font.
bool Letter(Canvas& c, int x, int y, const Lettering& l, const char* line) {
    const std::shared_ptr<platform::font::GlyphFont> font = LetteringFont(l.height);
    if (!font) return false;
    const std::string_view text(line);
    for (int pass = 0; pass < 2; ++pass) {
        int pen = x;
        platform::ForEachSjisChar(text, [&](size_t i, size_t n) {
            const platform::font::GlyphImage& g = font->Glyph(text.substr(i, n));
            for (int row = 0; row < g.height; ++row) {
                for (int col = 0; col < g.width; ++col) {
                    if (!g.mask[static_cast<size_t>(row) * g.width + col]) continue;
                    const int px = pen + (g.left + col) * l.scale, py = y + (g.top + row) * l.scale;
                    const int w = l.scale > 1 ? l.scale + 1 : 1;
                    if (pass == 0) {
                        c.Rect(px - 1, py - 1, w + 2, l.scale + 2, l.outline);
                    } else {
                        c.Rect(px, py, w, l.scale, l.fill);
                    }
                }
            }
            pen += g.advance * l.scale;
        });
    }
    return true;
}

// Letters a line centred in the box (x, y, w, h).
bool LetterCentred(Canvas& c, int x, int y, int w, int h, const Lettering& l, const char* line) {
    return Letter(c, x + (w - LetteredWidth(l, line)) / 2, y + (h - l.height * l.scale) / 2, l, line);
}

// Set when a picture could not be lettered: the media are then not written.
bool letteringFailed = false;
void LetterOrFail(bool lettered) { letteringFailed |= !lettered; }

// 16 x 16 figures, drawn at twice their size into 32-pixel cells, facing left (play mirrors each cell
// for the right). Letters pick colours in order: a outline, then the figure's own.
const Sprite kHeroStand = {"................", "......aaaaa.....", ".....abbbbba....", "...aabbbbbbba...",
                           "..abbbbbbbbba...", "...aaddddaaa....", "...adaddddda....", "...adddddda.....",
                           "....adddda......", "....abbbbba.....", "...abbbbbbba....", "...adbbbbbda....",
                           "....acccccca....", "....acca.cca....", "....acca.cca....", "...aaaa.aaaa...."};
const Sprite kHeroWalkA = {"................", "......aaaaa.....", ".....abbbbba....", "...aabbbbbbba...",
                           "..abbbbbbbbba...", "...aaddddaaa....", "...adaddddda....", "...adddddda.....",
                           "....adddda......", "....abbbbba.....", "...adbbbbbba....", "....abbbbbda....",
                           "....acccccca....", "...acca..acca...", "..acca....acca..", ".aaaa.....aaaa.."};
const Sprite kHeroWalkB = {"................", "......aaaaa.....", ".....abbbbba....", "...aabbbbbbba...",
                           "..abbbbbbbbba...", "...aaddddaaa....", "...adaddddda....", "...adddddda.....",
                           "....adddda......", "....abbbbba.....", "....abbbbbba....", "....adbbbbda....",
                           "....acccccca....", ".....accccca....", ".....acca.aca...", "....aaaa..aaa..."};
const Sprite kHeroJump = {"......aaaaa.....", ".....abbbbba....", "...aabbbbbbba...", "..abbbbbbbbba...",
                          "...aaddddaaa....", "...adaddddda....", "..aadddddda.aa..", ".ada.adddda.ada.",
                          ".adaabbbbbbaada.", "..aabbbbbbbbaa..", "....abbbbbba....", "....acccccca....",
                          "...accca.accca..", "...acca...acca..", "...aaa.....aaa..", "................"};
// The hero seen from behind, for the world map.
const Sprite kHeroBack = {"................", "......aaaaa.....", ".....abbbbba....", "....abbbbbbba...",
                          "...abbbbbbbbba..", "...aaeeeeeeaa...", "...aeeeeeeeea...", "...aeeeeeeea....",
                          "....adddda......", "....abbbbba.....", "...abbbbbbba....", "...adbbbbbda....",
                          "....acccccca....", "....acca.cca....", "....acca.cca....", "...aaaa.aaaa...."};
const Sprite kSlime = {"................", "................", "................", "................",
                       "................", "................", ".....aaaaaa.....", "...aabbbbbbaa...",
                       "..abccbbbbbbba..", ".abcbbbbbbbbbba.", ".abababbbbbbbba.", ".abababbbbbbbba.",
                       "abbbbbbbbbbbbbba", "abbbbbbbbbbbbbba", ".abbbbbbbbbbbba.", "..aaaaaaaaaaaa.."};
const Sprite kSlimeSquash = {"................", "................", "................", "................",
                             "................", "................", "................", "................",
                             "................", "....aaaaaaaa....", "..aabccbbbbbaa..", ".abcbbbbbbbbbba.",
                             "abababbbbbbbbbba", "abbbbbbbbbbbbbba", "abbbbbbbbbbbbbba", ".aaaaaaaaaaaaaa."};
const Sprite kSlimeHop = {"................", "................", "................", "......aaaa......",
                          "....aabbbbaa....", "...abccbbbbba...", "..abcbbbbbbbba..", "..abababbbbbba..",
                          "..abababbbbbba..", ".abbbbbbbbbbbba.", ".abbbbbbbbbbbba.", "..abbbbbbbbbba..",
                          "...aabbbbbbaa...", ".....aaaaaa.....", "................", "................"};
// The turret's barrel points left; the flash of a shot sits at its mouth.
const Sprite kTurret = {"................", "......aaaa......", ".....abbbba.....", "....abbbccba....",
                        "...abbbbbbcba...", "...abbdaadbba...", "aaaabbbbbbbbaa..", "abbbbbbbbbbbba..",
                        "abbbbbbbbbbbba..", "aaaabbbbbbbbaa..", "...abbbbbbbba...", "...abbbbbbbba...",
                        "..aaaaaaaaaaaa..", "..abbbbbbbbbba..", "..abbbbbbbbbba..", "..aaaaaaaaaaaa.."};
const Sprite kTurretFire = {"................", "......aaaa......", ".....abbbba.....", "....abbbccba....",
                            "...abbbbbbcba...", "...abbdaadbba...", "eaaabbbbbbbbaa..", "eebbbbbbbbbbba..",
                            "eebbbbbbbbbbba..", "eaaabbbbbbbbaa..", "...abbbbbbbba...", "...abbbbbbbba...",
                            "..aaaaaaaaaaaa..", "..abbbbbbbbbba..", "..abbbbbbbbbba..", "..aaaaaaaaaaaa.."};
const Sprite kBox = {"aaaaaaaaaaaaaaaa", "abbbbbbbbbbbbbba", "abccccccccccccba", "abcbbbbbbbbbbcba",
                     "abcbdbbbbbbdbcba", "abcbbbbbbbbbbcba", "abcbbbbbbbbbbcba", "abcbbbbbbbbbbcba",
                     "abcbbbbbbbbbbcba", "abcbbbbbbbbbbcba", "abcbbbbbbbbbbcba", "abcbdbbbbbbdbcba",
                     "abcbbbbbbbbbbcba", "abccccccccccccba", "abbbbbbbbbbbbbba", "aaaaaaaaaaaaaaaa"};
// The boar faces left, its tusk in front; its running frame stretches its legs.
const Sprite kBoar = {"................", "................", "................", "................",
                      "................", "......aaaaaaa...", "....aabbbbbbbaa.", "...abbbbbbbbbbba",
                      ".aabcbbbbbbbbbba", "adbbbbbbbbbbbbba", "abbbbbbbbbbbbba.", ".aaabbbbbbbbba..",
                      "...abbbbbbbbba..", "...aba.aba.aba..", "...aba.aba.aba..", "...aa..aa..aa..."};
const Sprite kBoarRun = {"................", "................", "................", "................",
                         "................", "......aaaaaaa...", "....aabbbbbbbaa.", "...abbbbbbbbbbba",
                         ".aabcbbbbbbbbbba", "adbbbbbbbbbbbbba", "abbbbbbbbbbbbba.", ".aaabbbbbbbbba..",
                         "..abbbbbbbbbbba.", ".aba..aba...aba.", "aba...aba....aba", "aa.....aa.....aa"};
// The bat with its wings up and down.
const Sprite kBatUp = {"................", "a..............a", "aa............aa", "aba..........aba",
                       "abba..aaaa..abba", "abbbaabbbbaabbba", "abbbbbcbbcbbbbba", ".abbbbbbbbbbbba.",
                       "..aabbbbbbbbaa..", "....abbddbba....", ".....abbbba.....", "......aaaa......",
                       "................", "................", "................", "................"};
const Sprite kBatDown = {"................", "................", "................", "................",
                         "......aaaa......", ".....abbbba.....", "....abcbbcba....", "..aabbbbbbbbaa..",
                         ".abbbbbddbbbbba.", "abbbbaabbaabbbba", "abbba.abba.abbba", "abba...aa...abba",
                         "aba..........aba", "aa............aa", "a..............a", "................"};
// The switch on its base, up and pressed down.
const Sprite kSwitchUp = {"................", "................", "................", "................",
                          "................", "................", "......aaaa......", "....aabbbbaa....",
                          "...abcbbbbbba...", "...abbbbbbbba...", "...aabbbbbbaa...", "..aaaaaaaaaaaa..",
                          "..adddddddddda..", "..adddddddddda..", "..adddddddddda..", "..aaaaaaaaaaaa.."};
const Sprite kSwitchDown = {"................", "................", "................", "................",
                            "................", "................", "................", "................",
                            "................", "................", "....aaaaaaaa....", "..aaaaaaaaaaaa..",
                            "..adddddddddda..", "..adddddddddda..", "..adddddddddda..", "..aaaaaaaaaaaa.."};
const Sprite kCrown = {"a..a..a.", "ab.ab.ab", "abbabbab", "abbbbbba", "aaaaaaaa"};
const Sprite kCoin = {"................", ".....aaaaaa.....", "....abbbbbba....", "...abbccccbba...",
                      "..abbcbbbbbbba..", "..abcbbddbbbba..", "..abcbbdbbbbba..", "..abcbbdbbbbba..",
                      "..abcbbdbbbbba..", "..abcbbdbbbbba..", "..abcbbddbbbba..", "..abbbbbbbbbba..",
                      "...abbbbbbbba...", "....abbbbbba....", ".....aaaaaa.....", "................"};
const Sprite kCoinTurned = {"................", ".......aa.......", "......abba......", "......acba......",
                            ".....abcbba.....", ".....abcdba.....", ".....abcdba.....", ".....abcdba.....",
                            ".....abcdba.....", ".....abcdba.....", ".....abcdba.....", ".....abbbba.....",
                            "......abba......", "......abba......", ".......aa.......", "................"};
const Sprite kHeart = {"................", "................", "...aaa....aaa...", "..abbba..abbba..",
                       ".abccbbaabbbbba.", ".abcbbbbbbbbbba.", ".abbbbbbbbbbbba.", ".abbbbbbbbbbbba.",
                       "..abbbbbbbbbba..", "...abbbbbbbba...", "....abbbbbba....", ".....abbbba.....",
                       "......abba......", ".......aa.......", "................", "................"};
const Sprite kHeartSmall = {"................", "................", "................", "....aa....aa....",
                            "...abba..abba...", "..abcbbaabbbba..", "..abbbbbbbbbba..", "..abbbbbbbbbba..",
                            "...abbbbbbbba...", "....abbbbbba....", ".....abbbba.....", "......abba......",
                            ".......aa.......", "................", "................", "................"};
const Sprite kFlag = {"....aa..........", "....adaaaaa.....", "....adbbbbbaaa..", "....adbbcbbbbba.",
                      "....adbbbbbbbba.", "....adbbbbbbaa..", "....adaaaaaa....", "....ad..........",
                      "....ad..........", "....ad..........", "....ad..........", "....ad..........",
                      "....ad..........", "...aada.........", "..adddda........", "..aaaaaa........"};
const Sprite kFlagWave = {"....aa..........", "....adaaa...aa..", "....adbbbaaabba.", "....adbbcbbbbba.",
                          "....adbbbbbbbba.", "....adbbaabbba..", "....adaa..aaa...", "....ad..........",
                          "....ad..........", "....ad..........", "....ad..........", "....ad..........",
                          "....ad..........", "...aada.........", "..adddda........", "..aaaaaa........"};
const Sprite kBullet = {"....aaaa....", "..aabbbbaa..", ".abbccbbbba.", ".abcccbbbba.", "abbccbbbbbba",
                        "abbbbbbbbbba", "abbbbbbbbbba", "abbbbbbbbbba", ".abbbbbbbba.", ".abbbbbbbba.",
                        "..aabbbbaa..", "....aaaa...."};
const Sprite kBulletGlow = {"............", "....aaaa....", "..aabbbbaa..", "..abccbbba..", ".abcccbbbba.",
                            ".abbcbbbbba.", ".abbbbbbbba.", ".abbbbbbbba.", "..abbbbbba..", "..aabbbbaa..",
                            "....aaaa....", "............"};

struct SpriteUse {
    const Sprite* sprite;
    std::vector<int> colours;
};

// The 32 x 32 cell at column `col`, row `row` of a sheet.
void MediaCell(Canvas& c, int col, int row, const SpriteUse& use) {
    c.Pattern(col * 32, row * 32, *use.sprite, use.colours);
}

void Brick(Canvas& c, int x, int y, int main, int mortar) {
    c.Rect(x, y, 32, 32, main);
    for (int row = 0; row < 4; ++row) {
        c.Rect(x, y + row * 8 + 7, 32, 1, mortar);
        for (int k = 0; k < 2; ++k) c.Rect(x + (row % 2) * 8 + k * 16 + 4, y + row * 8, 1, 7, mortar);
    }
}

// Block graphic n is the cell ((n div 15) x 32, (n mod 15) x 32): the blocks of the common palette
// are graphics 1-7 down the first column: ground, brick, thin floor, spikes, question block, stone,
// earth.
void Earth(Canvas& c, int y) {
    c.Rect(0, y, 32, 32, BROWN);
    for (int i = 0; i < 8; ++i) c.Rect(3 + i * 4 + (i % 3), y + 4 + (i * 11) % 24, 3, 2, Ramp(1, 4));
}

void DrawBlocks(Canvas& c) {
    Earth(c, 32);
    c.Rect(0, 32, 32, 8, LEAF);
    for (int i = 0; i < 32; i += 4) c.Rect(i, 40, 2, 2, LEAF);
    Brick(c, 0, 64, Ramp(1, 7), Ramp(1, 3));
    c.Rect(0, 96, 32, 8, Ramp(2, 9));
    c.Rect(0, 104, 32, 2, Ramp(2, 4));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 12; ++j) c.Rect(i * 8 + j / 3, 128 + 31 - j * 2 - 1, 8 - 2 * (j / 3), 2, GREY);
    c.Pattern(0, 160, kBox, {BLACK, ORANGE, YELLOW, BROWN});
    c.Pattern(8, 168, {"..aaaa..", ".a....a.", ".....a..", "....a...", "....a...", "........", "....a...", "........"},
              {WHITE}, 2);
    Brick(c, 0, 192, GREY, DARK);
    Earth(c, 224);
}

// Character graphic n is row n mod 15 of sheet n div 15, its frames along the row; the animation
// sets of the database number the frames: 0 standing, 1 and 2 the steps of walking, 3 in the air (a
// turret's 1 is its shot). Graphics 1-8: hero, slime, turret, moving block, boar, bat, switch, the
// switch pressed. Graphic 0 stays empty: a cell off its sheet shows it.
void DrawCharacters(Canvas& c) {
    const std::vector<int> hero = {BLACK, RED, NAVY, SKIN};
    const std::vector<int> slime = {BLACK, GREEN, WHITE};
    const std::vector<int> turret = {BLACK, Ramp(8, 7), Ramp(8, 11), RED, YELLOW};
    const std::vector<int> box = {BLACK, Ramp(1, 8), Ramp(1, 12), DARK};
    const std::vector<int> boar = {BLACK, BROWN, RED, WHITE};
    const std::vector<int> bat = {BLACK, Ramp(9, 5), YELLOW, WHITE};
    const std::vector<int> button = {BLACK, RED, WHITE, GREY};
    const std::vector<std::vector<SpriteUse>> rows = {
        {{&kHeroStand, hero}, {&kHeroWalkA, hero}, {&kHeroWalkB, hero}, {&kHeroJump, hero}},
        {{&kSlime, slime}, {&kSlimeSquash, slime}, {&kSlime, slime}, {&kSlimeHop, slime}},
        {{&kTurret, turret}, {&kTurretFire, turret}, {&kTurret, turret}, {&kTurret, turret}},
        {{&kBox, box}, {&kBox, box}, {&kBox, box}, {&kBox, box}},
        {{&kBoar, boar}, {&kBoarRun, boar}, {&kBoar, boar}, {&kBoarRun, boar}},
        {{&kBatUp, bat}, {&kBatDown, bat}, {&kBatUp, bat}, {&kBatDown, bat}},
        {{&kSwitchUp, button}},
        {{&kSwitchDown, button}},
    };
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t k = 0; k < rows[r].size(); ++k) MediaCell(c, static_cast<int>(k), static_cast<int>(r) + 1, rows[r][k]);
}

// Item graphic n takes the 64 pixels from ((n div 15) x 64, (n mod 15) x 32): its two frames side by
// side. Graphics 1-3: coin, heart, goal flag (graphic 0 is an item that cannot be taken).
void DrawItems(Canvas& c) {
    const std::vector<int> coin = {BLACK, YELLOW, WHITE, ORANGE};
    const std::vector<int> heart = {BLACK, RED, WHITE};
    const std::vector<int> flag = {BLACK, GREEN, WHITE, GREY};
    MediaCell(c, 0, 1, {&kCoin, coin});
    MediaCell(c, 1, 1, {&kCoinTurned, coin});
    MediaCell(c, 0, 2, {&kHeart, heart});
    MediaCell(c, 1, 2, {&kHeartSmall, heart});
    MediaCell(c, 0, 3, {&kFlag, flag});
    MediaCell(c, 1, 3, {&kFlagWave, flag});
}

// The small icon of item graphic n is the 16 x 16 cell ((n div 15) x 32, (n mod 15) x 16).
void DrawMiniItems(Canvas& c) {
    c.Pattern(0, 16, kCoin, {BLACK, YELLOW, WHITE, ORANGE}, 1);
    c.Pattern(0, 32, kHeart, {BLACK, RED, WHITE}, 1);
    c.Pattern(0, 48, kFlag, {BLACK, GREEN, WHITE, GREY}, 1);
}

// Shot graphic n has its two frames in the 16 x 16 cells ((n div 30) x 32 + frame x 16,
// (n mod 30) x 16): round shots in eight colours, the second frame glowing.
void DrawShots(Canvas& c) {
    const int colours[8][2] = {{YELLOW, WHITE}, {RED, ORANGE}, {BLUE, SKY},     {GREEN, WHITE},
                               {PINK, WHITE},   {ORANGE, YELLOW}, {SKY, WHITE}, {GREY, WHITE}};
    for (int n = 0; n < 8; ++n) {
        const std::vector<int> use = {BLACK, colours[n][0], colours[n][1]};
        c.Pattern(2, n * 16 + 2, kBullet, use, 1);
        c.Pattern(16 + 2, n * 16 + 2, kBulletGlow, use, 1);
    }
}

// A window panel: a frame in the frame colour around a dark translucent-looking body.
void DrawPanel(Canvas& c) {
    c.Rect(0, 0, c.w, c.h, NAVY);
    c.Frame(0, 0, c.w, c.h, FRAME);
    c.Frame(2, 2, c.w - 4, c.h - 4, Ramp(7, 10));
}

// The inside of every window panel: the program frames each panel itself and takes as much of the
// picture as the panel is large, from its top-left corner.
void DrawWindowFill(Canvas& c) { c.Rect(0, 0, c.w, c.h, NAVY); }

// Digits 0-9 in a 3 x 5 pixel font, drawn `scale` times into cells of `cell` pixels.
const char* const kDigits[10][5] = {
    {"aaa", "a.a", "a.a", "a.a", "aaa"}, {".a.", "aa.", ".a.", ".a.", "aaa"}, {"aaa", "..a", "aaa", "a..", "aaa"},
    {"aaa", "..a", ".aa", "..a", "aaa"}, {"a.a", "a.a", "aaa", "..a", "..a"}, {"aaa", "a..", "aaa", "..a", "aaa"},
    {"aaa", "a..", "aaa", "a.a", "aaa"}, {"aaa", "..a", ".a.", ".a.", ".a."}, {"aaa", "a.a", "aaa", "a.a", "aaa"},
    {"aaa", "a.a", "aaa", "..a", "aaa"},
};

void Digits(Canvas& c, int x, int y, int cell, int scale, int colour) {
    for (int d = 0; d < 10; ++d)
        c.Pattern(x + d * cell + 1, y + 1, {kDigits[d], kDigits[d] + 5}, {colour}, scale);
}

void DrawDebugFont(Canvas& c) { Digits(c, 0, 0, 8, 1, WHITE); }

// The interface parts where the program takes them: the 32 x 32 hand cursor at (0, 0), the 16 x 16
// arrow at (64, 0) and highlight at (80, 0), the clear mark at (96, 0); the scroll bar's thumb and
// track at (64, 16) and (80, 16); the status icons of total score, stage score, HP, SP and lives from
// (0, 32); the life icon and the ranking's cursor at (0, 48) and (16, 48); the world-map walker, two
// frames each, facing down at (0, 64), up at (64, 64), right at (0, 96) and left at (64, 96).
void DrawAccessory(Canvas& c) {
    // The cursors stand in the first cell of a menu's row, against the panel's left border: each keeps
    // a few pixels of its cell clear on every side, and more towards the text after it.
    const Sprite arrow = {"a....", "aa...", "aba..", "abba.", "aba..", "aa...", "a...."};
    c.Pattern(9, 5, arrow, {BLACK, YELLOW}, 3);
    c.Pattern(64 + 3, 1, arrow, {BLACK, YELLOW}, 2);
    const Sprite diamond = {"..a..", ".aba.", "abbba", ".aba.", "..a.."};
    c.Pattern(80 + 3, 3, diamond, {BLACK, ORANGE}, 2);
    c.Pattern(96, 0, {"...aaaa...", "..abbbba..", ".abbccbba.", "abbcbbbbba", "abbbbbbbba", "abbbbbbbba", ".abbbbbba.",
                      "..abbbba..", "...abba...", "..aaaaaa.."},
              {BLACK, YELLOW, WHITE}, 3);
    c.Rect(64, 16, 16, 16, FRAME);
    c.Frame(64, 16, 16, 16, WHITE);
    c.Rect(86, 16, 4, 16, DARK);
    const Sprite star = {"...aa...", "..abba..", "aabbbbaa", "abbbbbba", ".abbbba.", ".abbbba.", "abba.aba",
                         "aa....aa"};
    const Sprite drop = {"...aa...", "...ab...", "..abba..", ".abbbba.", "abbcbbba", "abcbbbba", ".abbbba.",
                         "..aaaa.."};
    const Sprite head = {"..aaaa..", ".abbbba.", "abbbbbba", ".adddda.", ".adadda.", ".adddda.", "..aaaa..",
                         "........"};
    c.Pattern(0, 32, star, {BLACK, YELLOW}, 2);
    c.Pattern(16, 32, kCoin, {BLACK, YELLOW, WHITE, ORANGE}, 1);
    c.Pattern(32, 32, kHeart, {BLACK, RED, WHITE}, 1);
    c.Pattern(48, 32, drop, {BLACK, SKY, WHITE}, 2);
    c.Pattern(64, 32, head, {BLACK, RED, WHITE, SKIN}, 2);
    c.Pattern(0, 48, head, {BLACK, RED, WHITE, SKIN}, 2);
    // The ranking's cursor stands a pixel left of its panel, at the table's own left edge.
    c.Pattern(16 + 4, 48 + 1, arrow, {BLACK, WHITE}, 2);
    const std::vector<int> hero = {BLACK, RED, NAVY, SKIN};
    const std::vector<int> back = {BLACK, RED, NAVY, SKIN, BROWN};
    c.Pattern(0, 64, kHeroStand, hero);
    c.Pattern(32, 64, kHeroWalkA, hero);
    c.Pattern(64, 64, kHeroBack, back);
    c.Pattern(96, 64, kHeroBack, back, 2, true);
    c.Pattern(0, 96, kHeroStand, hero, 2, true);
    c.Pattern(32, 96, kHeroWalkA, hero, 2, true);
    c.Pattern(64, 96, kHeroStand, hero);
    c.Pattern(96, 96, kHeroWalkA, hero);
    // The gauge bars, HP from column 0 and SP from column 64, in bands of 16 rows from row 128: the
    // empty gauge, the fill, the fill of a low value, a loss and a gain still shown.
    for (int g = 0; g < 2; ++g) {
        const int x = g * 64;
        c.Rect(x, 128, 50, 16, BLACK);
        c.Frame(x, 128, 50, 16, GREY);
        c.Rect(x, 144, 50, 16, g ? SKY : GREEN);
        c.Rect(x, 160, 50, 16, RED);
        c.Rect(x, 176, 50, 16, ORANGE);
        c.Rect(x, 192, 50, 16, WHITE);
    }
}

void DrawSymbols(Canvas& c) {
    for (int i = 0; i < 26; ++i) c.Rect(i * 16 + 5, 8, 6, 6, TEXT);
}

// Emblem m is the 32 x 32 cell ((m div 15) x 32, (m mod 15) x 32), drawn over a whole character or
// block: a badge in its top right corner, its colour by row and its shape by column.
void DrawMarks(Canvas& c) {
    const int colours[] = {RED, BLUE, GREEN, YELLOW, PINK, ORANGE, SKY, WHITE};
    const Sprite shapes[4] = {
        {"aaaaaaa", "abbbbba", "abbbbba", "abbbbba", "abbbbba", "abbbbba", "aaaaaaa"},
        {"...a...", "..aba..", ".abbba.", "abbbbba", ".abbba.", "..aba..", "...a..."},
        {"..aaa..", ".abbba.", "abbbbba", "abbbbba", "abbbbba", ".abbba.", "..aaa.."},
        {"...a...", "..aba..", "aabbbaa", "abbbbba", ".abbba.", "abaaaba", "a.....a"},
    };
    for (int col = 0; col < c.w / 32; ++col)
        for (int row = 0; row < 15; ++row)
            c.Pattern(col * 32 + 16, row * 32 + 2, shapes[col % 4], {BLACK, colours[(row + col / 4) % 8]}, 2);
}

void DrawSkyScene(Canvas& c, int hills) {
    for (int y = 0; y < c.h; ++y) c.Rect(0, y, c.w, 1, Ramp(7, std::min(15, 8 + y * 8 / c.h)));
    for (int x = 0; x < c.w; ++x) {
        const int top = static_cast<int>(c.h * 0.7 + std::sin(x / 40.0) * c.h * 0.06);
        c.Rect(x, top, 1, c.h - top, hills);
    }
    c.Rect(0, c.h - c.h / 8, c.w, c.h / 8, BROWN);
}

// The title panel above y 160, where the program draws the save slots over the picture (the menu
// starts at y 240): the game's name lettered large, the hero beside it, and under them the keys of
// the menus.
void DrawTitle(Canvas& c) {
    DrawSkyScene(c, LEAF);
    c.Rect(120, 36, 400, 120, NAVY);
    c.Frame(120, 36, 400, 120, FRAME);
    c.Frame(124, 40, 392, 112, YELLOW);
    c.Pattern(144, 52, kHeroStand, {BLACK, RED, NAVY, SKIN}, 4);
    LetterOrFail(LetterCentred(c, 216, 44, 296, 80, {20, 2, YELLOW, BLACK}, "ちいさな冒険"));
    LetterOrFail(LetterCentred(c, 128, 120, 384, 28, {16, 1, WHITE, NAVY}, "Ｚ：決定　Ｘ：もどる　Ｅｓｃ：終了"));
}

void DrawLoading(Canvas& c) {
    c.Rect(0, 0, c.w, c.h, BLACK);
    for (int i = 0; i < 8; ++i) c.Rect(i * 20 + 4, c.h / 2 - 4, 12, 8, Ramp(7, 4 + i));
}

void DrawGameMode(Canvas& c) {
    const int colours[] = {RED, GREEN, BLUE, ORANGE};
    for (int i = 0; i < 4; ++i) {
        c.Rect(i * 64 + 4, 4, 56, 56, colours[i]);
        c.Frame(i * 64 + 4, 4, 56, 56, WHITE);
    }
}

// The words of play in the cells the play scene takes them from (the area, replay, clear and
// game-over words down the left, the ready word beside the first), and two rows of 32 x 32 digits:
// the area number's and the time limit's. The area word stands right in its cell, next to the number
// drawn after it.
void DrawWords(Canvas& c) {
    struct Word {
        int x, y, w;
        const char* text;
        int colour;
        bool right;
    };
    const Word words[] = {{0, 0, 128, "STAGE", YELLOW, true}, {0, 32, 128, "REPLAY", SKY, false},
                          {0, 64, 128, "CLEAR!", YELLOW, false}, {0, 96, 144, "GAME OVER", RED, false},
                          {160, 0, 80, "READY", ORANGE, false}};
    for (const Word& w : words) {
        const Lettering letters{14, 2, w.colour, BLACK};
        const int width = LetteredWidth(letters, w.text);
        const int x = w.right ? w.x + w.w - width - 8 : w.x + (w.w - width) / 2;
        LetterOrFail(Letter(c, x, w.y + 2, letters, w.text));
    }
    Digits(c, 8, 128 + 4, 32, 4, YELLOW);
    Digits(c, 8, 160 + 4, 32, 4, WHITE);
}

// World-map chips, 32 x 32, five to a row in the order of the map's chips: grass, the shallow water
// that rings the island, a mountain, the open sea, which is left transparent so that the map's
// background picture shows through it, and the sixteen pieces of road on grass, each with a band from
// the middle of its cell to every side the road leads to.
void DrawWorldChips(Canvas& c) {
    const auto left = [](int chip) { return chip % 5 * 32; };
    const auto top = [](int chip) { return chip / 5 * 32; };
    const auto grass = [&](int chip) {
        c.Rect(left(chip), top(chip), 32, 32, Ramp(4, 8));
        for (int i = 0; i < 6; ++i) c.Rect(left(chip) + 4 + i * 5, top(chip) + 6 + (i * 7) % 20, 2, 3, Ramp(4, 5));
    };
    grass(0);
    c.Rect(left(1), top(1), 32, 32, Ramp(7, 8));
    for (int i = 0; i < 4; ++i) c.Rect(left(1) + 4 + i * 7, top(1) + 8 + i * 5, 5, 1, Ramp(7, 11));
    c.Rect(left(2), top(2), 32, 32, Ramp(4, 8));
    for (int j = 0; j < 24; ++j) c.Rect(left(2) + 16 - j / 2, top(2) + 4 + j, j + 1, 1, j < 6 ? WHITE : Ramp(1, 6));
    constexpr int kBand = 12, kEdge = (32 - kBand) / 2;
    for (int ways = 0; ways < 16; ++ways) {
        const int chip = kWorldRoadChip + ways, x = left(chip), y = top(chip);
        grass(chip);
        c.Rect(x + kEdge, y + kEdge, kBand, kBand, Ramp(1, 11));
        if (ways & 1) c.Rect(x + kEdge, y, kBand, kEdge, Ramp(1, 11));
        if (ways & 2) c.Rect(x + kEdge + kBand, y + kEdge, kEdge, kBand, Ramp(1, 11));
        if (ways & 4) c.Rect(x + kEdge, y + kEdge + kBand, kBand, kEdge, Ramp(1, 11));
        if (ways & 8) c.Rect(x, y + kEdge, kEdge, kBand, Ramp(1, 11));
    }
}

// World-map events: one row per icon, column 0 before the clear and 1 after.
void DrawWorldEvents(Canvas& c) {
    for (int row = 0; row < 3; ++row) {
        c.Rect(6, row * 32 + 6, 20, 20, RED);
        c.Frame(6, row * 32 + 6, 20, 20, BLACK);
        c.Rect(38, row * 32 + 6, 20, 20, BLUE);
        c.Frame(38, row * 32 + 6, 20, 20, WHITE);
        c.Pattern(12, row * 32 + 10, {kDigits[row + 1], kDigits[row + 1] + 5}, {WHITE}, 2);
    }
}

// The world map's background, the open sea: broad swells running diagonally in the map's fill colour
// and a shade deeper, crossed by little crests scattered over it.
void DrawWorldBack(Canvas& c) {
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) c.Set(x, y, (x + 2 * y) / 96 % 2 ? Ramp(7, 5) : DEEP_SEA);
    uint32_t seed = 7;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(range));
    };
    for (int y = 0; y < c.h; y += 40)
        for (int x = 0; x < c.w; x += 48) {
            const int cx = x + next(36), cy = y + next(32);
            c.Rect(cx, cy, 6, 1, Ramp(7, 10));
            c.Rect(cx + 6, cy + 1, 4, 1, Ramp(7, 9));
        }
}

// The layout the program reads palettes from: eight rows of the transparent colour (its top-left
// pixel gives the transparent colour), then entry n at (n mod 16, 8 + n / 16).
void DrawPaletteGrid(Canvas& c) {
    for (int i = 0; i < 256; ++i) c.Set(i % 16, 8 + i / 16, i);
}

// Every empty pixel of the cell (x, y, w, h) beside a drawn one, left, right, above or below,
// becomes the outline colour.
void Outline(Canvas& c, int x, int y, int w, int h, int outline) {
    const Canvas drawn = c;
    auto filled = [&](int i, int j) {
        return i >= x && j >= y && i < x + w && j < y + h && drawn.px[static_cast<size_t>(j) * c.w + i] != KEY;
    };
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (!filled(i, j) && (filled(i - 1, j) || filled(i + 1, j) || filled(i, j - 1) || filled(i, j + 1)))
                c.Set(i, j, outline);
}

// The sword's two frames facing right, 32 x 32 each, the grip where the hero's hand is (row 22 of
// its cell, which the sword's frames overlap by 10 pixels): raised at 45 degrees, then struck forward.
void DrawSwordRight(Canvas& c) {
    // Raised: the grip from (4, 27) up to the guard at (8, 23), the blade on to the tip at (28, 3).
    for (int i = 0; i < 4; ++i) c.Rect(4 + i, 27 - i, 2, 1, BROWN);
    c.Rect(2, 28, 2, 2, ORANGE);
    for (int k = -3; k <= 3; ++k) c.Rect(8 + k, 23 + k, 2, 1, YELLOW);
    for (int i = 0; i < 19; ++i) {
        c.Set(10 + i, 21 - i, WHITE);
        c.Set(11 + i, 21 - i, GREY);
        if (i < 18) c.Set(10 + i, 20 - i, WHITE);
    }
    Outline(c, 0, 0, 32, 32, BLACK);
    // Forward: the grip along row 22, the guard upright, the blade to a point at the cell's end.
    c.Rect(32 + 1, 21, 2, 3, ORANGE);
    c.Rect(32 + 3, 22, 5, 2, BROWN);
    c.Rect(32 + 8, 17, 2, 11, YELLOW);
    c.Rect(32 + 10, 21, 18, 1, WHITE);
    c.Rect(32 + 10, 22, 18, 2, GREY);
    c.Rect(32 + 28, 21, 1, 2, WHITE);
    c.Set(32 + 29, 22, GREY);
    Outline(c, 32, 0, 32, 32, BLACK);
}

// The sword bitmap of a facing: the frames facing left are those facing right, each mirrored in its
// cell.
void DrawSword(Canvas& c, bool left) {
    DrawSwordRight(c);
    if (!left) return;
    const Canvas right = c;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) c.Set(x, y, right.px[static_cast<size_t>(y) * c.w + (x / 32 * 32 + 31 - x % 32)]);
}

// The boss's own bitmap: cell k at (k x 32, 0), the frames numbered as on the character sheets.
void DrawBoss(Canvas& c) {
    const std::vector<int> boss = {BLACK, PINK, WHITE};
    const Sprite* frames[4] = {&kSlime, &kSlimeSquash, &kSlime, &kSlimeHop};
    const int crownRow[4] = {4, 6, 4, 1};
    for (int k = 0; k < 4; ++k) {
        MediaCell(c, k, 0, {frames[k], boss});
        c.Pattern(k * 32 + 10, crownRow[k] * 2, kCrown, {BLACK, YELLOW}, 2);
    }
}

void DrawExplosion(Canvas& c) {
    for (int n = 0; n < 4; ++n)
        for (int r = 0; r < 4 + n * 3; ++r)
            for (int a = 0; a < 32; ++a)
                c.Set(n * 32 + 16 + static_cast<int>(r * std::cos(a * M_PI / 16)),
                      16 + static_cast<int>(r * std::sin(a * M_PI / 16)), r < 4 ? YELLOW : ORANGE);
}

// The meadow's sign: a board with the stage's name and the way to go.
void DrawSign(Canvas& c) {
    c.Rect(0, 0, c.w, c.h, BROWN);
    c.Frame(0, 0, c.w, c.h, BLACK);
    c.Rect(8, 8, c.w - 16, c.h - 16, SKIN);
    const Lettering ink{16, 1, Ramp(1, 3), SKIN};
    LetterOrFail(LetterCentred(c, 8, 12, c.w - 16, 32, ink, "はじまりの草原"));
    LetterOrFail(LetterCentred(c, 8, 48, c.w - 16, 32, ink, "ゴールはみぎ→"));
}

struct Picture {
    const char* path;
    int width, height;
    std::function<void(Canvas&)> draw;
};

std::vector<Picture> Pictures() {
    std::vector<Picture> list = {
        {"bmp\\plt\\Palette.bmp", 16, 24, DrawPaletteGrid},
        {"bmp\\Debug.bmp", 128, 8, DrawDebugFont},
        {"bmp\\Block.bmp", 320, 480, DrawBlocks},
        {"bmp\\Character1.bmp", 256, 480, DrawCharacters},
        {"bmp\\Shot.bmp", 128, 480, DrawShots},
        {"bmp\\Item.bmp", 320, 480, DrawItems},
        {"bmp\\Item_Mini.bmp", 160, 240, DrawMiniItems},
        {"bmp\\Mark.bmp", 256, 480, DrawMarks},
        {"bmp\\Loading.bmp", 160, 32, DrawLoading},
        {"bmp\\Window.bmp", 640, 480, DrawWindowFill},
        {"bmp\\StatusWindow.bmp", 640, 32, DrawPanel},
        {"bmp\\Title.bmp", 640, 480, DrawTitle},
        {"bmp\\GameMode.bmp", 256, 64, DrawGameMode},
        {"bmp\\Accessory.bmp", 256, 208, DrawAccessory},
        {"bmp\\Symbol.bmp", 416, 16, DrawSymbols},
        {"bmp\\Word.bmp", 320, 192, DrawWords},
        {"bmp\\WorldMapChip.bmp", 160, 32 * ((kWorldChipCount + 4) / 5), DrawWorldChips},
        {"bmp\\WorldEvent.bmp", 64, 96, DrawWorldEvents},
        {"bmp\\WorldBack.bmp", kWorldBackWidth, kWorldBackHeight, DrawWorldBack},
        {"bmp\\sword\\SwordL.bmp", 64, 32, [](Canvas& c) { DrawSword(c, true); }},
        {"bmp\\sword\\SwordR.bmp", 64, 32, [](Canvas& c) { DrawSword(c, false); }},
        {"bmp\\chara_sp\\Boss.bmp", 128, 32, DrawBoss},
        {"bmp\\effect\\Explosion.bmp", 128, 32, DrawExplosion},
        {"bmp\\picture\\Sign.bmp", 160, 96, DrawSign},
    };
    // The seven optional character sheets repeat the first, recoloured by a hue of their own.
    for (int k = 2; k <= 8; ++k)
        list.push_back({nullptr, 256, 480, [k](Canvas& c) {
                            DrawCharacters(c);
                            for (uint32_t& p : c.px)
                                if (p == RED) p = Ramp(k + 2, 8);
                        }});
    return list;
}

std::string SheetPath(const Picture& p, size_t index) {
    if (p.path) return p.path;
    return "bmp\\Character" + std::to_string(index - 22) + ".bmp";
}

// ---- sound effects ----------------------------------------------------------------------------------

enum Wave { SQUARE, NOISE, SINE };
struct Effect {
    const char* path;
    Wave wave;
    double from, to;  // pitch in hertz at the start and the end
    double seconds;
};
const Effect kEffects[] = {
    {"wave\\Jump.wav", SQUARE, 300, 900, 0.18},  {"wave\\Shot.wav", SQUARE, 1200, 300, 0.12},
    {"wave\\Hit.wav", NOISE, 0, 0, 0.2},         {"wave\\PickUp.wav", SINE, 900, 1800, 0.15},
    {"wave\\Clear.wav", SINE, 500, 1000, 0.6},   {"wave\\Cursor.wav", SQUARE, 1000, 1000, 0.04},
    {"wave\\Decide.wav", SINE, 700, 1400, 0.12}, {"wave\\Cancel.wav", SQUARE, 500, 250, 0.12},
};
constexpr uint32_t kRate = 22050;

std::vector<uint8_t> Synthesise(const Effect& e) {
    const int count = static_cast<int>(e.seconds * kRate);
    std::vector<uint8_t> samples;
    uint32_t noise = 1;
    double phase = 0;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / count;
        phase += (e.from + (e.to - e.from) * t) / kRate;
        double v = 0;
        if (e.wave == SQUARE) v = std::fmod(phase, 1.0) < 0.5 ? 1 : -1;
        if (e.wave == SINE) v = std::sin(2 * M_PI * phase);
        if (e.wave == NOISE) v = ((noise = noise * 1103515245 + 12345) >> 16 & 0xFF) / 127.5 - 1;
        const auto s = static_cast<int16_t>(v * (1 - t) * 9000);
        wave_bytes::Put16(samples, static_cast<uint16_t>(s));
    }
    std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
    for (const auto& chunk : {wave_bytes::Chunk("fmt ", wave_bytes::Format(1, kRate, 16)),
                              wave_bytes::Chunk("data", samples)})
        body.insert(body.end(), chunk.begin(), chunk.end());
    return wave_bytes::Chunk("RIFF", body);
}

// ---- music ------------------------------------------------------------------------------------------

struct Tune {
    const char* path;
    int program;  // General MIDI instrument
    int tempo;    // beats per minute
    const char* notes;  // scale steps from middle C: digits 1-7, '+' an octave up, '-' down, '.' a rest
};
const Tune kTunes[] = {
    {"bgm\\Title.mid", 0, 100, "1 3 5 +1 5 3 4 6 +1 6 5 . 1 3 5 +1 +2 +1 7 6 5 . . ."},
    {"bgm\\WorldMap.mid", 73, 110, "5 5 6 5 3 . 4 4 5 4 2 . 3 3 4 3 1 . 2 3 1 ."},
    {"bgm\\Challenge.mid", 81, 140, "1 1 5 5 6 6 5 . 4 4 3 3 2 2 1 ."},
    {"bgm\\Free.mid", 24, 100, "3 5 +1 5 3 5 +1 5 4 6 +1 6 5 . . ."},
    {"bgm\\Replay.mid", 11, 90, "1 5 3 5 1 5 3 5 -7 5 2 5 1 . . ."},
    {"bgm\\Option.mid", 4, 80, "1 3 5 3 2 4 6 4 1 . . ."},
    {"bgm\\Stage1.mid", 80, 150, "1 1 3 5 5 3 1 . 2 2 4 6 6 4 2 . 3 5 +1 5 4 6 +2 6 5 . 5 . 1 . . ."},
    {"bgm\\Stage2.mid", 33, 120, "-6 . -6 1 -7 . -5 . -6 . -6 1 2 . 1 . -6 . 3 . 2 1 -7 . -6 . . ."},
    {"bgm\\Stage3.mid", 19, 100, "1 . 3 . 5 . +1 . 7 . 5 . 3 . 2 . 1 . . ."},
};

std::vector<uint8_t> Midi(const Tune& tune) {
    using smf_bytes::Bytes;
    static const int kScale[7] = {0, 2, 4, 5, 7, 9, 11};
    const uint32_t tempo = 60000000 / tune.tempo;
    Bytes events = {0x00, 0xFF, 0x51, 0x03, static_cast<uint8_t>(tempo >> 16), static_cast<uint8_t>(tempo >> 8),
                    static_cast<uint8_t>(tempo), 0x00, 0xC0, static_cast<uint8_t>(tune.program)};
    int rest = 0;
    int octave = 0;
    for (const char* p = tune.notes; *p; ++p) {
        if (*p == '+') octave = 12;
        if (*p == '-') octave = -12;
        if (*p == '.') ++rest;
        if (*p < '1' || *p > '7') continue;
        const auto note = static_cast<uint8_t>(60 + octave + kScale[*p - '1']);
        // Each rest before the note delays it by an eighth (240 ticks).
        const uint32_t wait = rest * 240u;
        smf_bytes::Bytes delta;
        if (wait >= 128) delta = {static_cast<uint8_t>(0x80 | (wait >> 7)), static_cast<uint8_t>(wait & 0x7F)};
        else delta = {static_cast<uint8_t>(wait)};
        events.insert(events.end(), delta.begin(), delta.end());
        // Every note lasts an eighth: 240 ticks, 0x81 0x70 as a variable-length delta.
        for (uint8_t b : {uint8_t(0x90), note, uint8_t(100), uint8_t(0x81), uint8_t(0x70), uint8_t(0x80), note,
                          uint8_t(0)})
            events.push_back(b);
        rest = 0;
        octave = 0;
    }
    return smf_bytes::File(0, 480, {smf_bytes::Ended(events, {0x83, 0x60})});
}

const char* const kOggPath = "bgm\\Boss.ogg";

bool (*keepFile)(const std::string& storedPath) = nullptr;

// The blend table of one colour option, which 8-bit DirectDraw mode reads whole: entry a * 256 + b is
// the palette entry whose colour in that option's palette lies nearest to the even mix of a and b. The
// mix is only ever one of the entries that keep their colour: not the transparent entry 0, not the
// blinking groups 208-239, not entry 255 that the display sets.
std::vector<uint8_t> BlendTable(const std::vector<uint32_t>& projectPalette, int option) {
    PALETTEENTRY pal[256];
    for (int i = 0; i < 256; ++i)
        pal[i] = PALETTEENTRY{static_cast<BYTE>(projectPalette[i] >> 16), static_cast<BYTE>(projectPalette[i] >> 8),
                              static_cast<BYTE>(projectPalette[i])};
    ColorOptionPalette(option, pal);
    std::vector<int> steady;
    for (int i = 1; i < 255; ++i)
        if (i < 208 || i > 239) steady.push_back(i);
    std::vector<uint8_t> table(kBlendTableSize);
    for (int a = 0; a < 256; ++a) {
        for (int b = a; b < 256; ++b) {
            const int r = pal[a].peRed + pal[b].peRed, g = pal[a].peGreen + pal[b].peGreen,
                      bl = pal[a].peBlue + pal[b].peBlue;
            int best = steady[0], bestDistance = INT32_MAX;
            for (int i : steady) {
                const int dr = 2 * pal[i].peRed - r, dg = 2 * pal[i].peGreen - g, db = 2 * pal[i].peBlue - bl;
                const int distance = dr * dr + dg * dg + db * db;
                if (distance < bestDistance) best = i, bestDistance = distance;
            }
            table[a * 256 + b] = table[b * 256 + a] = static_cast<uint8_t>(best);
        }
    }
    return table;
}

void Put(const std::string& storedPath, const std::vector<uint8_t>& bytes) {
    if (keepFile && keepFile(storedPath)) return;
    std::string host = storedPath;
    std::replace(host.begin(), host.end(), '\\', '/');
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    testing_support::WriteBytes(host, bytes);
}

}  // namespace

void SetMediaKeepFilter(bool (*keep)(const std::string& storedPath)) { keepFile = keep; }

bool WriteMediaFiles() {
    const std::vector<uint32_t> palette = Palette();
    const std::vector<Picture> pictures = Pictures();
    std::vector<Canvas> canvases;
    letteringFailed = false;
    for (const Picture& p : pictures) {
        canvases.emplace_back(p.width, p.height);
        p.draw(canvases.back());
    }
    // Without the glyphs the words would be missing: nothing is written.
    if (letteringFailed) return false;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Picture& p = pictures[i];
        Put(SheetPath(p, i), testing_support::MakeBmp({p.width, p.height, 8, canvases[i].px, palette}));
    }
    for (int option = 0; option < kColorOptions; ++option) Put(BlendTablePath(option), BlendTable(palette, option));
    for (const Effect& e : kEffects) Put(e.path, Synthesise(e));
    for (const Tune& t : kTunes) Put(t.path, Midi(t));
    // A low drone for the boss, long enough to hear it loop.
    Put(kOggPath, ogg_encode::Sine(4.0, 22050, 110.0, 0.3f));
    return true;
}

std::vector<std::string> MediaFiles() {
    std::vector<std::string> files;
    const std::vector<Picture> pictures = Pictures();
    for (size_t i = 0; i < pictures.size(); ++i) files.push_back(SheetPath(pictures[i], i));
    for (int option = 0; option < kColorOptions; ++option) files.push_back(BlendTablePath(option));
    for (const Effect& e : kEffects) files.push_back(e.path);
    for (const Tune& t : kTunes) files.push_back(t.path);
    files.push_back(kOggPath);
    return files;
}

}  // namespace default_project
