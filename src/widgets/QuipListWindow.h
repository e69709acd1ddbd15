#pragma once

#include <QMainWindow>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace wittlet {

class Dialogs;
class FieldRows;
class QuipBox;
class QuipListModel;
class SignatureList;
class SignatureOutput;
struct Fields;
class Twips;
struct QuipListPlace;
struct SignaturePreview;
struct SignatureSettings;

// What the quip list window shows and what it tells the program.
struct QuipListWindowModels {
    QuipListModel& list;
    const SignatureOutput& signature;  // the preview is the writer's own text
    const SignatureSettings& sig;
    const SignatureList& added;  // the signatures written beside the first: a tab each
    const Fields& fields;        // the fields in use, for an added signature without its own
    FieldRows& fieldRows;        // the preview follows the fields
    QuipBox& quipBox;
    Dialogs& dialogs;  // the beep for a refused character
    QuipListPlace& place;
    // The place is written with the settings when the window closes.
    std::function<void()> savePlace;
    // "Use This Quip": after the quip became current, the signature is written as Ctrl+W writes
    // it.
    std::function<void()> writeSignature;
    std::function<bool()> ended;
};

// "Quips": every quip in a table with search as you type, acting on the selected quips, and a
// preview of the signature for the selected one. It mirrors the quip list model and forwards what
// the user does; the rows, the search and the edits are the model's. A main window of its own
// (not a child of the program's), so that it is a window to a screen reader too and stays usable
// while the program's window is in the tray.
class QuipListWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit QuipListWindow(QuipListWindowModels models, QWidget* parent = nullptr);
    ~QuipListWindow() override;

    // Edit > "Quip List…": shows the window, or brings it to the front, with the search box
    // focused.
    void showAndRaise();

    QLineEdit* txtSearch = nullptr;
    QLabel* lblCount = nullptr;
    QTableView* grdQuips = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdUndo = nullptr;
    QPushButton* cmdUse = nullptr;
    // One tab for each signature: the first, then the added ones.
    QTabWidget* tabPreviews = nullptr;
    QLabel* lblPreviewFile = nullptr;
    QPlainTextEdit* txtPreview = nullptr;
    QLabel* lblFormat = nullptr;
    QLabel* lblHints = nullptr;

    // The background of the search's match in an unselected row (ARGB).
    static constexpr unsigned kMatchMark = 0xffffd84a;

    // The record of the row that has the current index; 0 for none.
    int selectedRecord() const;
    void updatePreview();
    // The preview is brought up to date once the change that asked for it is complete: a field's
    // check box tells of its change before its flag follows it.
    void schedulePreview();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    Twips placeTwips() const;
    void applyPlace();
    void keepPlace();
    void updateCount();
    void makeCurrent();
    void deleteSelected();
    void addQuip();
    void undo();
    void useQuip();

    struct PreviewTab {
        QLabel* note = nullptr;
        QPlainTextEdit* text = nullptr;
        QLabel* format = nullptr;
        QLabel* hints = nullptr;
    };
    PreviewTab addPreviewTab();
    void showPreview(const PreviewTab& tab, const SignaturePreview& preview);

    QuipListWindowModels m_models;
    std::vector<PreviewTab> m_previewTabs;  // the first signature's, then the added ones
    bool m_placed = false;
    bool m_previewPending = false;
};

}  // namespace wittlet
