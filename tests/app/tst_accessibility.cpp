#include <QAccessible>
#include <QAction>
#include <QTableView>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtTest>
#include <functional>
#include <memory>

#include "app/MainWindowWiring.h"
#include "app/QuipListWiring.h"
#include "application/Application.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"
#include "widgets/ChooserWindow.h"
#include "widgets/ChooserWindows.h"
#include "widgets/HelpWindow.h"
#include "widgets/MainWindow.h"
#include "widgets/QuipListWindow.h"
#include "widgets/SignaturesWindow.h"
#include "widgets/TimeDelayWindow.h"

using namespace wittlet;
using namespace wittlet::test;

namespace {

// What a screen reader needs a name for: what the user works with, what shows a picture, and a
// label (an empty one reads as nothing at all). The parts of a list, table or tree (its rows and
// cells) speak with their own text, a scroll bar or a menu bar with its role; a size grip or a
// splitter's handle is for the pointer alone.
bool needsName(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::Link:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::Graphic:
    case QAccessible::StaticText: return true;
    default: return false;
    }
}

// Every element below a window that needs a name and has none, by its path of object names (or
// roles), with its role. Hidden elements count: they show at times (the write's picture, a note
// of the preview).
void unnamed(QAccessibleInterface* element, const QString& path, QStringList& found,
             QStringList& all)
{
    if (!element || !element->isValid()) return;
    const QObject* object = element->object();
    const QString role = QString::number(int(element->role()), 16);
    const QString here =
        path + "/" +
        (object && !object->objectName().isEmpty() ? object->objectName() : "role 0x" + role);
    all << here + " [" + element->text(QAccessible::Name) + "]";
    if (needsName(element->role()) && element->text(QAccessible::Name).trimmed().isEmpty())
        found << here + " (role 0x" + role + ")";
    for (int i = 0; i < element->childCount(); ++i) unnamed(element->child(i), here, found, all);
}

// The program with every window it shows, each made as the program makes it.
struct Program {
    FakePlatform p;
    QtDesktop desktop;
    HelpWindows helpWindows{p.settings.get()};
    std::unique_ptr<Application> app;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<ChooserWindows> choosers;

    Program()
    {
        writeAll(p.file("quip.dat"), quipRecords({"alpha", "beta"}));
        p.defineSignatureFile();  // plain text: the preview's note on the format is empty
        desktop.setHelpHooks(helpWindows.hooks());
        Platform platform = p.platform();
        app = std::make_unique<Application>(
            Platform{platform.dialogs, platform.tray, platform.clipboard, platform.process,
                     platform.random, platform.settings, desktop, platform.programDir});
        window = std::make_unique<MainWindow>(mainWindowModels(*app));
        choosers = std::make_unique<ChooserWindows>(app->choosers);
        app->startUp(window.get());
        window->show();
    }
};

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void everyElementHasAName_data()
    {
        QTest::addColumn<QString>("window");
        for (const char* window :
             {"main", "quip list", "time delay", "help", "signatures", "signature file",
              "sent file", "select fields file", "save fields file"})
            QTest::newRow(window) << window;
    }
    // A screen reader walking each window finds a name on every element that the user works
    // with, every picture and every label; the help text offers its links as links.
    void everyElementHasAName()
    {
        QFETCH(QString, window);
        Program program;
        std::unique_ptr<QWidget> owned;
        QWidget* shown = nullptr;
        if (window == "main") {
            shown = program.window.get();
        } else if (window == "quip list") {
            auto list = std::make_unique<QuipListWindow>(quipListWindowModels(*program.app));
            list->showAndRaise();
            list->grdQuips->setCurrentIndex(program.app->quipList.index(0, 1));
            list->updatePreview();
            shown = list.get();
            owned = std::move(list);
        } else if (window == "time delay") {
            owned = std::make_unique<TimeDelayWindow>(program.app->timeDelay, program.window.get());
            program.app->timeDelay.open();
            shown = owned.get();
        } else if (window == "help") {
            program.app->help.contents();
            shown = program.helpWindows.window();
        } else if (window == "signatures") {
            owned = std::make_unique<SignaturesWindow>(program.app->signaturesModel);
            owned->show();
            shown = owned.get();
        } else {
            const ChooserId id = window == "signature file"       ? ChooserId::SigFile
                                 : window == "sent file"          ? ChooserId::SentFile
                                 : window == "select fields file" ? ChooserId::SelectFieldsFile
                                                                  : ChooserId::SaveFieldsFile;
            program.choosers->showModeless(id);
            shown = program.choosers->existing(id);
        }
        QVERIFY(shown);
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        QStringList found, all;
        unnamed(QAccessible::queryAccessibleInterface(shown), QString(), found, all);
        if (qEnvironmentVariableIsSet("WITTLET_A11Y_DUMP")) qInfo().noquote() << all.join("\n");
        QVERIFY2(found.isEmpty(), qPrintable(found.join("\n")));

        if (window == "help") {
            // The help text's links are elements of their own: a link with its text as its
            // name, one for every link of the document.
            QTextBrowser* text = program.helpWindows.window()->txtHelp;
            QAccessibleInterface* browser = QAccessible::queryAccessibleInterface(text);
            QVERIFY(browser);
            QStringList links;
            std::function<void(QAccessibleInterface*)> collect = [&](QAccessibleInterface* e) {
                if (!e) return;
                if (e->role() == QAccessible::Link) links << e->text(QAccessible::Name);
                for (int i = 0; i < e->childCount(); ++i) collect(e->child(i));
            };
            collect(browser);
            QStringList anchors;
            for (QTextBlock block = text->document()->begin(); block.isValid();
                 block = block.next())
                for (auto it = block.begin(); !it.atEnd(); ++it)
                    if (it.fragment().charFormat().isAnchor() &&
                        !it.fragment().charFormat().anchorHref().isEmpty())
                        anchors << it.fragment().text();
            QVERIFY(!anchors.isEmpty());
            QCOMPARE(links, anchors);
            // Pressed, a link inside the help goes where it points, as a click does.
            for (int i = 0; i < browser->childCount(); ++i) {
                QAccessibleInterface* link = browser->child(i);
                if (!link || link->role() != QAccessible::Link ||
                    !link->text(QAccessible::Description).startsWith('#'))
                    continue;
                QVERIFY(link->actionInterface());
                QVERIFY(link->rect().isValid());
                const QString fragment = link->text(QAccessible::Description).mid(1);
                link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                QCOMPARE(text->source().fragment(), fragment);
                break;
            }
            QVERIFY(!text->source().fragment().isEmpty());
        }
    }
};

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
