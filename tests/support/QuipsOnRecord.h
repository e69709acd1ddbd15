#pragma once

#include <QByteArray>
#include <functional>
#include <memory>

#include "application/Application.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"

namespace wittlet::test {

// An application over a temporary program directory whose quip.dat holds the given bytes,
// opened and showing record n, as the program has it after start-up. prepare runs on the
// application before the quip file opens (settings that the opening or the showing reads).
struct QuipsOnRecord {
    FakePlatform p;
    std::unique_ptr<Application> app;

    QuipsOnRecord(const QByteArray& quipDat, int record,
                  const std::function<void(Application&)>& prepare = {})
    {
        writeAll(p.file(QStringLiteral("quip.dat")), quipDat);
        app = std::make_unique<Application>(p.platform());
        if (prepare) prepare(*app);
        app->quips.OpenQuip();
        app->quips.setCurrentRecord(record);
        app->current.ShowCurrentRecord();
    }
    QByteArray quipDat() const { return readAll(p.file(QStringLiteral("quip.dat"))); }
};

}  // namespace wittlet::test
