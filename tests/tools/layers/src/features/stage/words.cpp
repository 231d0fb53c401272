#include "engine/session.h"
#include "platform/messages.h"
#include <QMessageBox>
