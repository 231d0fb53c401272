#pragma once
#include "model/record.h"
#include <QObject>
