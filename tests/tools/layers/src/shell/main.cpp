#include "features/stage/dialog_ui.h"
#include "features/lists/list.h"
