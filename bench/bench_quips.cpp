// The quip collection's operations against the machine's own floors.
//
// For each collection size (1,000, 100,000 and 1,000,000 quips by default, made on the fly in a
// temporary directory) a child process builds the collection and runs, in one run, the floors and
// the operations:
//   floors      one sequential read of quip.dat; one copy of quip.dat flushed to the disk
//   operations  open and count, show a record, Find with the match at the end and with no match,
//               Delete of the first record, Add New, a random pick with ShowCurrentRecord, the
//               tray's signature write after a random pick (plain text and RTF)
// Each size runs in its own process so that its peak memory (getrusage) is its own. At the end
// the parent prints every operation's ratio to its floor, the size-independent operations' ratio
// to their time at 1,000 quips (and at the smallest size run, when it is smaller), and the peak
// memory per size.
//
// Targets: Find at most 2 x the read floor and Delete at most 1.5 x the copy floor at 1,000,000
// quips; Add New, show, the random pick (and the signature write) within 10 % between 1,000 and
// 1,000,000 quips; peak memory within 5 MB between the sizes.
//
// Options: --sizes=10,1000,1000000 picks the sizes (each a count of quips); every --benchmark_*
// option goes to Google Benchmark (--benchmark_filter=find, --benchmark_min_time=2, ...). TMPDIR
// chooses the disk.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "application/Application.h"
#include "platform/Cp1252.h"
#include "platform/RandomSource.h"
#include "support/FakePlatform.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

constexpr qint64 kRecord = 250;
constexpr qint64 kBlock = 4096 * kRecord;  // the floors read and write in the blocks Find uses
const char* const kNeedle = "the needle at the very end";
const char* const kMissing = "a phrase that stands nowhere";

long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// quip.dat of count records of varied text, written in blocks; the last quip holds kNeedle.
bool makeCollection(const QString& path, qint64 count)
{
    static const char* const words[] = {
        "quip",  "signature", "Wittlet", "tagline", "café",  "naïve", "Hello",   "world",
        "every", "message",   "ends",    "with",    "a",     "short", "thought", "—",
        "Don’t", "panic",     "résumé",  "MAIL",    "daily", "SENT",  "random",  "Öl"};
    std::vector<QByteArray> encoded;
    for (const char* word : words) encoded.push_back(Cp1252::encode(QString::fromUtf8(word)));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QByteArray block;
    block.reserve(int(kBlock));
    quint32 state = 12345;
    auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    for (qint64 i = 1; i <= count; ++i) {
        QByteArray text = "Quip " + QByteArray::number(i) + ":";
        const int length = 40 + int(next() % 200);
        while (text.size() < length) text += ' ' + encoded[next() % encoded.size()];
        if (i == count) text = QByteArray("And at last ") + kNeedle + "!";
        block += text.left(int(kRecord)).leftJustified(int(kRecord), ' ');
        if (block.size() >= kBlock || i == count) {
            if (file.write(block) != block.size()) return false;
            block.clear();
        }
    }
    return true;
}

// What one size's child measured: nanoseconds per operation, by operation.
struct Capture : benchmark::ConsoleReporter {
    // Colours only on a terminal, so that a saved run reads as plain text.
    Capture() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    std::map<std::string, double> ns;
    std::map<std::string, bool> fromMedian;

    void ReportRuns(const std::vector<Run>& reports) override
    {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            if (run.error_occurred) continue;
            const std::string op = run.run_name.function_name;
            const double value =
                run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name != "median") continue;
                ns[op] = value;
                fromMedian[op] = true;
            } else if (!fromMedian[op]) {
                ns[op] = value;
            }
        }
    }
};

// The application on a collection of one size, as the program has it after start-up.
struct Bench {
    FakePlatform p;
    StdRandomSource random;
    std::unique_ptr<Application> app;
    qint64 count = 0;
    QString dat;

    bool open(qint64 records)
    {
        count = records;
        dat = p.file("quip.dat");
        if (!p.dir.isValid() || !makeCollection(dat, records)) return false;
        app =
            std::make_unique<Application>(Platform{p.dialogs, p.tray, p.clipboard, p.process,
                                                   random, *p.settings, p.desktop, p.programDir()});
        random.seedFromClock();
        app->quips.OpenQuip();
        app->quips.setCurrentRecord(1);
        app->current.ShowCurrentRecord();
        return app->quips.gLastRecord == records;
    }
    // The scripted dialogs keep a record of what they showed: kept short, it costs no memory.
    void forgetDialogs()
    {
        p.dialogs.messages.clear();
        p.dialogs.prompts.clear();
        p.dialogs.events.clear();
        p.tray.calls.clear();
    }
    // Back to count records after the operations that change the collection.
    void restoreCount()
    {
        app->quips.closeQuip();
        QFile::resize(dat, count * kRecord);
        app->quips.OpenQuip();
        app->quips.setCurrentRecord(1);
        app->current.ShowCurrentRecord();
    }
};

void registerAll(Bench& b)
{
    auto heavy = [](benchmark::internal::Benchmark* bm) {
        return bm->UseRealTime()->Unit(benchmark::kMillisecond);
    };
    auto light = [](benchmark::internal::Benchmark* bm) {
        return bm->UseRealTime()->Unit(benchmark::kMicrosecond);
    };

    // Floor for Find: one sequential read of quip.dat.
    heavy(benchmark::RegisterBenchmark("floor_read", [&b](benchmark::State& state) {
        std::vector<char> block(static_cast<size_t>(kBlock));
        for (auto _ : state) {
            const int fd = ::open(QFile::encodeName(b.dat).constData(), O_RDONLY);
            qint64 total = 0;
            for (ssize_t got; (got = ::read(fd, block.data(), block.size())) > 0;) total += got;
            ::close(fd);
            benchmark::DoNotOptimize(total);
            if (total != b.count * kRecord) state.SkipWithError("short read");
        }
    }));
    // Floor for Delete: one copy of quip.dat, flushed to the disk.
    heavy(benchmark::RegisterBenchmark("floor_copy", [&b](benchmark::State& state) {
        std::vector<char> block(static_cast<size_t>(kBlock));
        const QByteArray copy = QFile::encodeName(b.p.file("copy.dat"));
        for (auto _ : state) {
            const int in = ::open(QFile::encodeName(b.dat).constData(), O_RDONLY);
            const int out = ::open(copy.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            for (ssize_t got; (got = ::read(in, block.data(), block.size())) > 0;)
                if (::write(out, block.data(), size_t(got)) != got) state.SkipWithError("write");
            ::fsync(out);
            ::close(out);
            ::close(in);
            state.PauseTiming();
            ::unlink(copy.constData());
            state.ResumeTiming();
        }
    }));

    heavy(benchmark::RegisterBenchmark("find_match_at_end", [&b](benchmark::State& state) {
        for (auto _ : state) {
            // Back at record 1 as a user would be (Find saves the box into the record shown).
            b.app->quips.setCurrentRecord(1);
            b.app->current.ShowCurrentRecord();
            b.p.dialogs.promptAnswers = {QString::fromLatin1(kNeedle)};
            b.app->commands.trigger(Command::mnuFind);
            if (b.app->quips.gCurrentRecord != b.count) state.SkipWithError("not found");
            b.forgetDialogs();
        }
    }));
    heavy(benchmark::RegisterBenchmark("find_no_match", [&b](benchmark::State& state) {
        for (auto _ : state) {
            b.p.dialogs.promptAnswers = {QString::fromLatin1(kMissing)};
            b.app->commands.trigger(Command::mnuFind);
            if (b.p.dialogs.messages.size() != 1) state.SkipWithError("no message");
            b.forgetDialogs();
        }
    }));

    light(benchmark::RegisterBenchmark("open_and_count", [&b](benchmark::State& state) {
        for (auto _ : state) {
            b.app->quips.OpenQuip();
            if (b.app->quips.gLastRecord != b.count) state.SkipWithError("miscounted");
        }
    }));
    light(benchmark::RegisterBenchmark("show_record", [&b](benchmark::State& state) {
        b.app->quips.setCurrentRecord(int32_t(b.count / 2 + 1));
        for (auto _ : state) {
            b.app->current.ShowCurrentRecord();
            b.forgetDialogs();
        }
    }));
    light(benchmark::RegisterBenchmark("random_pick_and_show", [&b](benchmark::State& state) {
        for (auto _ : state) {
            b.app->commands.trigger(Command::mnuRandomQuip);
            b.forgetDialogs();
        }
    }));

    // The tray's random write with the window out of sight: RandomPick into gCurrentRecord,
    // ShowCurrentRecord, the signature write through QSaveFile (it closes the quip file), and
    // ReopenQuip. It reads one record and writes one small file, so its time must not depend on
    // the collection; QSaveFile's flush to the disk is part of it.
    auto signatureWrite = [&b](bool rtf) {
        return [&b, rtf](benchmark::State& state) {
            Application& app = *b.app;
            const SignatureSettings sigBefore = app.sig;
            const Fields fieldsBefore = app.fields;
            const bool visibleBefore = app.window.visible();
            app.sig.gSigFilePath = b.p.dir.path() + QLatin1Char('/');
            app.sig.gSigFileName = QStringLiteral("sig.txt");
            app.sig.gRtfFormat = rtf;
            for (int n = 1; n <= Fields::kCount; ++n) {
                app.fields.enabled(n) = QStringLiteral("0");
                app.fields.text(n).clear();
            }
            const std::pair<int, const char*> lines[] = {{1, "Jane Q. Writer"},
                                                         {2, "Wittlet & Sons, Ltd."},
                                                         {9, "jane@example.org"},
                                                         {10, "+1 555 0100 — café"}};
            for (const auto& [n, line] : lines) {
                app.fields.enabled(n) = QStringLiteral("1");
                app.fields.text(n) = QString::fromUtf8(line);
            }
            app.fields.gQuipEnabled = QStringLiteral("1");
            app.window.setVisible(false);  // out of sight: the write picks a random quip
            for (auto _ : state) {
                app.signatureCommands.writeRandomQuip();
                if (!app.quips.isOpen()) state.SkipWithError("quip file not reopened");
                if (!b.p.dialogs.messages.empty()) state.SkipWithError("signature not written");
                b.forgetDialogs();
            }
            // What the last write left: a signature holding the quip it picked.
            QFile written(app.sig.filePath());
            const QByteArray text = written.open(QIODevice::ReadOnly) ? written.readAll() : "";
            if (!text.contains(">> ") || text.startsWith("{\\rtf1") != rtf)
                state.SkipWithError("unexpected signature file");
            QFile::remove(app.sig.filePath());
            app.sig = sigBefore;
            app.fields = fieldsBefore;
            app.window.setVisible(visibleBefore);
        };
    };
    light(benchmark::RegisterBenchmark("signature_write_after_random_pick", signatureWrite(false)));
    light(benchmark::RegisterBenchmark("signature_write_after_random_pick_rtf",
                                       signatureWrite(true)));

    light(benchmark::RegisterBenchmark("add_new", [&b](benchmark::State& state) {
        for (auto _ : state) {
            b.app->commands.trigger(Command::mnuAddNew);
            b.forgetDialogs();
        }
        b.restoreCount();
    }));
    // Last: it leaves the collection in another order (the first record goes, one comes back at
    // the end, outside the timing, so the size stays the same).
    heavy(benchmark::RegisterBenchmark("delete_first", [&b](benchmark::State& state) {
        b.app->quips.setCurrentRecord(1);
        b.app->current.ShowCurrentRecord();
        for (auto _ : state) {
            // Deleting record 1 shows the next one as record 1: the next deletion starts there.
            b.app->commands.trigger(Command::mnuDelete);
            state.PauseTiming();
            if (b.app->quips.gLastRecord != b.count - 1) state.SkipWithError("not deleted");
            b.app->quips.setLastRecord(b.app->quips.gLastRecord + 1);
            b.app->quips.writeRecord(b.app->quips.gLastRecord, QStringLiteral("refilled"));
            b.forgetDialogs();
            state.ResumeTiming();
        }
    }));
}

const char* const kSizeIndependent[] = {"open_and_count",
                                        "show_record",
                                        "random_pick_and_show",
                                        "signature_write_after_random_pick",
                                        "signature_write_after_random_pick_rtf",
                                        "add_new"};

// One size, in a child process: results go to out as "op ns" lines, then the peak memory.
int runSize(qint64 records, int argc, char** argv, FILE* out)
{
    QCoreApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    Bench b;
    const long startKb = peakRssKb();
    std::printf("\n=== %lld quips (quip.dat %lld bytes) ===\n", (long long)records,
                (long long)(records * kRecord));
    std::fflush(stdout);
    if (!b.open(records)) {
        std::fprintf(stderr, "cannot make the collection in %s\n", qPrintable(b.p.dir.path()));
        return 1;
    }
    const long afterMakingKb = peakRssKb();
    registerAll(b);
    Capture capture;
    benchmark::RunSpecifiedBenchmarks(&capture);
    for (const auto& [op, ns] : capture.ns) std::fprintf(out, "%s %.1f\n", op.c_str(), ns);
    std::fprintf(out, "peak_start_kb %ld\npeak_made_kb %ld\npeak_end_kb %ld\n", startKb,
                 afterMakingKb, peakRssKb());
    std::fflush(out);
    benchmark::Shutdown();
    return 0;
}

std::string figure(double ns)
{
    char text[32];
    if (ns >= 1e6)
        std::snprintf(text, sizeof text, "%.2f ms", ns / 1e6);
    else
        std::snprintf(text, sizeof text, "%.2f us", ns / 1e3);
    return text;
}

// A positive count with thousands separators: 1000000 as "1,000,000".
std::string grouped(qint64 number)
{
    const std::string digits = std::to_string(number);
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<qint64> sizes = {1000, 100000, 1000000};
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--sizes=", 8) == 0) {
            sizes.clear();
            for (const QByteArray& s : QByteArray(argv[i] + 8).split(',')) {
                bool ok = false;
                const qint64 size = s.trimmed().toLongLong(&ok);
                if (!ok || size < 1) {
                    std::fprintf(stderr, "--sizes: \"%s\" is not a count of quips\n",
                                 s.constData());
                    return 2;
                }
                sizes.push_back(size);
            }
        } else {
            args.push_back(argv[i]);
        }
    }
    args.push_back(nullptr);

    std::map<qint64, std::map<std::string, double>> results;
    for (qint64 size : sizes) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return 1;
        std::fflush(stdout);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeFds[0]);
            FILE* out = ::fdopen(pipeFds[1], "w");
            _exit(runSize(size, int(args.size()) - 1, args.data(), out));
        }
        ::close(pipeFds[1]);
        FILE* in = ::fdopen(pipeFds[0], "r");
        char op[128];
        double value = 0;
        while (std::fscanf(in, "%127s %lf", op, &value) == 2) results[size][op] = value;
        std::fclose(in);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "the run for %lld quips failed\n", (long long)size);
            return 1;
        }
    }

    std::printf("\n=== Ratios to the floors (same run, real time) ===\n");
    std::printf("%-12s %-22s %-22s %-22s\n", "quips", "find, match at end", "find, no match",
                "delete first");
    std::printf("%-12s %-22s %-22s %-22s\n", "", "/ sequential read", "/ sequential read",
                "/ copy with flush");
    for (const auto& [size, r] : results) {
        auto ratio = [&r](const char* op, const char* floor) {
            if (!r.count(op) || !r.count(floor) || r.at(floor) <= 0) return std::string("-");
            char text[32];
            std::snprintf(text, sizeof text, "%.2f", r.at(op) / r.at(floor));
            return std::string(text);
        };
        std::printf("%-12lld %-22s %-22s %-22s\n", (long long)size,
                    ratio("find_match_at_end", "floor_read").c_str(),
                    ratio("find_no_match", "floor_read").c_str(),
                    ratio("delete_first", "floor_copy").c_str());
    }
    std::printf("(targets at 1,000,000 quips: find <= 2.00, delete <= 1.50)\n");

    const char* const all[] = {"floor_read",
                               "floor_copy",
                               "find_match_at_end",
                               "find_no_match",
                               "delete_first",
                               "open_and_count",
                               "show_record",
                               "random_pick_and_show",
                               "signature_write_after_random_pick",
                               "signature_write_after_random_pick_rtf",
                               "add_new"};
    int nameWidth = 22;
    for (const char* op : all) nameWidth = std::max(nameWidth, int(std::strlen(op)));

    std::printf("\n=== Times ===\n%-*s", nameWidth, "operation");
    for (const auto& [size, r] : results) std::printf(" %14lld", (long long)size);
    std::printf("\n");
    for (const char* op : all) {
        std::printf("%-*s", nameWidth, op);
        for (const auto& [size, r] : results)
            std::printf(" %14s", r.count(op) ? figure(r.at(op)).c_str() : "-");
        std::printf("\n");
    }

    // Against 1,000 quips, where the targets are set, and against the smallest collection run
    // when that is smaller (a handful of quips shows whether anything grows with the collection).
    std::vector<qint64> bases;
    if (results.count(1000)) bases.push_back(1000);
    if (!results.empty() && results.begin()->first < 1000) bases.push_back(results.begin()->first);
    for (qint64 baseSize : bases) {
        const auto& base = results.at(baseSize);
        std::printf("\n=== Size independence: time / time at %s quips ===\n%-*s",
                    grouped(baseSize).c_str(), nameWidth, "operation");
        for (const auto& [size, r] : results) std::printf(" %10lld", (long long)size);
        std::printf("\n");
        for (const char* op : kSizeIndependent) {
            std::printf("%-*s", nameWidth, op);
            for (const auto& [size, r] : results) {
                if (r.count(op) && base.count(op) && base.at(op) > 0)
                    std::printf(" %10.2f", r.at(op) / base.at(op));
                else
                    std::printf(" %10s", "-");
            }
            std::printf("\n");
        }
        if (baseSize == 1000)
            std::printf("(target: 1,000,000 within 10 %% of 1,000, that is 0.90 .. 1.10)\n");
        else
            std::printf("(the same time at every size would read 1.00 across)\n");
    }

    std::printf("\n=== Peak memory (getrusage ru_maxrss, one process per size) ===\n");
    std::printf("%-12s %16s %22s %16s\n", "quips", "at start", "after making quip.dat",
                "at the end");
    for (const auto& [size, r] : results) {
        auto mb = [&r](const char* key) { return r.count(key) ? r.at(key) / 1024.0 : 0.0; };
        std::printf("%-12lld %13.1f MB %19.1f MB %13.1f MB\n", (long long)size, mb("peak_start_kb"),
                    mb("peak_made_kb"), mb("peak_end_kb"));
    }
    std::printf("(target: the same within 5 MB for every size)\n");
    return 0;
}
