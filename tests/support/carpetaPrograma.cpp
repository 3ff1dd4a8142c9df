#include "carpetaPrograma.h"
