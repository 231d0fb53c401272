#pragma once
#include "features/kit/dialog_ui.h"
