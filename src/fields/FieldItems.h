#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace wittlet {

// The items of a fields file. An item is either quoted ("text", ending at the next double
// quote; nothing inside is escaped, so a comma is part of the value) or bare (ending at the next
// comma or line end). Spaces and line ends before an item are skipped; the comma or line end
// after an item is consumed.
class FieldItemReader {
public:
    explicit FieldItemReader(QString text) : m_text(std::move(text)) {}

    bool atEnd();  // true when only spaces and line ends remain
    QString next();

private:
    void skipBlanks();

    QString m_text;
    qsizetype m_pos = 0;
};

// Fields-file formats, by their number of items.
constexpr int kOldFormatItems = 16;      // eight lines of flag and text
constexpr int kCurrentFormatItems = 33;  // sixteen lines of flag and text, then the quip flag

// Counts the items of a fields file's bytes (Windows-1252), stopping once the count passes
// `stopAfter`: any file with more items than the current format is not a fields file.
int countFieldItems(const QByteArray& bytes, int stopAfter = kCurrentFormatItems + 1);

// All items of a fields file's bytes, in order.
QStringList readFieldItems(const QByteArray& bytes);

// One line of quoted items joined by commas, ended by CR LF, as the fields file holds it.
QString fieldsLine(const QStringList& values);

}  // namespace wittlet
