// How long the file chooser takes to open on a folder of many files, and how long the program
// stops answering while the list fills.
//
//   QT_QPA_PLATFORM=offscreen build-bench/bench/bench_chooser
//
// "open" (the benchmark's time) runs from the request to show the chooser until its window is
// on the screen and painted: creation, load from the settings store, first layout. The counters:
//   filled_ms   until the list holds every matching file (the model gathers on its own thread)
//   stall_ms    the longest time the event loop did not run while the list filled
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include "chooser/FileListModel.h"

#include "application/Application.h"
#include "application/Platform.h"
#include "platform/Clipboard.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/ProcessControl.h"
#include "platform/RandomSource.h"
#include "platform/SettingsStore.h"
#include "platform/Tray.h"
#include "widgets/ChooserWindow.h"
#include "widgets/ChooserWindows.h"

using namespace wittlet;

namespace {

struct QuietDialogs final : Dialogs {
    MsgResult message(const QString&, int, const QString&) override { return MsgResult::Ok; }
    std::optional<QString> prompt(const QString&, const QString&) override { return {}; }
    void beep() override {}
    void showChooserModal(ChooserId) override {}
    void showChooserModeless(ChooserId) override {}
    bool isChooserVisible(ChooserId) const override { return false; }
};
struct NoTray final : Tray {
    void add(TrayPicture, const QString&) override {}
    void modify(TrayPicture) override {}
    void remove() override {}
    bool available() const override { return false; }
};
struct NoClipboard final : Clipboard {
    void setText(const QString&) override {}
};
struct NoDesktop final : Desktop {
    void helpContents(QObject*, const QString&) override {}
    void helpQuit(QObject*, const QString&) override {}
    bool openUrl(const QUrl&) override { return false; }
    bool helpDocument(QObject*, const QString&, const QString&) override { return false; }
};
struct NoEnd final : ProcessControl {
    void endProcess() override {}
};
struct FixedRandom final : RandomSource {
    void seedFromClock() override {}
    float next() override { return 0.0f; }
};

// A folder of `count` files that the signature-file chooser lists at load ("*.txt").
class ManyFiles {
public:
    explicit ManyFiles(int count)
    {
        for (int i = 0; i < count; ++i) {
            QFile file(
                m_dir.filePath(QStringLiteral("mail-%1.txt").arg(i, 6, 10, QLatin1Char('0'))));
            file.open(QIODevice::WriteOnly);
        }
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

void openChooser(benchmark::State& state)
{
    const int count = int(state.range(0));
    static std::map<int, std::unique_ptr<ManyFiles>> folders;
    auto& folder = folders[count];
    if (!folder) folder = std::make_unique<ManyFiles>(count);

    QTemporaryDir programDir;
    QuietDialogs dialogs;
    NoTray tray;
    NoClipboard clipboard;
    NoEnd process;
    FixedRandom random;
    NoDesktop desktop;
    double filledMs = 0, stallMs = 0;

    for (auto _ : state) {
        SettingsStore settings(programDir.filePath(QStringLiteral("settings.ini")));
        settings.WriteSetting(QStringLiteral("SigFile"), QStringLiteral("Path"),
                              folder->path() + "/");
        settings.WriteSetting(QStringLiteral("SigFile"), QStringLiteral("Name"),
                              QStringLiteral("0"));
        Application app(Platform{dialogs, tray, clipboard, process, random, settings, desktop,
                                 programDir.path()});
        ChooserWindows windows(app.choosers);

        QElapsedTimer clock;
        clock.start();
        windows.showModeless(ChooserId::SigFile);
        ChooserWindow* w = windows.existing(ChooserId::SigFile);
        if (!QTest::qWaitForWindowExposed(w)) state.SkipWithError("the chooser did not show");
        QCoreApplication::processEvents();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);

        // The event loop's longest pause while the list fills.
        qint64 longest = 0;
        QElapsedTimer sinceTick;
        sinceTick.start();
        QTimer ticker;
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longest = std::max(longest, sinceTick.nsecsElapsed());
            sinceTick.restart();
        });
        ticker.start();
        auto rows = [&] { return w->fileModel()->rowCount(); };
        while (rows() < count && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        filledMs += double(clock.nsecsElapsed()) / 1e6;
        stallMs = std::max(stallMs, double(longest) / 1e6);
        if (rows() != count) state.SkipWithError("the list did not fill");
    }
    state.counters["filled_ms"] = benchmark::Counter(filledMs / double(state.iterations()));
    state.counters["stall_ms"] = benchmark::Counter(stallMs);
}

}  // namespace

BENCHMARK(openChooser)
    ->Arg(1000)
    ->Arg(50000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
