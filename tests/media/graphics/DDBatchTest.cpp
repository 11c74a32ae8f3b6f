/*
 * Checks how queued blits turn into draw calls. Between DDBeginBatch and DDEndBatch a DDBlt
 * normally just adds an entry to lpBatch->vecSprite; closing the batch sorts the entries by nKey
 * if that was asked for, cuts them into runs of equal state and draws a run from one vertex
 * buffer. The tests read the queue while the batch is open and the device's recorded draws after
 * it is closed. RecordDraws(true) also empties the record, so a test can count afresh. Bitmap text
 * belongs here because its cells go out through a batch too.
 */
#include "GraphicsFixture.h"
#include "media/graphics/DDBatch.h"
#include "media/graphics/DDBlt.h"
#include "media/graphics/DDBmpText.h"
#include "media/graphics/DDFill.h"
#include "media/graphics/DDSurface.h"
#include "support/DisplayHooks.h"

namespace {

// Direct3D 32 bits with three opaque 8 x 8 render-target pictures of distinct colours.
class BatchTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        ASSERT_TRUE(Open(1, 32, 1));
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(DDCreateSurface(&pictures[i], 8, 8, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
            DDClearSurfaceColor(&pictures[i], kColors[i]);
        }
        // Recording starts last, so that nothing done to create and clear the pictures can appear
        // among the draws a test counts.
        lpDevice->RecordDraws(true);
    }

    // Call this while a batch is open: it reads through lpBatch, which is null once the last batch
    // has ended.
    std::vector<int> QueuedKeys() const {
        std::vector<int> keys;
        for (const DDSPRITEDATA& s : lpBatch->vecSprite) keys.push_back(s.nKey);
        return keys;
    }
    // The picture each draw call took its texture from (0 = A, 1 = B, 2 = C).
    std::vector<int> DrawnPictures() const {
        // A draw with some other texture adds nothing, so the result can be shorter than Draws().
        std::vector<int> out;
        for (const d3d::DrawRecord& d : lpDevice->Draws())
            for (int i = 0; i < 3; ++i)
                if (d.texture == pictures[i].lpDT->lpTexture.get()) out.push_back(i);
        return out;
    }
    // How many consecutive draw calls came from one vertex buffer: the runs.
    std::vector<int> Runs() const {
        std::vector<int> runs;
        const d3d::VertexBuffer* last = nullptr;
        for (const d3d::DrawRecord& d : lpDevice->Draws()) {
            // The empty check opens the first run even when its stream is null, the value that
            // last starts with. Neighbouring runs sharing one buffer would count as a single run.
            if (runs.empty() || d.stream != last) runs.push_back(0);
            ++runs.back();
            last = d.stream;
        }
        return runs;
    }
    void Blt(int picture, int x, int sx = 0) { DDBlt(&BackBuffer, x, 0, 8, 8, &pictures[picture], sx, 0, BLT_KEYED); }

    static constexpr uint32_t kColors[3] = {0xFFAA0000, 0xFF00BB00, 0xFF0000CC};
    DDSURFACEDATA pictures[3];
};

// Both A blits carry key 0, the queue place of the first one, and B carries 1, so sorting gives A,
// A, B. Pixel 7 lies inside all three blits and therefore shows which was drawn last.
TEST_F(BatchTest, SortingDrawsBlitsOfOneTextureTogether) {
    DDBeginBatch(1);
    Blt(0, 0);
    Blt(1, 4);
    Blt(0, 6);
    EXPECT_EQ(QueuedKeys(), (std::vector<int>{0, 1, 0}));
    EXPECT_TRUE(lpDevice->Draws().empty());
    DDEndBatch();
    EXPECT_EQ(DrawnPictures(), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(Runs(), (std::vector<int>{2, 1}));
    EXPECT_EQ(TexelOf(BackBuffer, 7, 0) & 0xFFFFFF, 0x00BB00u) << "B was drawn last, over the second A";
    EXPECT_EQ(lpBatch, nullptr);
}

// A key is the queue place of the source's first blit plus 100000 times its group number, counted
// from 1. In the second half C is group 1 and A is group 2: A gets 200000, C gets 100001 and the
// ungrouped B gets 2, which sorts to B, C, A.
TEST_F(BatchTest, GroupsComeAfterTheUngroupedBlitsInRegistrationOrder) {
    DDBeginBatch(1);
    DDSetBatchGroup(&pictures[1]);
    DDSetBatchGroup(&pictures[1]);  // registered once
    Blt(0, 0);
    Blt(1, 4);
    Blt(0, 6);
    EXPECT_EQ(QueuedKeys(), (std::vector<int>{0, 100001, 0}));
    DDEndBatch();
    EXPECT_EQ(DrawnPictures(), (std::vector<int>{0, 0, 1}));

    lpDevice->RecordDraws(true);
    DDBeginBatch(1);
    DDSetBatchGroup(&pictures[2]);
    DDSetBatchGroup(&pictures[0]);
    Blt(0, 0);
    Blt(2, 0);
    Blt(1, 0);
    EXPECT_EQ(QueuedKeys(), (std::vector<int>{200000, 100001, 2}));
    DDEndBatch();
    EXPECT_EQ(DrawnPictures(), (std::vector<int>{1, 2, 0}));
}

TEST_F(BatchTest, PositionGroupsMatchOneSourcePosition) {
    DDBeginBatch(1);
    DDSetBatchGroupPos(&pictures[0], 0, 0);
    DDSetBatchGroupPos(&pictures[0], 4, 0);
    DDSetBatchGroup(&pictures[0]);  // the source has a group already
    ASSERT_EQ(lpBatch->vecGroup.size(), 2u);
    Blt(0, 0, 0);
    Blt(0, 0, 4);
    Blt(0, 0, 2);  // a position without a group
    Blt(0, 0, 0);  // joins the first blit
    // Source x 0 and x 4 match groups 1 and 2, while x 2 matches neither and falls back to its
    // queue place. The fourth blit takes the key of the first, yet its bByPos is 0, so the flag
    // does not mark every blit that sorts with a position group.
    EXPECT_EQ(QueuedKeys(), (std::vector<int>{100000, 200001, 2, 100000}));
    std::vector<int> byPos;
    for (const DDSPRITEDATA& s : lpBatch->vecSprite) byPos.push_back(s.bByPos);
    EXPECT_EQ(byPos, (std::vector<int>{1, 1, 0, 0}));
    DDEndBatch();
}

// Without sorting, a blit's key is its own queue place: the second A gets 2 instead of sharing 0,
// and A, B, A takes three runs instead of two.
TEST_F(BatchTest, UnsortedBatchKeepsTheSubmissionOrder) {
    DDBeginBatch(0);
    DDSetBatchGroup(&pictures[0]);  // only sorting batches take groups
    Blt(0, 0);
    Blt(1, 4);
    Blt(0, 6);
    EXPECT_EQ(QueuedKeys(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(lpBatch->vecGroup.empty());
    DDEndBatch();
    EXPECT_EQ(DrawnPictures(), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(Runs(), (std::vector<int>{1, 1, 1}));
}

// The first two blits share their state and form the run of 2; colour, flags and target then
// change in turn. DDResetColor runs before anything is drawn, so the 0x80FFFFFF on the third draw
// must have been stored with the queued blit.
TEST_F(BatchTest, RunsSplitOnEveryDrawingState) {
    DDBeginBatch(0);
    Blt(0, 0);
    Blt(0, 8);
    DDSetColor(0x80FFFFFF);
    Blt(0, 16);
    DDResetColor();
    DDBlt(&BackBuffer, 24, 0, 8, 8, &pictures[0], 0, 0, BLT_OPAQUE);  // other flags
    DDBlt(&WorkSD, 0, 0, 8, 8, &pictures[0], 0, 0, BLT_KEYED);       // other target
    DDEndBatch();
    EXPECT_EQ(Runs(), (std::vector<int>{2, 1, 1, 1}));
    EXPECT_EQ(lpDevice->Draws()[2].vertices[0].diffuse, 0x80FFFFFFu) << "the colour in force when it was queued";
}

TEST_F(BatchTest, SuspendedBatchDrawsAtOnceAndNestedBatchesTakeTheirOwnBlits) {
    DDBeginBatch(1);
    DDSuspendBatch();
    Blt(0, 0);
    EXPECT_EQ(lpDevice->Draws().size(), 1u);
    DDResumeBatch();
    Blt(1, 0);
    DDBeginBatch(1);
    Blt(2, 0);
    EXPECT_EQ(lstBatch.size(), 2u);
    DDEndBatch();
    // Ending the inner batch draws C alone. B was queued earlier but waits for the outer batch, so
    // a nested blit overtakes it.
    EXPECT_EQ(DrawnPictures(), (std::vector<int>{0, 2}));
    DDEndBatch();
    EXPECT_EQ(DrawnPictures(), (std::vector<int>{0, 2, 1}));
}

TEST_F(BatchTest, AHundredAndFirstBatchIsIgnored) {
    // The refused call leaves the 100th batch current, so the blit and the first DDEndBatch both
    // go to that one. The loop at the end closes the other 99.
    for (int i = 0; i < 101; ++i) DDBeginBatch(0);
    EXPECT_EQ(lstBatch.size(), 100u);
    Blt(0, 0);
    DDEndBatch();
    EXPECT_EQ(lstBatch.size(), 99u);
    EXPECT_EQ(lpDevice->Draws().size(), 1u) << "the 100th batch was drawn and closed";
    while (lpBatch) DDEndBatch();
}

TEST_F(BatchTest, ARunWithoutVertexBufferIsSkipped) {
    DDBeginBatch(0);
    Blt(0, 0);
    Blt(1, 8);
    // Set only after queueing, so that the single failure hits the buffer DDEndBatch creates for
    // the first run. A is lost, B's run is still drawn.
    d3d::Driver().failVertexBuffers = 1;
    DDEndBatch();
    EXPECT_EQ(DrawnPictures(), (std::vector<int>{1}));
    EXPECT_TRUE(Has(ReportLines(), "CreateVertexBuffer Err"));
}

// Takes the plain fixture because BatchTest opens Direct3D. The begin call leaves lpBatch null,
// the blit reaches the back buffer at once, and the unmatched end call is harmless.
TEST_F(GraphicsTest, DirectDrawHasNoBatches) {
    ASSERT_TRUE(Open(0, 32, 0));
    DDBeginBatch(1);
    EXPECT_EQ(lpBatch, nullptr);
    DDSURFACEDATA src;
    ASSERT_TRUE(DDCreateSurface(&src, 8, 8, 0, 1, 0, 0, 0));
    DDClearSurfaceColor(&src, 0x123456);
    DDBlt(&BackBuffer, 0, 0, 8, 8, &src, 0, 0, BLT_OPAQUE);
    EXPECT_EQ(PixelOf(BackBuffer, 7, 7), 0x123456u);
    DDEndBatch();
}

// The vertical texture coordinate of the top edge of each drawn cell, in cells of 8 on a 128 sheet,
// with the top-left corner of where it was drawn.
struct Cell {
    int row, column, x, y;
    bool operator==(const Cell&) const = default;
};

std::vector<Cell> DrawnCells() {
    std::vector<Cell> cells;
    for (const d3d::DrawRecord& d : lpDevice->Draws()) {
        const D3DTLVERTEX& v = d.vertices.at(0);
        // A sheet of 128 holds 16 cells of 8, so a v of 0.25 is row 4. Vertices lie half a pixel
        // up and left of the target position; adding 0.5 turns 9.5 back into 10.
        cells.push_back(Cell{static_cast<int>(v.v * 16), static_cast<int>(v.u * 16), static_cast<int>(v.x + 0.5f),
                             static_cast<int>(v.y + 0.5f)});
    }
    return cells;
}

TEST_F(BatchTest, BitmapTextTakesCellsByByteAndKatakanaFromTheFreeRows) {
    DDSURFACEDATA sheet;
    ASSERT_TRUE(DDCreateSurface(&sheet, 128, 128, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
    lpDevice->RecordDraws(true);
    // The literal is split because a hex escape swallows all hex digits that follow, here the A.
    // 'A' is 0x41, hence row 4, column 1. Byte 0xB1 goes to cell 17 (row 1, column 1) and 0xC0 to
    // cell 128 (row 8, column 0), not to rows 11 and 12. The newline returns to x 10, one cell
    // lower.
    DDBmpTextOut(&BackBuffer, 10, 20, 8, 8, &sheet, "\xB1" "\xC0" "A\nB");
    EXPECT_EQ(DrawnCells(), (std::vector<Cell>{{1, 1, 10, 20}, {8, 0, 18, 20}, {4, 1, 26, 20}, {4, 2, 10, 28}}));
    EXPECT_EQ(Runs(), (std::vector<int>{4})) << "one batch, one run";

    lpDevice->RecordDraws(true);
    DDBmpTextOut(&BackBuffer, 0, 0, 8, 8, &sheet, std::string(81, '0'));
    ASSERT_EQ(DrawnCells().size(), 81u);
    // 640 / 8 gives 80 cells a line, so index 79 stands at 632 and index 80 opens the next line.
    // '0' is 0x30: row 3, column 0.
    EXPECT_EQ(DrawnCells()[79], (Cell{3, 0, 632, 0}));
    EXPECT_EQ(DrawnCells()[80], (Cell{3, 0, 0, 8})) << "at the screen width the text goes on below";

    lpDevice->RecordDraws(true);
    DDBmpPrintf(&BackBuffer, 0, 0, 1, 1, &sheet, "%s", std::string(300, '0').c_str());
    EXPECT_EQ(lpDevice->Draws().size(), 255u) << "the text is cut to its buffer";

    lpDevice->RecordDraws(true);
    CurrentDisplayHooks()->BmpTextOut(0, 16, 8, 16, &sheet, "FP");
    EXPECT_EQ(lpDevice->Draws().size(), 2u) << "the frame-rate overlay draws";
    EXPECT_EQ(lpDevice->Draws()[0].target, BackBuffer.lpDT->lpSurface.get());
}

}  // namespace
