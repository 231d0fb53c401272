#pragma once
#include "files/error.h"
