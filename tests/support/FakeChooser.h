#pragma once

#include <QString>
#include <QStringList>
#include <utility>

#include "chooser/ChooserView.h"

namespace wittlet::test {

// A chooser without a window: the directory of its list, the text of its name box and whether
// an OK routine hid it.
class FakeChooserView final : public ChooserView {
public:
    FakeChooserView(QString startDirectory = QString(), QString startName = QString())
        : directory(std::move(startDirectory)), name(std::move(startName))
    {
    }

    QString directory;
    QString name;
    bool hidden = false;
    QStringList directoryChanges;  // every directory an OK routine moved the list to

    QString listDirectory() const override { return directory; }
    QString fileNameText() const override { return name; }
    void setListDirectory(const QString& d) override
    {
        directory = d;
        directoryChanges << d;
    }
    void setFileNameText(const QString& n) override { name = n; }
    void hideChooser() override { hidden = true; }
};

}  // namespace wittlet::test
