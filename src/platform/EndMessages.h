#pragma once

#include <QString>

namespace wittlet {

// What the program had to say at an end the system asked for, when no box may wait for the
// user: kept in the data directory (last-end.txt) until the next start's window shows it.
class EndMessages {
public:
    // Adds text to what the next start shows. False when it cannot be kept.
    static bool keep(const QString& dataDir, const QString& text);
    // What was kept, the messages apart by a blank line, and forgets it; empty when none.
    static QString take(const QString& dataDir);
    static QString fileName(const QString& dataDir);
};

}  // namespace wittlet
