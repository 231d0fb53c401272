// The main screen behind the stage window.
#pragma once

class MainScreen;

MainScreen& StageMainScreen();
