/*
 * A file error that carries only the path it concerns.
 */
#pragma once
#include <QString>

struct Error {
    QString path;
};
