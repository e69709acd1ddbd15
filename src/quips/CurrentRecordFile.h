#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace wittlet {

// The number of the quip on show, kept in the data directory between runs. A window start picks
// a quip of its own; the commands that run without a window (a signature printed for a mail
// program, --current) take up where the last run left off.
namespace CurrentRecordFile {

QString path(const QString& dataDir);
// The record kept last; nothing when none is kept or the file does not hold a record number.
// Only a regular file is read; *problem says why one that is there could not be.
std::optional<int32_t> read(const QString& dataDir, QString* problem = nullptr);
// Keeps record; false when it could not be written (*reason says why), the old file stays.
bool write(const QString& dataDir, int32_t record, QString* reason = nullptr);
// Keeps record where a record is kept already (a command has run here before): a data directory
// whose user never runs the commands gets no file of theirs.
void update(const QString& dataDir, int32_t record);

}  // namespace CurrentRecordFile
}  // namespace wittlet
