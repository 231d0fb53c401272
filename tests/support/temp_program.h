// A throw-away program folder with its own Application installed as App().
#pragma once

#include <QTemporaryDir>

#include <memory>

#include "model/application.h"

class TempProgram {
public:
    TempProgram();
    ~TempProgram();
    Application& app() { return *app_; }
    QString folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    std::unique_ptr<Application> app_;
    Application* previous_ = nullptr;
};
