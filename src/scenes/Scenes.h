#pragma once
// Tells the scene manager how each scene of the game is made.
void RegisterScenes();
