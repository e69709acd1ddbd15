#pragma once

#include <QByteArray>
#include <QString>

namespace wittlet {

class CurrentQuip;
class Dialogs;
class FileNumbers;
class QuipBox;
class QuipFile;

// "&Add New" and "&Delete": the collection grows by an empty record at its end and shrinks by
// the record on show.
//
// Records have no identity beyond their position, so a deletion rewrites the collection without
// the record, through CollectionRewrite: quip.dat is either the old collection or the new one.
class QuipEditor {
public:
    QuipEditor(QuipFile& quips, QuipBox& quipBox, CurrentQuip& current, Dialogs& dialogs,
               FileNumbers& fileNumbers);

    void addNew();
    void deleteRecord();

    // Where a rewrite of the collection is written before it replaces quip.dat.
    QString tmpPath() const;
    static QString tmpPathFor(const QuipFile& quips);

private:
    void reportFailure(const QString& failure);

    QuipFile& m_quips;
    QuipBox& m_quipBox;
    CurrentQuip& m_current;
    Dialogs& m_dialogs;
    FileNumbers& m_fileNumbers;
};

}  // namespace wittlet
