#include "appversion.h"
