/*
 * Imports or exports the quip collection without a window, in a fixed order: take the instance
 * lock with up to 3000 ms of waiting, open the quip file, run QuipImport or QuipExport on the
 * named file, then close the quip file. Trace and QuipFile share one FileNumbers and report
 * through StandardErrorDialogs, so anything they would show goes to standard error. The report's
 * text goes to standard output on success and to standard error, with the "wittlet: " prefix, on
 * failure.
 */
#include "QuipTransferRun.h"

#include <QDir>
#include <QLockFile>
#include <cstdio>
#include <memory>

#include "commands/CommandLine.h"
#include "platform/Dialogs.h"
#include "platform/FileNumbers.h"
#include "platform/InstanceLock.h"
#include "quips/QuipBox.h"
#include "quips/QuipEditor.h"
#include "quips/QuipExport.h"
#include "quips/QuipFile.h"
#include "quips/QuipImport.h"
#include "trouble/Trace.h"

namespace wittlet {
namespace {

void writeTo(std::FILE* stream, const QString& text)
{
    // Each message is written as one LF-ended UTF-8 line and flushed at once.
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// Without a window, what the logic would show in a message box goes to standard error; nothing
// is asked.
class StandardErrorDialogs final : public Dialogs {
public:
    MsgResult message(const QString& text, int, const QString&) override
    {
        writeTo(stderr, QStringLiteral("wittlet: ") + text);
        // Cancel is returned whatever the style, so any question the logic asks is answered with
        // Cancel.
        return MsgResult::Cancel;
    }
    // No input can be given, so every prompt comes back empty.
    std::optional<QString> prompt(const QString&, const QString&) override { return std::nullopt; }
    void beep() override {}
    void showChooserModal(ChooserId) override {}
    void showChooserModeless(ChooserId) override {}
    bool isChooserVisible(ChooserId) const override { return false; }
};

}  // namespace

int runQuipTransfer(const CommandLine& commandLine, const QString& dataDir)
{
    const bool importing = commandLine.command() == QLatin1String("import");
    // The file name is stored under the command's own name, so "import" reads the value of the
    // import option.
    const QString file = commandLine.value(commandLine.command());

    const std::unique_ptr<QLockFile> lock = instanceLock(dataDir);
    // Another command may hold the directory for a moment; a window holds it while it runs.
    if (!tryInstanceLock(*lock, 3000)) {
        // A lock held by another process is told apart from a lock file that cannot be created,
        // and each gets its own message.
        if (lock->error() == QLockFile::LockFailedError)
            writeTo(stderr, QStringLiteral("wittlet: Wittlet is running on %1. %2")
                                .arg(QDir::toNativeSeparators(dataDir),
                                     importing ? QStringLiteral("Import the quips with File > "
                                                                "Import Quips in its window, or "
                                                                "end it and try again.")
                                               : QStringLiteral("Export the quips with File > "
                                                                "Export Quips in its window, or "
                                                                "end it and try again.")));
        else
            writeTo(stderr, QStringLiteral("wittlet: the lock file %1 cannot be made.")
                                .arg(QDir::toNativeSeparators(lock->fileName())));
        return 1;
    }

    StandardErrorDialogs dialogs;
    FileNumbers fileNumbers;
    Trace trace(dataDir, fileNumbers, dialogs);
    QuipBox quipBox;
    QuipFile quips(dataDir, fileNumbers, trace, dialogs, quipBox);
    // QuipFile reports an open failure through the dialogs and isOpen() then says false, and the
    // lock is released when its unique_ptr goes out of scope.
    quips.OpenQuip();  // a quip file that cannot be opened is told on standard error
    if (!quips.isOpen()) return 1;

    int status = 0;
    if (importing) {
        // The lambda supplies the temporary path that QuipEditor derives for this quip file.
        QuipImport import(quips, [&quips] { return QuipEditor::tmpPathFor(quips); });
        const ImportReport report = import.importFile(file);
        // NothingNew counts as success alongside Imported, so both give status 0.
        const bool done = report.outcome == ImportReport::Outcome::Imported ||
                          report.outcome == ImportReport::Outcome::NothingNew;
        writeTo(done ? stdout : stderr,
                (done ? QString() : QStringLiteral("wittlet: ")) + report.text());
        status = done ? 0 : 1;
    } else {
        const ExportReport report = QuipExport(quips).exportFile(file);
        writeTo(report.written ? stdout : stderr,
                (report.written ? QString() : QStringLiteral("wittlet: ")) + report.text());
        status = report.written ? 0 : 1;
    }
    // The quip file is closed on both paths before the status is returned.
    quips.closeQuip();
    return status;
}

}  // namespace wittlet
