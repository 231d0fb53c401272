/*
 * Declares ShowMessage, which takes a message text and returns an answer code.
 */
#pragma once
int ShowMessage(const char* text);
