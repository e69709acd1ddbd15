/*
 * Backs the Signatures window. rows() is rebuilt on every call from the neighbours callback (the
 * first signature and the fields in use) and the list's added entries, so a row index means only
 * what the window shows now. The buttons and the overloads that take files all go through the
 * list's add, remove or changeFields and then saved(). saved() signals rowsChanged and writes the
 * settings only when the list accepted the change. The buttons hand any refusal or failed save to
 * tell(), which shows it as a message.
 */
#include "SignaturesModel.h"

#include <QCoreApplication>
#include <QDir>

#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"

namespace wittlet {
namespace {
// What the user reads goes through Qt's translation; with none installed it stands as written.
struct SignaturesModelText {
    Q_DECLARE_TR_FUNCTIONS(SignaturesModel)
};
}  // namespace

SignaturesModel::SignaturesModel(SignatureList& list, SettingsStore& settings, Dialogs& dialogs,
                                 std::function<SignatureNeighbours()> neighbours)
    : m_list(list), m_settings(settings), m_dialogs(dialogs), m_neighbours(std::move(neighbours))
{
}

std::vector<SignaturesModel::Row> SignaturesModel::rows() const
{
    std::vector<Row> rows;
    // The neighbours are asked anew on each call, so the first row follows the first signature as
    // it stands. An empty first signature gives no first row, and row 0 is then the first added
    // signature.
    const SignatureNeighbours around = m_neighbours();
    if (!around.firstSignature.isEmpty())
        rows.push_back(Row{QDir::toNativeSeparators(SignatureList::absolute(around.firstSignature)),
                           QDir::toNativeSeparators(SignatureList::absolute(around.fieldsInUse)),
                           true});
    // An added entry with an empty fields file shows fieldsInUseText() rather than an empty cell,
    // so the window tells it apart from a named file.
    for (const AddedSignature& entry : m_list.added())
        rows.push_back(Row{
            entry.file, entry.fieldsFile.isEmpty() ? fieldsInUseText() : entry.fieldsFile, false});
    return rows;
}

void SignaturesModel::show()
{
    m_visible = true;
    emit rowsChanged();
    emit visibleChanged(true);
}

void SignaturesModel::close()
{
    // Closing a hidden window emits nothing, so visibleChanged(false) marks a real change. show()
    // emits both signals every time, which refreshes a window that is already visible.
    if (!m_visible) return;
    m_visible = false;
    emit visibleChanged(false);
}

const AddedSignature* SignaturesModel::addedAt(int row) const
{
    // The row is resolved against the same rows() the window lists, so the index matches what the
    // user clicked. Both the first signature's row and an out-of-range row give nullptr, and the
    // entry is found in the list by its file.
    const std::vector<Row> all = rows();
    if (row < 0 || size_t(row) >= all.size() || all[size_t(row)].first) return nullptr;
    return m_list.find(all[size_t(row)].file);
}

std::optional<QString> SignaturesModel::saved(std::optional<QString> refused)
{
    // Only an accepted change is written; a refusal comes back unchanged and nothing is saved.
    // rowsChanged goes out before the save, so the window shows the change even when the save then
    // fails. In that case the result is a message naming the settings file and the store's reason.
    if (!refused) {
        emit rowsChanged();
        QString reason;
        if (!m_settings.save(&reason))
            return SignaturesModelText::tr("The settings cannot be saved in %1: %2")
                .arg(m_settings.fileName(), reason);
    }
    return refused;
}

void SignaturesModel::tell(const std::optional<QString>& problem)
{
    // Nothing is shown when there is no problem; otherwise one exclamation message is shown.
    if (problem) m_dialogs.message(*problem, MsgStyle::Exclamation, QString());
}

std::optional<QString> SignaturesModel::add(const QString& file, const QString& fieldsFile)
{
    return saved(m_list.add(file, fieldsFile, m_neighbours()));
}

std::optional<QString> SignaturesModel::remove(const QString& file)
{
    return saved(m_list.remove(file, m_neighbours()));
}

std::optional<QString> SignaturesModel::changeFields(const QString& file, const QString& fieldsFile)
{
    return saved(m_list.changeFields(file, fieldsFile, m_neighbours()));
}

namespace {
QString signatureFilter()
{
    return SignaturesModelText::tr(
        "Signature files (*.txt *.sig *.rtf *.htm *.html);;All files (*)");
}
QString fieldsFilter()
{
    return SignaturesModelText::tr("Fields files (*.dat);;All files (*)");
}
}  // namespace

void SignaturesModel::add()
{
    const std::optional<QString> file = m_dialogs.chooseFile(
        SignaturesModelText::tr("Add a signature file"), signatureFilter(), /*forSaving=*/true);
    // Cancel at the signature file ends the add with nothing changed. Cancel at the fields file
    // passes an empty name, which rows() shows as the fields in use.
    if (!file) return;
    const std::optional<QString> fields =
        m_dialogs.chooseFile(SignaturesModelText::tr("Its fields file (Cancel: the fields in use)"),
                             fieldsFilter(), /*forSaving=*/false);
    tell(add(*file, fields.value_or(QString())));
}

void SignaturesModel::remove(int row)
{
    const AddedSignature* entry = addedAt(row);
    if (!entry) return;  // the first signature, or no row: nothing to remove
    // The file name is copied into its own QString before the list removes the entry that entry
    // points to.
    tell(remove(QString(entry->file)));
}

void SignaturesModel::changeFieldsFile(int row)
{
    const AddedSignature* entry = addedAt(row);
    if (!entry) return;
    // The name is held by value, so the call after the dialog does not depend on the entry
    // pointer.
    const QString file = entry->file;
    const std::optional<QString> fields =
        m_dialogs.chooseFile(SignaturesModelText::tr("The fields file of %1").arg(file),
                             fieldsFilter(), /*forSaving=*/false);
    // Unlike Add, Cancel here leaves the fields file as it was.
    if (!fields) return;
    tell(changeFields(file, *fields));
}

}  // namespace wittlet
