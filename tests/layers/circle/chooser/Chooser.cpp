// chooser -> signature -> fields -> chooser: a ring of three.
#include "signature/Sig.h"
