#include "gzip.h"
