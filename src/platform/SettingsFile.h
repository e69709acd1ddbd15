#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace wittlet {

// The settings file's format (the INI format that QSettings reads and writes), read and written
// here alone, so that what the program reads and what it writes keep agreeing: sections in
// brackets, "key=value" lines, comments after ";" or "#", a line that ends in a backslash going
// on in the next. A value is one text: quotes group, backslash escapes, a comma is just a comma
// (where QSettings would make a list of it). A UTF-8 byte order mark at the start is read past
// and kept.
class SettingsFile {
public:
    // Every value of the file, "Section/Key" -> text; the last line of a key counts.
    static QMap<QString, QString> read(const QByteArray& file);

    // The file's content with value set for section/key: the key's lines in that section get the
    // new value, a missing key ends its section, a missing section ends the file. The rest
    // (comments, unknown keys and sections, [General]) stays byte for byte.
    static QByteArray withValue(const QByteArray& file, const QString& section, const QString& key,
                                const QString& value);
    // A value as the file holds it: quoted and escaped where a reader needs it to read back the
    // same text.
    static QByteArray encodeValue(const QString& value);
    // A value as it stands in the file, read as one text.
    static QString decodeValue(const QByteArray& raw);
};

}  // namespace wittlet
