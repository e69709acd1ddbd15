// The channel reaching up into a subsystem.
#include "quips/QuipFile.h"
