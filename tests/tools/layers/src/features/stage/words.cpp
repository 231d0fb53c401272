#include "engine/session.h"
#include "features/kit/dialog_ui.h"
#include "platform/messages.h"
#include <QMessageBox>
