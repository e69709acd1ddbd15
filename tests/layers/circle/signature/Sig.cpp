#include "fields/Fields.h"
