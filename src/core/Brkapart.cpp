#include "Brkapart.h"
