#include "baseDatos.h"
