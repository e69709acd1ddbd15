#pragma once

#include <QColor>
#include <QHash>
#include <QMainWindow>
#include <array>
#include <functional>

#include "window/CommandTable.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;

namespace wittlet {

class Dialogs;
class FieldRows;
class QuipBox;
class QuipEdit;
class WindowModel;
enum class TextColour;

// What the main window mirrors, and the few things it tells the program that owns them.
struct MainWindowModels {
    WindowModel& window;
    CommandTable& commands;
    QuipBox& quipBox;
    FieldRows& fieldRows;
    Dialogs& dialogs;  // the beep for a refused character
    // Whether the program has ended: a widget's late signal then changes nothing.
    std::function<bool()> ended;
    // The window's unload (closing it ends the program) and its key preview.
    std::function<void()> unload;
    std::function<void(int characterCode)> keyPreview;
};

// frmQuip: the sixteen field rows, the quip box and the menus. It mirrors the application's
// models and forwards what the user does; it keeps no state of its own.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(MainWindowModels models, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The program's icons; needed before the first icon is made (the tray's, in main).
    static void registerResources();

    QMenu* trayMenu() const { return m_menus.value(CommandTable::name(Command::mnuPopSysTray)); }
    QAction* action(const QString& name) const { return m_actions.value(name); }
    QMenu* menu(const QString& name) const { return m_menus.value(name); }

    std::array<QCheckBox*, 16> chkField{};
    std::array<QLineEdit*, 16> TextField{};
    QuipEdit* txtQuip = nullptr;
    QCheckBox* chkQuip = nullptr;
    QLabel* Image1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildRows();
    // A vertical place or height of the design in pixels, with the rows grown for the font.
    int rowScaled(double twips) const;
    void buildMenus();
    void mirror(Command command);
    void applyPosition();
    void wireFieldRows();
    void mirrorFieldRow(int row);
    QColor textColour(TextColour colour, const QColor& base) const;
    void applyMinimized(bool minimized, bool evenHidden = false);
    void applyVisible(bool visible);
    void showOwnedDialogs();

    MainWindowModels m_models;
    double m_rowScale = 1.0;  // how much taller than designed the font makes the rows
    QHash<QString, QAction*> m_actions;
    QHash<QString, QMenu*> m_menus;
};

}  // namespace wittlet
