#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace wittlet {

class CommandTable;
class CurrentQuip;
class Dialogs;
class QuipFile;

// "&Find" and "Find &Next": the first quip, from record 1 or from the record after the one on
// show, whose space-trimmed text holds SearchPhrase, ignoring case. No wrap at the end.
//
// The search streams quip.dat in large blocks and compares bytes: the block is upper-cased in
// place with the Windows-1252 table, and the phrase, upper-cased and encoded the same way, is
// looked for in the whole block at once. A hit counts when it lies inside one record and inside
// that record's trimmed text. So a search costs little more than reading the file once.
class QuipSearch {
public:
    QuipSearch(QuipFile& quips, CurrentQuip& current, CommandTable& commands, Dialogs& dialogs);

    // The phrase of the last Find, upper-cased; empty at start-up.
    QString SearchPhrase;

    void find();
    void findNext();

    // The first record in from .. to (1-based, inclusive) whose trimmed, upper-cased text holds
    // the upper-cased phrase; 0 when none does.
    int32_t firstMatch(const QString& phrase, qint64 from, qint64 to);

    // Upper case character by character, as the quips are compared: a character of Windows-1252
    // takes its upper-case form within the code page (so ß stays ß and ÿ becomes Ÿ), any other
    // character its simple upper-case form.
    static QString toUpper(const QString& text);

    // Upper-cases Windows-1252 bytes in place; the same result as Cp1252::toUpper on each byte.
    static void upperInPlace(unsigned char* bytes, qint64 count);

    // Records per block read.
    static constexpr qint64 kBlockRecords = 4096;

private:
    void search(qint64 from);

    QuipFile& m_quips;
    CurrentQuip& m_current;
    CommandTable& m_commands;
    Dialogs& m_dialogs;
};

}  // namespace wittlet
