#include "servidorFalso.h"
