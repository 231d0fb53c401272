// The message boxes of the program: ShowMessage requests shown as QMessageBox.
// The flag decoding is a pure function so its table can be checked without a
// window.
#pragma once

#include <QString>
#include <vector>

#include "platform/message_layout.h"
#include "platform/messages.h"

class QMessageBox;
class QWidget;

// Horizontal dialog units to pixels: a dialog unit is a quarter of the
// average character width of the box's font.
int DialogUnitsToPixels(int dialogUnits, int averageCharWidth);

// Builds the box for a request without showing it (tests inspect it). The
// caller owns the box.
QMessageBox* CreateMessageBox(const MessageRequest& request);

// Runs the box modally and returns the button id pressed.
int ExecMessageBox(QMessageBox* box);

// Shows a modeless request (a notice) and returns at once; the box closes
// itself when its button is pressed.
void ShowNoticeBox(const MessageRequest& request);

// Shows a request as a modal box; callable from worker threads, which wait
// for the user-interface thread to answer.
int PresentMessageBox(const MessageRequest& request);

// Makes every ShowMessage of the process a QMessageBox.
void InstallMessageBoxPresenter();
