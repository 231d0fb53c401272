/*
 * Installs a fresh Application on a temporary folder as App(), restoring the previous one
 * afterwards.
 */
#include "support/temp_program.h"

TempProgram::TempProgram() : app_(std::make_unique<Application>(dir_.path())) {
    previous_ = SetApp(app_.get());
}

TempProgram::~TempProgram() { SetApp(previous_); }
