#pragma once

#include "settings/Registry.h"

namespace wittlet {

// The quip list window's place and size, in twips like the main window's place. Kept in memory
// while the window moves, and written with the other settings when the window closes and when
// the program ends; a size of 0 means that none was stored yet.
struct QuipListPlace {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool changed = false;

    bool stored() const { return width > 0 && height > 0; }

    void load(const Registry& registry);
    // Writes the four keys when the place changed since the last load or save.
    void save(Registry& registry);
};

}  // namespace wittlet
