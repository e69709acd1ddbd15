#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "quips/BlockMatcher.h"

namespace wittlet {

class CommandTable;
class CurrentQuip;
class Dialogs;
class QuipFile;

// "&Find" and "Find &Next": the first quip, from record 1 or from the record after the one on
// show, whose space-trimmed text holds SearchPhrase, ignoring case. No wrap at the end.
//
// The search streams quip.dat in large blocks and compares bytes, upper-cased through the
// Windows-1252 table, with the phrase encoded the same way; it looks through the whole block at
// once and counts a hit when it lies inside one record and inside that record's trimmed text. So
// a search costs little more than reading the file once.
class QuipSearch {
public:
    QuipSearch(QuipFile& quips, CurrentQuip& current, CommandTable& commands, Dialogs& dialogs);

    // The phrase of the last Find, upper-cased; empty at start-up.
    QString SearchPhrase;

    // The widest compare the search may use (see BlockMatcher). All give the same result; the
    // tests hold each of them against a plain search.
    using Scan = BlockMatcher::Scan;
    Scan widestScan = Scan::Avx2;

    void find();
    void findNext();

    // The first record in from .. to (1-based, inclusive) whose trimmed, upper-cased text holds
    // the upper-cased phrase; 0 when none does.
    int32_t firstMatch(const QString& phrase, qint64 from, qint64 to);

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
