#include "chooser/Chooser.h"
