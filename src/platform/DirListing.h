#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace wittlet {

// The names of the regular files in a directory, links followed: no folders, devices, pipes,
// sockets, dangling links or links that lead round in a loop. Nothing when the directory cannot
// be opened or read to its end (no rights, no longer a directory), so that a listing that failed
// is never taken for an empty one.
std::optional<QStringList> regularFileNames(const QString& directory);

}  // namespace wittlet
