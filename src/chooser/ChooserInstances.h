#pragma once

#include <span>

#include "platform/Dialogs.h"

#include "platform/SettingsTable.h"

namespace wittlet {

// One entry of a chooser's type list: what the list shows and the name pattern it stands for.
struct ChooserFileType {
    const char* caption;
    const char* pattern;
};

// What differs between the four windows that share the file chooser.
struct ChooserInstance {
    ChooserId id;
    const char* name;     // the window's name, also its objectName
    const char* caption;  // the window's title
    int left;             // window position on the screen, in twips
    int top;
    Setting pathSetting;  // the folder and the file the chooser starts from
    Setting nameSetting;
    std::span<const ChooserFileType> types;  // in list order
    int typeAtLoad;                          // position in types selected when the chooser loads
};

// The instance of id; every ChooserId has one.
const ChooserInstance& chooserInstance(ChooserId id);
std::span<const ChooserInstance> chooserInstances();

}  // namespace wittlet
