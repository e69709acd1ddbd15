#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "signature/SignatureList.h"

namespace wittlet {

class Dialogs;
class SettingsStore;

// The "Signatures" window as the logic sees it: the rows it lists (the first signature first,
// then the added ones, each with its fields file), whether it shows, and what its buttons do.
// Add asks for the signature file, then for its fields file (Cancel there: the fields in use);
// Remove takes an added signature off the list (the file itself stays); Change Fields File asks
// for another. The first signature is changed with "Sig file", never here. Every change is
// saved to the settings at once; a refusal or a failure to save is told in a message.
class SignaturesModel : public QObject {
    Q_OBJECT
public:
    struct Row {
        QString file;
        QString fields;  // a path, or "(fields in use)"
        bool first = false;
    };

    SignaturesModel(SignatureList& list, SettingsStore& settings, Dialogs& dialogs,
                    std::function<SignatureNeighbours()> neighbours);

    std::vector<Row> rows() const;
    bool visible() const { return m_visible; }

    // The menu item: the window shows, with the list as it stands.
    void show();
    void close();
    // The buttons; row counts from 0, the first signature's row included.
    void add();
    void remove(int row);
    void changeFieldsFile(int row);

    // The same changes with the files given (the command line's way). Nothing when done, else
    // the reason.
    std::optional<QString> add(const QString& file, const QString& fieldsFile);
    std::optional<QString> remove(const QString& file);
    std::optional<QString> changeFields(const QString& file, const QString& fieldsFile);

    static QString fieldsInUseText() { return QStringLiteral("(fields in use)"); }

signals:
    void rowsChanged();
    void visibleChanged(bool visible);

private:
    std::optional<QString> saved(std::optional<QString> refused);
    void tell(const std::optional<QString>& problem);
    const AddedSignature* addedAt(int row) const;

    SignatureList& m_list;
    SettingsStore& m_settings;
    Dialogs& m_dialogs;
    std::function<SignatureNeighbours()> m_neighbours;
    bool m_visible = false;
};

}  // namespace wittlet
