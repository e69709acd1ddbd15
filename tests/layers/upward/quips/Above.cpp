// A subsystem reaching up into the application object, which owns it.
#include "application/Application.h"
