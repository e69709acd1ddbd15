#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace wittlet {

// Every menu and item of the main window's menus and the tray menu, by its control name, in the
// order the menus show them. The control name is also the QAction/QMenu object name
// (CommandTable::name), so code names a command by its enumerator and a misspelt one does not
// compile.
enum class Command {
    mnuFile,
    mnuFile_SelectFile,
    mnuFile_SaveAs,
    mnuFile_ImportQuips,
    mnuFile_ExportQuips,
    mnuWriteSigExit,
    mnuExit,
    mnuEdit,
    mnuAddNew,
    mnuDelete,
    mnuFind,
    mnuFindNext,
    mnuQuipList,
    mnuEdit_CopyToClipBd,
    mnuWriteSig,
    mnuGoTo,
    mnuBeginning,
    mnuEnd,
    mnuPrevious,
    mnuNext,
    mnuRecord,
    mnuRandomQuip,
    mnuOptions,
    mnuOPtions_Fields,
    mnuOptions_Field1,
    mnuOptions_Field2,
    mnuOptions_Field3,
    mnuOptions_Field4,
    mnuOptions_Field5,
    mnuOptions_Field6,
    mnuOptions_Field7,
    mnuOptions_Field8,
    mnuOptions_QuipField,
    mnuOptions_Field9,
    mnuOptions_Field10,
    mnuOptions_Field11,
    mnuOptions_Field12,
    mnuOptions_Field13,
    mnuOptions_Field14,
    mnuOptions_Field15,
    mnuOptions_Field16,
    mnuWittletStartMin,
    mnuModSigFileDef,
    mnuSentFile,
    mnuWatchSentFile,
    mnuModSentFileDef,
    mnuOptions_ShowTask,
    mnuTimer,
    mnuTimerEnable,
    mnuSetTime,
    mnuStartAtLogin,
    mnuSignatures,
    mnuTblShoot,
    mnuTbl_TurnOff,
    mnuTbl_GetReg,
    mnuTbl_SaveReg,
    mnuTbl_TmrBeep,
    mnuTbl_BeepQuip,
    mnuTbl_Main,
    mnuTbl_CopyToClipBd,
    mnuTbl_MainGetFields,
    mnuTbl_MainSaveFields,
    mnuTbl_MainGetReg,
    mnuTbl_MainOpenQuip,
    mnuTbl_MainSaveReg,
    mnuTbl_MainSelSentFileTmr,
    mnuTbl_MainShowCurRec,
    mnuTbl_MainShowFields,
    mnuTbl_MainWrtSigTmr,
    mnuTbl_MainWrtSig,
    mnuTbl_MainWrtSigRTF,
    mnuTbl_SaveAs,
    mnuTbl_SaveAsOK,
    mnuTbl_SF,
    mnuTbl_SF_cmdOK,
    mnuTbl_SelSend,
    mnuTbl_SelSendOK,
    mnuTbl_SelSig,
    mnuTbl_SelSigOK,
    mnuTbl_Time,
    mnuTbl_TimeOK,
    mnuHelp,
    mnuHowTo,
    mnuAbout,
    mnuLicense,
    mnuSupport,
    mnuPopSysTray,
    mnuPopShow,
    mnuPopCopy,
    mnuPopWrite,
    mnuPopRemove,
};

// The main window's menus as data: every menu, item and separator in order, with caption,
// shortcut, check mark, enabled and visible state, and the handler an item runs. The menu bar
// and the tray menu mirror this table; logic and tests change states and trigger items here.
class CommandTable : public QObject {
    Q_OBJECT
public:
    enum class Kind { Menu, Item, Separator };

    struct Entry {
        Kind kind = Kind::Item;
        Command command{};       // for a separator, the menu it stands in
        QString name;            // control name, also the QAction/QMenu object name
        QString parent;          // the menu it stands in; empty for the bar's own menus
        QString caption;         // with "&" before the access key
        QString shortcut;        // portable text of a key sequence ("Ctrl+A", "Shift+Del", "F2")
        bool checkable = false;  // shows a check mark when checked
        bool checked = false;
        bool enabled = true;
        bool visible = true;
        std::function<void()> handler;
    };

    static constexpr int kCommandCount = int(Command::mnuPopRemove) + 1;

    // The command's control name, the object name of its QAction or QMenu.
    static QString name(Command command);

    CommandTable();

    const std::vector<Entry>& entries() const { return m_entries; }
    const Entry& entry(Command command) const;
    QStringList children(Command parent) const;  // names in order, separators as "-"

    void setChecked(Command command, bool checked);
    void setEnabled(Command command, bool enabled);
    void setVisible(Command command, bool visible);
    void setCaption(Command command, const QString& caption);
    void setHandler(Command command, std::function<void()> handler);

    // A user's choice of the item: runs its handler when the item and every menu above it are
    // enabled; a disabled item, or one whose operation is not built yet, does nothing.
    bool trigger(Command command);
    bool isOperational(Command command) const;
    // What the menu shows: an item without an operation yet shows disabled.
    bool shownEnabled(Command command) const;

signals:
    void changed(wittlet::Command command);

private:
    Entry& find(Command command);

    std::vector<Entry> m_entries;
    std::array<size_t, kCommandCount> m_index{};  // a command's place in m_entries
    std::array<std::optional<Command>, kCommandCount> m_parent{};
};

}  // namespace wittlet
