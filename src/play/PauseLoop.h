#pragma once
// The interlude: the game stops without leaving the frame it is in. The game thread starts the
// interlude thread thPause on PauseLoop and waits for it; the loop keeps the picture alive (frame
// pacing, input, the frozen stage, present) until the play scene's wait (m_Wait) is over.
class cPlayScene;

// The thread procedure; its argument is the play scene. 0 when the scene is already quitting, else 1.
int PauseLoop(void* scene);
// Runs PauseLoop on thPause and waits for it to end. With postWake the thread is sent WM_APP until
// the post is accepted, as a message wait does before it waits.
void RunInterlude(cPlayScene& scene, int postWake);
// The wait of a message that stops the game, then the interlude: until the confirm key (duration 0,
// with the message sound unless the message follows another at once) or for `frames` frames
// (duration 2). A message shown until the stage ends (duration 1) cannot be waited out inside the
// frame, so it waits for the confirm key as duration 0 does.
void RunMessageWait(cPlayScene& scene, int duration, int frames, int chained);
