#pragma once

#include <QString>
#include <array>
#include <cstdint>

#include "trouble/TraceLevel.h"
#include "window/CommandTable.h"

namespace wittlet {

class Trace;

// The seventeen level items of the Troubleshooting menu. Each shows its routine's detail level
// as the leading digit of its caption; a click steps the level down through the item's cycle and
// writes the item's new text into the trace, so the trace records where the detail changed.
class TroubleMenu {
public:
    // The four-step cycle is 0 -> 3 -> 2 -> 1 -> 0, the five-step one 0 -> 4 -> 3 -> 2 -> 1 -> 0.
    enum class Cycle { FourStep, FiveStep };

    // The item's place in its submenu and its caption before the first click are the command
    // table's.
    struct Item {
        Command control;
        const char* captionText;  // after a click: the new digit, a space and this
        TraceLevel level;
        Cycle cycle;
        const char* logText;  // after a click the trace gets the new digit, a space and this
    };

    static constexpr int kItemCount = kTraceLevelCount;
    static const std::array<Item, kItemCount>& items();
    // The item's index in items(), or -1 for a command that is not a level item.
    static int indexOf(Command control);

    // commands: the table whose captions the items start with.
    TroubleMenu(Trace& trace, const CommandTable& commands);

    // The item's caption as it stands now.
    QString caption(int index) const;
    // A click on the item: the next level of its cycle, the new caption and the trace line.
    // A level outside the cycle (which nothing sets) leaves everything as it is; returns
    // whether the click changed the level.
    bool click(int index);

    // The level a click moves to from `level`, or -1 when `level` is not on the cycle.
    static int nextLevel(Cycle cycle, int level);

private:
    Trace& m_trace;
    std::array<QString, kItemCount> m_captions;
};

}  // namespace wittlet
