#include "features/kit/dialog_ui.h"
#include "features/lists/list.h"
