#pragma once

#include <QString>
#include <cstdint>

namespace wittlet {

// What one stat of a path tells: enough to see that a directory's entries changed without
// listing it. Adding, removing or renaming an entry moves a directory's modification and
// status-change times; a directory replaced by another has another inode.
struct PathStamp {
    bool exists = false;
    bool isDir = false;
    int64_t modifiedNs = 0;  // nanoseconds since the epoch, as precise as the file system keeps
    int64_t changedNs = 0;
    uint64_t links = 0;
    uint64_t inode = 0;
    int64_t size = 0;

    friend bool operator==(const PathStamp&, const PathStamp&) = default;
};

// One stat of the path (links followed); never opens or lists it.
PathStamp statPath(const QString& path);

}  // namespace wittlet
