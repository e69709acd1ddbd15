// The application object reaching up into the commands that run on it.
#include "commands/CommandRequests.h"
