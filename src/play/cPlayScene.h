#pragma once
// The play scene (scene 6): the stage being played. It is the world the rules of the objects and the
// commands act on (game/world/cPlayWorld.h: the scroll axes, the side lists, the stage variables...)
// and drives it each frame; it owns the play timers, the pause-menu entries and the results of the
// last stage end. Its eight steps are the fade-in, the ready display, the main frame of play, the
// pause menu, the end of the stage, the continue question, the game-over display and the fade-out
// that hands over to the next scene. The interlude thread and the other scenes reach the live scene
// through lpPlayScene, the rules reach the same scene as their world through lpPlayWorld.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "data/system/MenuItem.h"
#include "game/world/SoundRequest.h"
#include "game/world/cPlayWorld.h"
#include "play/cBlockScan.h"
#include "play/cHitGrid.h"
#include "shell/cScene.h"
#include "support/cList.h"
#include "support/cPoolList.h"
#include "support/cVector.h"

class cBackLayer;
class cBlockCell;
class cBlockPalette;
class cChara;
class cCharaBase;
class cCharaPalette;
class cCondData;
class cEdShot;
class cHero;
class cGameObj;
class cItem;
class cItemPalette;
class cFlowRun;
class cCmdRun;
struct DDSURFACEDATA;

// The steps of the scene's table.
enum {
    PLAY_FADEIN = 0,
    PLAY_READY = 1,
    PLAY_MAIN = 2,
    PLAY_PAUSE = 3,
    PLAY_STAGEEND = 4,
    PLAY_CONTINUE = 5,
    PLAY_GAMEOVER = 6,
    PLAY_FADEOUT = 7,
};

// What the stage-play operations report.
enum { PLAY_GO_ON = 0, PLAY_STAGE_ENDS = 1, PLAY_HERO_DIES = 2 };

constexpr int ACT_SWITCH_COUNT = 60;
constexpr int RESULT_KIND_COUNT = 5;
constexpr int PAUSE_ITEM_COUNT = 7;
// The remaining time shown by a stage without a time limit.
constexpr int NO_TIME_LIMIT = 999;

// Screen positions of the play scene's menus and of the ranking table: {x, y, 0, 0}. The pause and
// continue steps overwrite their x with the centred x of their menu every frame.
struct SCREENPOS {
    int32_t x, y, reserved1, reserved2;
};
extern SCREENPOS posPauseMenu;
extern SCREENPOS posContinueMenu;
extern SCREENPOS posRankingTable;

class cPlayScene : public cScene, public cPlayWorld {
public:
    cPlayScene();
    ~cPlayScene() override;

    int Step() override;
    void Init() override;
    int FadeIn() override;
    int FadeOut() override;
    void SetFrameRate(int fps) override { m_nFps = fps; }
    bool InPlayMainStep() const override { return m_nStep == PLAY_MAIN; }

    int StepReady();
    int StepMain();
    // The main step up to its drawing: input, play time and the movement sub-steps. 1 when the frame
    // is to be drawn, 0 when the step ended it (quit, pause menu, replay end, stage end, defeat).
    int StepMainLogic();
    int StepPauseMenu();
    int StepStageEnd();
    int StepContinue();
    int StepGameOver();

    // A new play of the stage: lives, scores, scroll, counters and replay records back to the start.
    void ResetPlay();
    // Takes one life; 0 when none is left. A direct play always goes on.
    int UseLife();
    // Turns the stage record into a playable stage; `restart` starts the stage again from its
    // pristine copy, `announce` plays its music as a fresh start does.
    void SetupStage(int restart, int announce);
    // One frame of the stage into the back buffer. frozen: nothing advances (outside the main step);
    // liveClock: the time display may sound its warning; showHint: the line that tells how to leave.
    void DrawFrame(int noPauseHide, int frozen, int liveClock, int showHint);
    void DrawHero(int frozen);
    // A defeat reported by a contact or a hit: the hero's (2), or the character's through its own
    // defeat (1 when that ends the stage); 0 for one already dying.
    int DefeatChara(cCharaBase& chara);
    // The defeat and its consequence: the stage ends (1), or the hero dies (2) with its sound.
    int ProcessDefeat(cCharaBase& chara);
    // The hero is defeated in the main step: its death display follows in the next frames.
    int HeroDies();
    // The stage ends: its results are tallied and the end-of-stage step follows.
    void StageEnds();

    // The end of the stage and the next stage.
    // Sound 14, the tally, and the ranking places the results reach at the end of a series (or of a
    // direct play; never in a test play).
    void EndStage();
    // Adds the stage's results to the play state and grants the extra lives its score earned, each
    // with its sound and a 30-frame interlude.
    void TallyStageEnd();
    // Where the play goes when the end-of-stage step leaves: 0 title, 1 world map, 3 challenge list,
    // 5 the replay list (no replay of the play list is left), 6 the next stage or the same one again.
    int DecideNextScene();
    // Moves the replay play list by `step` (manual) or by the playback order option: the next replay
    // whose file exists is loaded by the next set-up; step 0, an empty list or the file dialogs play
    // the same replay again. 0 when no file of the list exists any more.
    int StepReplayList(int manual, int step);
    // The player's name, the results entered into the rankings, the ranking file saved and the
    // ranking display; at most once per stage end, and only for a new record.
    void MakeRankingEntry();
    // A replay has ended (or the pause menu moves along the play list): the next replay from its ready
    // step, or the replay list when none is left.
    void NextReplay(int manual, int step);
    // The stage file of an area of a numbered series: the newest version of the next path the
    // stage-clear command chose, or of "<series>-<area>". false, and out empty, when there is none.
    static bool BuildAreaFileName(std::string& out, int area, int keepOnFail);
    static bool IsLastArea(int area);
    // Block-map collision and ground effects: a character against the block map after each movement
    // step. 0 goes on, 2 the character dies or vanishes.
    // The most solid cell under the feet, nearest the middle of equals.
    int FindFootCell(const cCharaBase& obj) const;
    // The most solid of the four corners of a rectangle of cells (first of equals).
    int FindCornerCell(int left, int top, int right, int bottom, int side) const;
    int CollideX(cCharaBase& obj);
    int CollideLeft(cCharaBase& obj);
    int CollideRight(cCharaBase& obj);
    int CollideXBoth(cCharaBase& obj);
    int CollideY(cCharaBase& obj);
    int CollideTop(cCharaBase& obj);
    int CollideBottom(cCharaBase& obj);
    int CollideYBoth(cCharaBase& obj);
    // Holds the character inside a view that scrolls by itself (or an airborne one inside the view);
    // a walking character pressed out of the bottom of the view dies (2).
    void ClampToScreenX(cCharaBase& obj);
    int ClampToScreenY(cCharaBase& obj);
    // The spring, jump-cut, ice and conveyor blocks under the hero (1 or 2 from an item the spring
    // block hands out).
    int ApplyBlockEffect(cHero& hero);
    // The hero's part of a movement sub-step once its flows have run: ground effects, the ride, the
    // movement and collisions of both axes, the squeeze and crush checks. 0 go on, 1 the stage ends,
    // 2 the hero dies, 3 the sub-step ends here.
    int MoveHeroAfterFlows();
    // A character standing still on the ground follows it down a step.
    void KeepOnGround(cCharaBase& obj);
    // The item of the block under the hero, once a second at most.
    int GiveBlockItem(cHero& hero);

    // Hits between sides, once per movement sub-step after the movement: attacks against characters,
    // characters against characters, attacks against attacks. 1 the stage ends, 2 the hero dies.
    int ProcessHits();
    // The defeats that commands caused (HP taken to 0, characters made to vanish), checked when one
    // asked for it (m_bDeathWatch), before movement and after each turn. 1 when the sub-step is to end. A walk of the characters that runs the check passes the
    // character it holds: taken out of play, that one keeps its node, and *heldGone tells the walk.
    int CheckDefeats(cChara* held = nullptr, bool* heldGone = nullptr);
    // The items the hero touches are taken: 0, or the first non-zero result of a pick-up.
    int CheckItemPickups(cHero& hero);

    // The block map's collision and the interludes, for the rules.
    bool IsCharaBlocked(const cCharaBase& obj) const override;
    void Interlude(int postWake) override;
    void MessageWait(int duration, int frames, int chained) override;

    // Placing and summoning objects.
    // Every copy of a character placed in the stage at its cell (column, row: the stage's own cells),
    // carrying a copy of `item` (null: none). Copies that would lie outside the stage are not made;
    // each one made takes the next id of idCounter.
    void PlaceCharas(cPoolList<cChara>& list, int column, int row, int& idCounter, const cCharaPalette& entry,
                     const cItem* item);
    // An item placed in the stage at its cell, moved by the entry's offset.
    void PlaceItem(cList<cItem>& list, int column, int row, int& idCounter, const cItemPalette& entry);
    void SpawnChara(cPoolList<cChara>& list, int x, int y, int side, int facing, const cEdShot& settings,
                    const cCharaPalette& entry, int& idCounter, cCharaBase* summoner) override;
    void SpawnItem(cList<cItem>& list, int x, int y, const cEdShot& settings, const cItemPalette& entry,
                   int& idCounter) override;
    void PutBlock(int x, int y, const cEdShot& settings, const cBlockPalette& block) override;
    // Opens the form-change window of every hero and character that the block now in map cell (column,
    // row) buries; 1 as soon as one of them is of a kind the settings do not let a put bury.
    int FlagBuriedObjects(const cBlockCell& cell, int column, int row, const cEdShot& settings);

    // Which characters and items take part in this sub-step, and which characters act.
    void UpdateActivity();
    // The play time in hundredths of a second, from the frames played.
    void TickPlayTime();
    // Once a second the remaining time changes by delta; 1 when it has run out.
    int TickTimeLimit(int delta);

    // Block-character contacts of a character after its movement and block-map collision: 2 when it
    // is crushed (or, flying into them, dies at them), else 0.
    int CheckCharaContacts(cCharaBase& chara);
    // Resolves one axis (vertical 1: above and below) of a flying character against the block
    // characters again.
    void ResolveBlockCharaAxis(cCharaBase& chara, int vertical);
    // A rider moves with the block character it rides, whose riding triggers fire. Answers 0.
    int CarryRider(cCharaBase& chara);
    // The ridden block character, or the first block character, lies in the 5-pixel strip under the
    // character's feet.
    bool IsOnRiddenChara(const cCharaBase& chara) const;
    cChara* FindBlockCharaBelow(const cCharaBase& chara) const;
    // All four corners of the character's hit box, now or before the contacts (rcBefore: x, y, right,
    // bottom), lie in block characters.
    bool IsEnclosedByBlockCharas(const cCharaBase& chara, const double rcBefore[4]) const;
    // A block character (other than the one of id `exceptId`) overlaps the character's hit box.
    bool OverlapsBlockChara(const cCharaBase& chara) const;
    bool OverlapsOtherBlockChara(const cCharaBase& chara, int exceptId) const;

    // Drawing of the stage's layers. frozen: nothing advances but the background's own scrolling.
    void ScrollBackLayers();
    // The background layers behind (front 0) or in front of (1) the stage; the number drawn.
    int DrawBackLayers(DDSURFACEDATA* target, int front);
    void DrawBlockLayer(DDSURFACEDATA* target, int layer);
    void DrawStatusBar(DDSURFACEDATA* target);
    // allowSound: the warning of the last seconds may sound (the main step's own frames).
    void DrawTimeLeft(DDSURFACEDATA* target, int allowSound);
    // A character of the stage; 1 when its death display is over and it is to be removed.
    int DrawChara(cChara& chara, int frozen);
    // The pictures, effect animations and messages of a layer (front 0 back, 1 front; messages have
    // one), each removed once it has ended.
    void DrawPictures(DDSURFACEDATA* target, int front, int frozen);
    void DrawEffects(DDSURFACEDATA* target, int front, int frozen);
    void DrawMessages(DDSURFACEDATA* target, int frozen);
    // The running screen effect over the view; one that ends turns the virtual back buffer off.
    void RunScrEffect(int frozen);
    // The screen colour over everything.
    void DrawScreenColor(int frozen);

    // The stage's bitmaps: the background rows of the surface table from the stage's layers, the
    // character, sword and effect bitmaps of the database, the shot sheets and the hero's sight mask.
    static void CheckBackLayerBitmaps(const cVector<cBackLayer>& layers);
    static void LoadCharaImages();
    static void LoadSwordImages();
    static void LoadEffectImages();
    static void BuildShotSheets();
    // The mask of the hero's sight (a view-sized window of it is drawn over the stage) and the
    // stencil that cuts a round hole into it.
    void BuildSightMask(DDSURFACEDATA* mask, DDSURFACEDATA* stencil);
    // The hero's sight mask in its bitmap rows, for a hero whose sight is limited (the mask of a hero
    // who sees the whole view is never drawn): at stage set-up and after every change of its sight.
    void RebuildSightMask() override;
    static void ReleaseMessageSurfaces();

    // The pause key: 1 when the pause menu is to open (the resume point is then stored).
    int CheckPauseKey();
    // The pause key opens the pause menu, which returns to the step it was opened from.
    int OpenPauseMenu();

    int m_nResumeStep = 0;
    int m_nResumeSubStep = 0;
    // The scans of the characters' edges, and the side scans kept for the character that moves.
    cBlockScan m_BlockScan{m_scrX, m_scrY};
    int m_nHeroCount = 0;
    int m_nMoveStepTotal = 0;
    cVector<int> m_vHitCheck;
    int m_nPlayFrames = 0;
    int m_nPlayTime = 0;
    int m_nWordCounter = 0;
    int m_nWordCounter2 = 0;
    uint32_t m_dwRandSeed = 0;
    int m_bKeyLatch = 0;
    cVector<uint8_t> m_vActSwitch;
    int m_bCullChara = 0;
    int m_bCullBlockChara = 0;
    int m_bCullItem = 0;
    int m_bNewRecord = 0;
    cVector<int> m_vRankPos;
    cVector<int> m_vResult;
    std::string m_strEntryName;
    int m_bRankEntered = 0;
    int m_nHudMode = 0;
    cVector<cMenuItem> m_vPauseItem;
    // The frames per second the frame tick counted last.
    int m_nFps = 0;

private:
    // What a movement sub-step of the main step reports.
    enum { STEP_GO_ON = 0, STEP_STAGE_ENDS = 1, STEP_HERO_DIES = 2, STEP_ENDED = 3 };
    // Once a frame before the sub-steps: the view pins of every character.
    void ResetFrameState();
    // One movement sub-step s (1-based) of the frame.
    int RunMoveStep(int s);
    // The start of a sub-step: lifetimes run down (unless `tickLifetimes` is false), and every
    // character and the hero keep their state as the sub-step starts.
    void TickLifetimesAndSavePrevStates(bool tickLifetimes);
    // The acting block characters (blockCharas 1) or the other acting characters, in list order.
    int MoveCharas(int blockCharas);
    // One character's turn in that walk: its flows, movement and collisions. A character that leaves
    // the play is taken out of it and `gone` set; its node is the walk's to erase.
    int MoveChara(cChara& chara, bool blockChara, bool& gone);
    int MoveHero();
    // The first sub-step removes what left its removal area.
    void CullObjects();
    // The shots of sub-step s: steered, moved, and removed when they end, leave their removal area (in
    // the first sub-step) or run into a block.
    void MoveShots(int s);
    // The phases of the hits: attacks against the characters of the other sides (one attack against
    // one side's characters in HitCharas; `vanish` set when the attack is to vanish), characters
    // touching characters of other sides, attacks erasing each other.
    int HitAttacksOnCharas();
    int HitCharas(cShot& shot, int side, bool& vanish);
    // What a hit does, once the attack touches the character.
    int HitChara(cShot& shot, cCharaBase& q, bool acts, const cItemPalette* item, bool& vanish);
    int HitCharasOnCharas();
    int Contact(cCharaBase& u, cCharaBase& w);
    void HitAttacksOnAttacks();
    // The characters of each side near an attack; a grid is out of date unless it was built at the
    // current count of changes, which grows with every sub-step's hits and every hit.
    std::array<cHitGrid, SIDE_COUNT> m_aHitGrid;
    uint32_t m_nHitChanges = 0;
    std::vector<cHitGrid::Node> m_vHitNear;
    // A character leaves the play: unlinked, out of its side list and destroyed.
    void RemoveChara(cChara& chara);
    // The first part of it: unlinked and out of its side list, still in the character list.
    void TakeOutOfPlay(cChara& chara);
    // The player's hero, or null before the stage has one.
    cCharaBase* HeroOrNull();
    // The steps of stage set-up, in the order SetupStage takes them.
    // The flags of the last play and every shot, character and item of the last stage go.
    void ClearStageObjects();
    // The play state is in the stage and has no next stage yet.
    void EnterStage();
    // A restart takes the stage record back to its pristine copy, or to the replay file in replay
    // playback; 0 when the replay file cannot be read (the program is stopping).
    int RestoreStage();
    // The random seed: the recording's in replay playback, else the clock's, with the replay records
    // started afresh when the play is recorded.
    void SeedRandom();
    void ApplyCarriedProperties(int heroIndex);
    void StartStageMusic(int announce);
    void ResetBgmRequestAndIds();
    void SetupScrollAxes();
    // The block map over the axes, with the stage's blocks placed; 0 when it cannot be had (the
    // program is stopping).
    int BuildBlockMap();
    void PlaceHero(int heroIndex);
    void CentreViewOnHero();
    void FillSideLists();
    void SetRemovalAreas();
    void ClearPresentation();
    // Which movement sub-steps of a frame check the hits of shots.
    void BuildHitCheckSchedule();
    void ResetPlayCounters();
    void ResetScoreAndSaveStart();
    void ResetInputAndDisplay();
    void LinkRelations();
    // The stage's computer-operated characters, each with the placed item it carries, and the items
    // no character carries.
    void PlaceStageObjects(int heroIndex);
    // The flows of the hero and the characters that run before the stage starts; a character they
    // make vanish or defeat leaves at once.
    void RunBeforeStartFlows();
    // Loads the stage's bitmaps: every row of the table when the stage starts afresh, only the
    // stage's own rows when one stage follows another. 0 when a bitmap cannot be loaded.
    int LoadStageBitmaps(int afterStage);
    void BuildPauseMenu();
    // A series goes on: the stage file of the next area loaded, the replay records started afresh.
    // false when there is no next area or its file does not load.
    bool LoadNextArea();
    // Set-up of a restart in replay playback reads the replay file again; 0 when it cannot.
    int ReloadReplay();
    // Moves the cursor over a menu of `count` 16-pixel rows at (x, y) and plays the cursor sound.
    void MoveMenuCursor(int count, int x, int y);
    void DrawMenuCursor();
};

// The live play scene. Setting it shows the same scene to the rules as their world (lpPlayWorld), so
// that the two never disagree.
class cPlaySceneRef {
public:
    cPlaySceneRef& operator=(cPlayScene* scene) {
        m_pScene = scene;
        lpPlayWorld = scene;
        return *this;
    }
    operator cPlayScene*() const { return m_pScene; }
    cPlayScene* operator->() const { return m_pScene; }
    cPlayScene& operator*() const { return *m_pScene; }

private:
    cPlayScene* m_pScene = nullptr;
};
extern cPlaySceneRef lpPlayScene;
// The same scene for the window thread, which may look at it while the game thread creates or
// deletes it.
extern std::atomic<cPlayScene*> lpPlaySceneShared;
