#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "application/Application.h"
#include "platform/Cp1252.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"

namespace wittlet::test {

// An application over a temporary program directory whose fields file is fields.dat there.
struct FieldsApp {
    FakePlatform p;
    Application app{p.platform()};

    // A signature file is defined, so a start-up runs to its end.
    FieldsApp() { p.defineSignatureFile(); }

    QString path() const { return p.file(QStringLiteral("fields.dat")); }
    QByteArray onDisk() const { return readAll(path()); }
    bool put(const QByteArray& bytes) const { return writeAll(path(), bytes); }
    void load()
    {
        app.fieldsFile.GetFields();
        app.fieldsFile.ShowFields();
    }
};

// Lines in Windows-1252, each ended by CR LF.
inline QByteArray cp1252Lines(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& l : lines) bytes += Cp1252::encode(l) + "\r\n";
    return bytes;
}

// A fields file in the current format, written out by hand: "flag","text" for fields 1 to 16,
// then "quip".
inline QByteArray currentFormat(const QStringList& flags, const QStringList& texts,
                                const QString& quip)
{
    QStringList lines;
    for (int i = 0; i < 16; ++i)
        lines << QStringLiteral("\"%1\",\"%2\"").arg(flags.value(i), texts.value(i));
    lines << QStringLiteral("\"%1\"").arg(quip);
    return cp1252Lines(lines);
}

// A file of `count` quoted items, two to a line.
inline QByteArray itemsFile(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        bytes += "\"item" + QByteArray::number(i + 1) + "\"";
        bytes += (i % 2 == 0 && i + 1 < count) ? "," : "\r\n";
    }
    return bytes;
}

inline QStringList repeated(const QString& value, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i) list << value;
    return list;
}

inline QStringList numbered(const QString& prefix, int count)
{
    QStringList list;
    for (int i = 1; i <= count; ++i) list << prefix + QString::number(i);
    return list;
}

}  // namespace wittlet::test
