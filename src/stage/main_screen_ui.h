// The main screen behind the stage window.
#pragma once

class MainScreen;

MainScreen& StageMainScreen();
// Reloads the background and logo named by the main screen settings (after
// they changed) and repaints.
void ReloadMainScreenPictures();
