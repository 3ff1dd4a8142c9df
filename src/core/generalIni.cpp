#include "generalIni.h"
