#pragma once
#include <QImage>
#include "files/error.h"
