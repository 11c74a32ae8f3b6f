#pragma once
// The options, opened from the title: colour set, gamepad scan, music, sound-effect volume, ranking
// registration and name, and the replay options. The player's option record is changed in place:
// colour and volume take effect as they change, the music switch when the scene is left, the rest
// where it is read. Leaving writes the record to user_data\Option.dat. Which items show and what
// they are called comes from the system data.
#include <cstdint>
#include <string>

#include "scenes/cMenuScene.h"

class cOptionScene : public cMenuScene {
public:
    enum { STEP_FADEIN, STEP_ITEMS, STEP_FADEOUT };
    // The items by id, the position in the system data's option menu.
    enum {
        ITEM_COLOR,
        ITEM_JOYSCAN,
        ITEM_BGM,
        ITEM_SE,
        ITEM_RANKING_ENTRY,
        ITEM_PLAYER_NAME,
        ITEM_REPLAY_AUTOSAVE,
        ITEM_REPLAY_ORDER,
        ITEM_REPLAY_MSGWAIT,
        ITEM_BACK,
        ITEM_COUNT
    };
    // The sub-states of the item step.
    enum { SUB_START, SUB_CHOOSE, SUB_EDIT };

    cOptionScene();
    void Init() override;
    int FadeIn() override;
    // The fade to black; once black, the music switch takes effect and the record is saved.
    int FadeOut() override;
    int StepItems();

    // The x at which item `id` shows its value: past its caption, never left of x = 224.
    static int ValueX(int id);
    // What item `id` shows for its current value; empty for the items without one.
    static std::string ValueText(int id);
    // Puts item `id`'s value into effect where it acts at once (colour set, sound-effect volume).
    static void Apply(int id);
    // Starts or lets go of the music player as the music switch says; when it changes, the next
    // scene's music request goes through.
    static void UpdateTitleBgm();

    cVector<int> m_vShownId;             // the ids of the shown items, in menu order
    int m_nEditItem = 0;                 // the item whose value is being chosen
    int m_nStartValue = 0;               // its value when the choice began
    int32_t* m_pEditValue = nullptr;     // the option field being chosen
    int m_nMin = 0;
    int m_nMax = 0;

private:
    void DrawPage() override;
    // The page and the blinking colours, without a cursor.
    void DrawScreen();
    int StepChoose();
    int StepEdit();
    // Steps the value being chosen by `delta`, round from one end of its range to the other.
    void StepValue(int delta);
};
