// The import of 100,000 quips against `wc -l` of the same file, side by side in one run.
//
// A fortune file of 100,000 quips (one in eight of two lines, one in ten in UTF-8 with an accent)
// is made in a temporary directory. Measured:
//   wc_l              `wc -l FILE` as a process: the floor of reading the file once, with the cost
//                     of starting a process
//   import_empty      the import into an empty collection: read, decode, split, check, write
//                     quip.tmp, flush it to the disk and rename it over quip.dat
//   import_beside_100k  the same into a collection that already holds 100,000 other quips (their
//                     copy and the duplicate check on them included)
// At the end the ratio of each import to wc -l is printed (of the medians, with
// --benchmark_repetitions). Target: an import of 100,000 quips in
// well under a second.
//
// Options: --quips=N changes the count; every --benchmark_* option goes to Google Benchmark.
// TMPDIR chooses the disk.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "application/Application.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

qint64 gQuips = 100000;

QByteArray fortuneFile(qint64 count, const char* prefix)
{
    static const char* const words[] = {"quip",  "signature", "tagline", "every", "message",
                                        "ends",  "with",      "a",       "short", "thought",
                                        "daily", "random",    "mail",    "words", "of"};
    QByteArray bytes;
    bytes.reserve(count * 100);
    quint32 state = 4711;
    auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    for (qint64 i = 1; i <= count; ++i) {
        QByteArray text = prefix + QByteArray::number(i) + ":";
        const int length = 40 + int(next() % 120);
        while (text.size() < length) text += ' ' + QByteArray(words[next() % 15]);
        if (i % 10 == 0) text += " caf\xC3\xA9";
        if (i % 8 == 0) text += "\n\t\t-- Someone";
        bytes += text + "\n%\n";
    }
    return bytes;
}

struct Files {
    QTemporaryDir dir;
    QString input;
    QByteArray beside;  // quip.dat of gQuips other quips
    Files()
    {
        input = dir.filePath(QStringLiteral("quips.txt"));
        writeAll(input, fortuneFile(gQuips, "Quip "));
        for (QByteArray& line : fortuneFile(gQuips, "Other ").split('\n'))
            if (line != "%" && !line.isEmpty() && !line.startsWith('\t'))
                beside += line.left(250).leftJustified(250, ' ');
    }
};

Files& files()
{
    static Files f;
    return f;
}

void wc_l(benchmark::State& state)
{
    for (auto _ : state) {
        QProcess wc;
        wc.start(QStringLiteral("wc"), {QStringLiteral("-l"), files().input});
        if (!wc.waitForFinished(-1) || wc.exitCode() != 0) state.SkipWithError("wc -l failed");
        benchmark::DoNotOptimize(wc.readAllStandardOutput());
    }
}

void importInto(benchmark::State& state, const QByteArray& quipDat)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto p = std::make_unique<FakePlatform>();
        writeAll(p->file(QStringLiteral("quip.dat")), quipDat);
        auto app = std::make_unique<Application>(p->platform());
        app->quips.OpenQuip();
        state.ResumeTiming();
        const ImportReport report = app->transfer.importFile(files().input);
        state.PauseTiming();
        if (report.imported != gQuips) state.SkipWithError(qPrintable(report.text()));
        app.reset();
        p.reset();
        state.ResumeTiming();
    }
    state.counters["quips"] = double(gQuips);
}

void import_empty(benchmark::State& state)
{
    importInto(state, QByteArray());
}

void import_beside_100k(benchmark::State& state)
{
    importInto(state, files().beside);
}

// The console's report, and the mean real time of each benchmark for the ratios.
class Collecting : public benchmark::ConsoleReporter {
public:
    Collecting() : ConsoleReporter(OO_Tabular) {}
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions, the median; otherwise the one run.
        for (const Run& run : runs)
            if (run.iterations > 0 &&
                (run.run_type == Run::RT_Iteration || run.aggregate_name == "median"))
                seconds[run.run_name.function_name] =
                    run.real_accumulated_time / double(run.iterations);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--quips=", 8) == 0)
            gQuips = std::atoll(argv[i] + 8);
        else
            rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    files();
    benchmark::RegisterBenchmark("wc_l", wc_l)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("import_empty", import_empty)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("import_beside_100k", import_beside_100k)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    Collecting reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto wc = reporter.seconds.find("wc_l");
    if (wc != reporter.seconds.end() && wc->second > 0) {
        std::printf("\nImport of %lld quips against wc -l of the same file (%.2f ms):\n",
                    static_cast<long long>(gQuips), wc->second * 1e3);
        for (const auto& [name, seconds] : reporter.seconds)
            if (name != "wc_l")
                std::printf("  %-22s %8.1f ms  %6.1f x wc -l  %s\n", name.c_str(), seconds * 1e3,
                            seconds / wc->second,
                            seconds < 1.0 ? "(under a second)" : "(a second or more)");
    }
    benchmark::Shutdown();
    return 0;
}
