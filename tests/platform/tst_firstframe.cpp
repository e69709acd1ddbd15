#include <QWidget>
#include <QtTest>

#include "platform/qt/FirstFrame.h"

using namespace wittlet;

namespace {

// Notes the window's paints in the same log as the work, to see which came first.
class PaintLog : public QObject {
public:
    explicit PaintLog(QStringList& log) : m_log(log) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) m_log << QStringLiteral("paint");
        return false;
    }

private:
    QStringList& m_log;
};

// Keeps every paint from the window's other filters, as a window that is never exposed would.
class PaintBlocker : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Paint; }
};

}  // namespace

class FirstFrameTest : public QObject {
    Q_OBJECT

private slots:
    // Started into the tray, the window paints nothing: the work runs on the event loop's first
    // turn (the latest wait is out of reach), in the order given, and not inside the call that
    // hands it over.
    void aHiddenWindowRunsTheWorkOnTheFirstTurn()
    {
        QWidget window;
        FirstFrame frame(&window, 3600 * 1000);
        QStringList log;
        frame.whenShown([&log] { log << QStringLiteral("listen"); });
        frame.whenShown([&log] { log << QStringLiteral("tray"); });
        QVERIFY(log.isEmpty());
        QTRY_COMPARE(log, (QStringList{"listen", "tray"}));
        // Work handed over afterwards runs at once.
        frame.whenShown([&log] { log << QStringLiteral("later"); });
        QCOMPARE(log, (QStringList{"listen", "tray", "later"}));
    }

    // A shown window paints its first frame before the work runs, and the work runs once. (The
    // latest wait is out of reach here, so that a slow machine's late paint still comes first.)
    void aShownWindowPaintsBeforeTheWork()
    {
        QWidget window;
        window.resize(200, 100);
        QStringList log;
        PaintLog paints(log);
        window.installEventFilter(&paints);
        window.show();
        FirstFrame frame(&window, 3600 * 1000);
        frame.whenShown([&log] { log << QStringLiteral("work"); });
        QTRY_VERIFY(log.contains(QStringLiteral("work")));
        QCOMPARE(log.first(), QStringLiteral("paint"));
        QCOMPARE(log.count(QStringLiteral("work")), 1);
        window.update();
        QTRY_COMPARE(log.last(), QStringLiteral("paint"));
        QCOMPARE(log.count(QStringLiteral("work")), 1);
    }

    // A shown window that never paints (mapped on another virtual desktop) still gets the work,
    // after a short wait.
    void aWindowThatNeverPaintsGetsTheWorkAtTheLatest()
    {
        QWidget window;
        window.show();
        FirstFrame frame(&window, 50);
        PaintBlocker blocker;
        window.installEventFilter(&blocker);  // the last filter installed sees events first
        bool ran = false;
        frame.whenShown([&ran] { ran = true; });
        QTRY_VERIFY(ran);
    }
};

QTEST_MAIN(FirstFrameTest)
#include "tst_firstframe.moc"
