// A core file reaching for the single-instance channel, which the core library does not hold.
#include "platform/channel/SingleInstance.h"
