#include "clienteHttp.h"
