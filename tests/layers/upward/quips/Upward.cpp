// A subsystem reaching up into the composition root.
#include "app/HeadlessRun.h"
