#pragma once

#include <vector>

#include "signature/SignatureList.h"

namespace wittlet {

class Application;

// Every file the program keeps or reads itself, wherever it lies: the quip collection and its
// rewrite, the settings, the trace, the record kept between runs, the lock, the executable, its
// modules and its documents. None of them may ever be written as a signature.
std::vector<OwnFile> ownFiles(const Application& app);

}  // namespace wittlet
