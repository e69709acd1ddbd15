// The automatic change at 1,000 and at 1,000,000 quips.
//
//   change_<n>          ChgSigAuto: a random pick, the quip shown, the signature written (through
//                       QSaveFile, flushed to the disk) and the quip file opened again
//   tick_no_change_<n>  a tick of tmrTimer with the sent-file watch on and the size unchanged
//
//   sent_file_stat      the floor: one stat of a file
//   sent_mbox           measuring an mbox sent file, as a tick with the watch on does
//   sent_maildir_<n>    measuring a Maildir of n messages whose folders did not change
//   maildir_count_<n>   counting its entries, what a tick pays only after a change
//
// Target: each operation within 10 % between the two sizes: the change reads one record and
// writes one signature, whatever the collection holds. A Maildir of 100,000 messages costs a
// tick a few stats, within a small multiple of sent_file_stat and nothing like its count. The
// change's real time follows the disk (the flush); its CPU time is the steadier figure. TMPDIR
// chooses the disk.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "application/Application.h"
#include "autochange/AutoChangeSettings.h"
#include "autochange/MailFolderCount.h"
#include "autochange/SentFileSize.h"
#include "platform/DataDir.h"
#include "platform/PathStamp.h"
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

// A temporary Maildir of count messages (in cur/ and new/) and an mbox file beside it.
struct SentPlaces {
    QTemporaryDir dir;
    explicit SentPlaces(int count)
    {
        for (const char* sub : {"Maildir/cur", "Maildir/new", "Maildir/tmp"})
            if (!QDir().mkpath(dir.filePath(sub))) std::abort();
        for (int i = 0; i < count; ++i) {
            QFile message(dir.filePath(
                QStringLiteral("Maildir/%1/%2.M1P1.host").arg(i % 10 ? "cur" : "new").arg(i)));
            if (!message.open(QIODevice::WriteOnly)) std::abort();
        }
        QFile mbox(dir.filePath("Sent"));
        if (!mbox.open(QIODevice::WriteOnly)) std::abort();
        mbox.write(QByteArray(100000, 'm'));
    }
    // Sent-file settings naming one of the two, with a clock that finds the folder settled.
    AutoChangeSettings settings(const QString& name) const
    {
        AutoChangeSettings ac;
        ac.gSentFilePath = withTrailingSeparator(dir.path());
        ac.gSentFileName = name;
        ac.sentFolder = MailFolderCount(
            [] { return (QDateTime::currentMSecsSinceEpoch() + 3600 * 1000) * 1000000; });
        return ac;
    }
};

void sentFileStat(benchmark::State& state)
{
    const SentPlaces places(0);
    const QString file = places.dir.filePath("Sent");
    for (auto _ : state) benchmark::DoNotOptimize(statPath(file));
}

void sentMeasure(benchmark::State& state, const QString& name, int count)
{
    const SentPlaces places(count);
    AutoChangeSettings ac = places.settings(name);
    if (!measureSentFile(ac)) std::abort();
    const int countings = ac.sentFolder.countings();
    for (auto _ : state) benchmark::DoNotOptimize(measureSentFile(ac));
    if (ac.sentFolder.countings() != countings) state.SkipWithError("a tick counted again");
    state.counters["messages"] = count;
}

void maildirCount(benchmark::State& state, int count)
{
    const SentPlaces places(count);
    const QString folder = places.dir.filePath("Maildir");
    for (auto _ : state) {
        MailFolderCount fresh;
        benchmark::DoNotOptimize(fresh.messages(folder));
    }
    state.counters["messages"] = count;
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
    benchmark::RegisterBenchmark("sent_file_stat", sentFileStat)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("sent_mbox", sentMeasure, QStringLiteral("Sent"), 0)
        ->Unit(benchmark::kMicrosecond);
    for (int count : {1000, 100000}) {
        benchmark::RegisterBenchmark(("sent_maildir_" + std::to_string(count)).c_str(), sentMeasure,
                                     QStringLiteral("Maildir"), count)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("maildir_count_" + std::to_string(count)).c_str(),
                                     maildirCount, count)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
