#pragma once
#include "features/stage/dialog_ui.h"
