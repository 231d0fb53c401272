/*
 * ShowMessage ignores its text and always answers 0.
 */
#include "platform/messages.h"

int ShowMessage(const char*) { return 0; }
