// The automatic change at 1,000 and at 1,000,000 quips.
//
//   change_<n>          ChgSigAuto: a random pick, the quip shown, the signature written (through
//                       QSaveFile, flushed to the disk) and the quip file opened again
//   tick_no_change_<n>  a tick of tmrTimer with the sent-file watch on and the size unchanged
//
// Target: each operation within 10 % between the two sizes: the change reads one record and
// writes one signature, whatever the collection holds. The change's real time follows the disk
// (the flush); its CPU time is the steadier figure. TMPDIR chooses the disk.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <memory>

#include "app/Application.h"
#include "platform/RandomSource.h"
#include "support/FakePlatform.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

// A program with count distinct quips, a signature file and a watched sent-mail file, its
// window out of sight.
struct Program {
    FakePlatform p;
    StdRandomSource random;
    std::unique_ptr<Application> app;

    explicit Program(int count)
    {
        QFile quips(p.file("quip.dat"));
        if (!quips.open(QIODevice::WriteOnly)) std::abort();
        QByteArray block;
        for (int i = 1; i <= count; ++i) {
            block += (QByteArray("Quip number ") + QByteArray::number(i)).leftJustified(250, ' ');
            if (block.size() >= 250 * 4096) {
                quips.write(block);
                block.clear();
            }
        }
        quips.write(block);
        quips.close();
        QFile sent(p.file("Sent"));
        if (!sent.open(QIODevice::WriteOnly)) std::abort();
        sent.write(QByteArray(100000, 'm'));
        sent.close();
        p.defineSignatureFile();
        p.settings->WriteSetting("Options", "TimerEnable", "1");
        p.settings->WriteSetting("SentFile", "Watch", "1");
        p.settings->WriteSetting("SentFile", "Path", withTrailingSeparator(p.programDir()));
        p.settings->WriteSetting("SentFile", "Name", "Sent");
        app =
            std::make_unique<Application>(Platform{p.dialogs, p.tray, p.clipboard, p.process,
                                                   random, *p.settings, p.desktop, p.programDir()});
        app->startUp();
        app->tmrTimer.stop();  // the benchmark ticks by itself
        app->window.setVisible(false);
        if (app->quips.gLastRecord != count) std::abort();
        p.tray.calls.clear();  // start-up's own signature write
    }
};

void change(benchmark::State& state, int count)
{
    Program program(count);
    for (auto _ : state) program.app->changeTimer.ChgSigAuto();
    state.counters["quips"] = count;
}

void tickNoChange(benchmark::State& state, int count)
{
    Program program(count);
    for (auto _ : state) program.app->changeTimer.tmrTimerTick();
    if (program.p.tray.calls.contains("modify:alternate")) state.SkipWithError("a tick changed");
    state.counters["quips"] = count;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication qtApp(argc, argv);
    for (int count : {1000, 1000000}) {
        benchmark::RegisterBenchmark(("change_" + std::to_string(count)).c_str(), change, count)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("tick_no_change_" + std::to_string(count)).c_str(),
                                     tickNoChange, count)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
