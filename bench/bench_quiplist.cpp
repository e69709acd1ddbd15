// The quip list at 1,000,000 quips (a 250 MB quip.dat), each figure beside its floor:
//
//   QT_QPA_PLATFORM=offscreen build-bench/bin/bench_quiplist
//
//   Open          the window from the request to its first painted rows; counters window_ms,
//                 empty_ms (a window with an empty table, the floor) and beyond_ms (the
//                 difference; at most 100 ms)
//   SearchOne     a search that matches one quip near the end, from the last key to its row
//                 painted; counters list_ms, find_ms (Find's block matcher over the same file)
//                 and ratio (at most 1.5)
//   SearchMany    a search that matches every quip, from the last key to a screenful painted
//                 (at most 30 ms)
//   ScrollToEnd   one frame: a jump to the last row, or back to the first, painted (at most
//                 16 ms)
//   Memory        resident memory with the window open, searched and scrolled, less than before
//                 it opened: extra_mb (at most 30). Measured first, so it also holds what the
//                 first widgets of the process cost; in the program the main window has paid
//                 that already.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QTableView>
#include <memory>

#include "app/QuipListWiring.h"
#include "application/Application.h"
#include "quips/QuipListModel.h"
#include "support/FakePlatform.h"
#include "widgets/QuipListWindow.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

constexpr int kQuips = 1000000;
constexpr int kNeedle = 999937;  // the record that alone holds the rare phrase

// Watches a widget for its next paint.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

// Runs the event loop until the widget painted once more, and one more turn so that the paint
// itself is done.
void untilPainted(PaintWatch& watch)
{
    watch.painted = false;
    while (!watch.painted) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
}

// Runs the event loop until ready() holds and the view painted after the last rows arrived: the
// rows that make a search's answer may arrive and be painted in one turn of the loop, so waiting
// for a paint only after they are there would wait for a paint that never comes.
template <typename Ready>
void untilRowsPainted(PaintWatch& watch, QAbstractItemModel* model, Ready ready)
{
    watch.painted = false;
    const QMetaObject::Connection arrived = QObject::connect(
        model, &QAbstractItemModel::rowsInserted, [&watch] { watch.painted = false; });
    while (!ready() || !watch.painted) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QObject::disconnect(arrived);
    QCoreApplication::processEvents();
}

double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 / (1024.0 * 1024.0) : 0;
}

// The program over a million quips, started as it starts.
struct Million {
    FakePlatform p;
    std::unique_ptr<Application> app;

    Million()
    {
        QFile file(p.file(QStringLiteral("quip.dat")));
        file.open(QIODevice::WriteOnly);
        QByteArray block;
        for (int i = 1; i <= kQuips; ++i) {
            const QByteArray text =
                i == kNeedle ? QByteArray("The one with the Zebra crossing")
                             : "Quip number " + QByteArray::number(i) + " of the big collection";
            block += text.leftJustified(250, ' ');
            if (block.size() >= 4 << 20) {
                file.write(block);
                block.clear();
            }
        }
        file.write(block);
        file.close();
        p.defineSignatureFile();
        app = std::make_unique<Application>(p.platform());
        app->startUp();
    }
    std::unique_ptr<QuipListWindow> open()
    {
        auto window = std::make_unique<QuipListWindow>(quipListWindowModels(*app));
        window->resize(900, 700);
        return window;
    }
};

Million& million()
{
    static Million m;
    return m;
}

void Open(benchmark::State& state)
{
    Million& m = million();
    double window = 0;
    double empty = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        {
            QMainWindow floor;
            auto* table = new QTableView(&floor);
            QStandardItemModel model(0, 2);
            table->setModel(&model);
            floor.setCentralWidget(table);
            floor.resize(900, 700);
            PaintWatch watch(table->viewport());
            floor.show();
            untilPainted(watch);
            empty += clock.nsecsElapsed() / 1e6;
        }
        clock.restart();
        std::unique_ptr<QuipListWindow> list = m.open();
        PaintWatch watch(list->grdQuips->viewport());
        list->showAndRaise();
        untilPainted(watch);
        const double ms = clock.nsecsElapsed() / 1e6;
        window += ms;
        state.SetIterationTime(ms / 1000.0);
        if (list->grdQuips->model()->rowCount() != kQuips) state.SkipWithError("not every row");
    }
    const double n = double(state.iterations());
    state.counters["window_ms"] = window / n;
    state.counters["empty_ms"] = empty / n;
    state.counters["beyond_ms"] = (window - empty) / n;
    state.counters["floor_beyond_ms"] = 100;
}

void SearchOne(benchmark::State& state)
{
    Million& m = million();
    std::unique_ptr<QuipListWindow> list = m.open();
    PaintWatch watch(list->grdQuips->viewport());
    list->showAndRaise();
    untilPainted(watch);
    double findMs = 1e9;
    double listMs = 0;
    for (auto _ : state) {
        // Find over the same collection: the block matcher's time.
        QElapsedTimer clock;
        clock.start();
        const int32_t found = m.app->search.firstMatch(QStringLiteral("ZEBRA"), 1, kQuips);
        findMs = std::min(findMs, clock.nsecsElapsed() / 1e6);
        if (found != kNeedle) state.SkipWithError("Find found another record");

        list->txtSearch->clear();
        QCoreApplication::processEvents();
        clock.restart();
        QAbstractItemModel* rows = list->grdQuips->model();
        list->txtSearch->setText(QStringLiteral("zebra"));  // the last key
        untilRowsPainted(watch, rows, [rows] { return rows->rowCount() >= 1; });
        const double ms = clock.nsecsElapsed() / 1e6;
        listMs += ms;
        state.SetIterationTime(ms / 1000.0);
        if (m.app->quipList.recordAt(0) != kNeedle) state.SkipWithError("another row");
        // The search goes on to the end of the file before the next round.
        while (m.app->quipList.searching())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const double n = double(state.iterations());
    state.counters["list_ms"] = listMs / n;
    state.counters["find_ms"] = findMs;
    state.counters["ratio"] = listMs / n / findMs;
    state.counters["floor_ratio"] = 1.5;
    list->txtSearch->clear();
}

void SearchMany(benchmark::State& state)
{
    Million& m = million();
    std::unique_ptr<QuipListWindow> list = m.open();
    PaintWatch watch(list->grdQuips->viewport());
    list->showAndRaise();
    untilPainted(watch);
    const int screenful = list->grdQuips->viewport()->height() /
                          list->grdQuips->verticalHeader()->defaultSectionSize();
    for (auto _ : state) {
        list->txtSearch->clear();
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        QAbstractItemModel* rows = list->grdQuips->model();
        list->txtSearch->setText(QStringLiteral("collection"));
        untilRowsPainted(watch, rows, [rows, screenful] { return rows->rowCount() >= screenful; });
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        list->txtSearch->clear();  // cancels the rest
    }
    state.counters["screenful_rows"] = screenful;
    state.counters["floor_ms"] = 30;
}

void ScrollToEnd(benchmark::State& state)
{
    Million& m = million();
    std::unique_ptr<QuipListWindow> list = m.open();
    PaintWatch watch(list->grdQuips->viewport());
    list->showAndRaise();
    untilPainted(watch);
    bool toEnd = true;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (toEnd)
            list->grdQuips->scrollToBottom();
        else
            list->grdQuips->scrollToTop();
        list->grdQuips->viewport()->repaint();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        toEnd = !toEnd;
    }
    state.counters["floor_ms"] = 16;
}

void Memory(benchmark::State& state)
{
    Million& m = million();
    QCoreApplication::processEvents();
    const double before = residentMb();
    double extra = 0;
    for (auto _ : state) {
        std::unique_ptr<QuipListWindow> list = m.open();
        PaintWatch watch(list->grdQuips->viewport());
        list->showAndRaise();
        untilPainted(watch);
        list->grdQuips->scrollToBottom();
        list->grdQuips->viewport()->repaint();
        list->txtSearch->setText(QStringLiteral("collection"));  // every quip matches
        while (m.app->quipList.searching())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
        list->grdQuips->scrollToBottom();
        list->grdQuips->viewport()->repaint();
        extra = std::max(extra, residentMb() - before);
        list->txtSearch->clear();
    }
    state.counters["before_mb"] = before;
    state.counters["extra_mb"] = extra;
    state.counters["floor_extra_mb"] = 30;
}

}  // namespace

BENCHMARK(Memory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Open)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SearchOne)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SearchMany)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(ScrollToEnd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
