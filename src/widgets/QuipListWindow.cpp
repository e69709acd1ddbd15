#include "QuipListWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "fields/FieldRows.h"
#include "platform/Dialogs.h"
#include "platform/qt/DialogFit.h"
#include "quips/QuipBox.h"
#include "quips/QuipFile.h"
#include "quips/QuipListModel.h"
#include "settings/QuipListPlace.h"
#include "signature/SignatureList.h"
#include "signature/SignatureOutput.h"
#include "signature/SignaturePreview.h"
#include "signature/SignatureSettings.h"
#include "widgets/Icons.h"
#include "widgets/QuipEdit.h"
#include "widgets/Twips.h"

namespace wittlet {
namespace {

// A quip's text is edited in place in the quip box's own editor, so it refuses what the quip box
// refuses (more than 250 stored characters, a character that Windows-1252 cannot hold), with the
// same beep. Return ends the edit and keeps it; Ctrl+Return or Shift+Return types a line break,
// as Ctrl+Tab types the tab that Tab does not. What is typed goes to the model as it is typed, so
// a change of the quip on show leaves the cell as the user left it, and every end of the program
// saves it.
class QuipDelegate : public QStyledItemDelegate {
public:
    QuipDelegate(QuipListModel& list, Dialogs& dialogs, QObject* parent)
        : QStyledItemDelegate(parent), m_list(list), m_dialogs(dialogs)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override
    {
        auto* editor = new QuipEdit(parent);
        editor->setObjectName(QStringLiteral("txtQuipInPlace"));
        editor->setAccessibleName(tr("Quip"));
        editor->setTabChangesFocus(true);
        editor->onRefused = [this, editor](const QString& note) {
            m_dialogs.beep();
            showRefusedNote(editor, note);
        };
        m_list.editOpened(index.row());
        connect(editor, &QuipEdit::userEdited, &m_list, &QuipListModel::editTyped);
        return editor;
    }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        m_list.editClosed();
        QStyledItemDelegate::destroyEditor(editor, index);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The view sets the editor anew at every change of the row's data, which every change
        // of the quip on show brings: what the user typed stays. A cell opened again after the
        // rows were rebuilt starts from what was typed in it.
        auto* quip = static_cast<QuipEdit*>(editor);
        const char* filled = "wittletFilled";
        if (m_list.editHasTyping()) {
            if (quip->property(filled).toBool()) return;
            quip->setStoredText(m_list.editText());
        } else {
            quip->setStoredText(index.data(Qt::EditRole).toString());
        }
        quip->setProperty(filled, true);
        quip->moveCursor(QTextCursor::End);
    }
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override
    {
        // Saved in the record the edit was opened on.
        m_list.saveOpenEdit();
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const QList<int> spans = index.data(QuipListModel::MatchRole).value<QList<int>>();
        if (spans.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The row as the style draws it without its text, then the text with the search's
        // matches marked: black on a bright yellow, legible on a light and on a dark palette;
        // in a selected row underlined in the selection's text colour.
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        textRect.adjust(margin, 0, -margin, 0);
        const bool selected = opt.state & QStyle::State_Selected;
        QList<QTextLayout::FormatRange> formats;
        for (qsizetype i = 0; i + 1 < spans.size(); i += 2) {
            QTextLayout::FormatRange range;
            range.start = spans[i];
            range.length = spans[i + 1];
            if (selected) {
                range.format.setFontUnderline(true);
            } else {
                range.format.setBackground(QColor::fromRgba(QuipListWindow::kMatchMark));
                range.format.setForeground(QColor(Qt::black));
            }
            formats << range;
        }
        QTextLayout layout(text, opt.font);
        layout.setFormats(formats);
        QTextOption textOption;
        textOption.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(textOption);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) line.setLineWidth(std::numeric_limits<int>::max() / 256);
        layout.endLayout();
        painter->save();
        painter->setClipRect(textRect);
        painter->setPen(selected ? opt.palette.color(QPalette::HighlightedText)
                                 : opt.palette.color(QPalette::Text));
        const qreal top =
            textRect.top() + (textRect.height() - (line.isValid() ? line.height() : 0)) / 2;
        layout.draw(painter, QPointF(textRect.left(), top));
        painter->restore();
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex&) const override
    {
        // Room for a few lines: a quip may hold line breaks.
        QRect r = option.rect;
        r.setHeight(std::max(r.height(), editor->fontMetrics().lineSpacing() * 4 + 8));
        editor->setGeometry(r);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                auto* editor = static_cast<QWidget*>(object);
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    QuipListModel& m_list;
    Dialogs& m_dialogs;
};

}  // namespace

QuipListWindow::QuipListWindow(QuipListWindowModels models, QWidget* parent)
    : QMainWindow(parent), m_models(std::move(models))
{
    setObjectName(QStringLiteral("frmQuipList"));
    setWindowTitle(tr("Quips"));
    setWindowIcon(programIcon());
    build();

    QuipListModel& list = m_models.list;
    connect(&list, &QuipListModel::countChanged, this, &QuipListWindow::updateCount);
    connect(&list, &QuipListModel::editKept, this, [this](int row) {
        const QModelIndex index = m_models.list.index(row, QuipListModel::TextColumn);
        grdQuips->setCurrentIndex(index);
        grdQuips->scrollTo(index);
        grdQuips->edit(index);
    });
    connect(&list, &QAbstractItemModel::dataChanged, this, &QuipListWindow::schedulePreview);
    connect(&list, &QAbstractItemModel::modelReset, this, &QuipListWindow::schedulePreview);
    connect(&m_models.fieldRows, &FieldRows::rowChanged, this, &QuipListWindow::schedulePreview);
    connect(&m_models.quipBox, &QuipBox::textChanged, this, &QuipListWindow::schedulePreview);
    updateCount();
    updatePreview();
}

QuipListWindow::~QuipListWindow()
{
    // The children go after this window: a cell still open then leaves what was typed to the
    // model, whose news no longer reaches this window.
    m_models.list.disconnect(this);
    m_models.fieldRows.disconnect(this);
    m_models.quipBox.disconnect(this);
}

void QuipListWindow::build()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    setCentralWidget(central);
    auto* searchLabel = new QLabel(tr("&Search:"), this);
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setAccessibleName(tr("Search"));
    txtSearch->setPlaceholderText(tr("Type to narrow the list"));
    txtSearch->setClearButtonEnabled(true);
    // The clear button is a picture alone: a screen reader needs its name.
    for (QWidget* button : txtSearch->findChildren<QToolButton*>())
        button->setAccessibleName(tr("Clear the search"));
    searchLabel->setBuddy(txtSearch);
    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lblCount->setAccessibleName(tr("Quips shown"));

    grdQuips = new QTableView(this);
    grdQuips->setObjectName(QStringLiteral("grdQuips"));
    grdQuips->setAccessibleName(tr("Quips"));
    grdQuips->setModel(&m_models.list);
    grdQuips->setItemDelegateForColumn(QuipListModel::TextColumn,
                                       new QuipDelegate(m_models.list, m_models.dialogs, grdQuips));
    grdQuips->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdQuips->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A double-click and Enter make the quip current; F2 edits it in place.
    grdQuips->setEditTriggers(QAbstractItemView::EditKeyPressed);
    grdQuips->setWordWrap(false);
    grdQuips->setTabKeyNavigation(false);
    grdQuips->setAlternatingRowColors(true);
    grdQuips->verticalHeader()->hide();
    // Every row as tall as one line: the view then never measures rows, whatever their number.
    QHeaderView* rows = grdQuips->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(fontMetrics().height() + 6);
    QHeaderView* columns = grdQuips->horizontalHeader();
    columns->setSectionResizeMode(QuipListModel::NumberColumn, QHeaderView::Fixed);
    columns->resizeSection(QuipListModel::NumberColumn,
                           fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12);
    columns->setSectionResizeMode(QuipListModel::TextColumn, QHeaderView::Stretch);
    grdQuips->installEventFilter(this);
    txtSearch->installEventFilter(this);

    cmdAdd = new QPushButton(tr("&Add"), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdDelete = new QPushButton(tr("&Delete"), this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdUndo = new QPushButton(tr("U&ndo"), this);
    cmdUndo->setObjectName(QStringLiteral("cmdUndo"));
    cmdUndo->setToolTip(tr("Undo the list's last delete or edit (Ctrl+Z)"));
    cmdUndo->setEnabled(m_models.list.canUndo());
    cmdUse = new QPushButton(tr("&Use This Quip"), this);
    cmdUse->setObjectName(QStringLiteral("cmdUse"));
    for (QPushButton* button : {cmdAdd, cmdDelete, cmdUndo, cmdUse}) button->setAutoDefault(false);

    tabPreviews = new QTabWidget(this);
    tabPreviews->setObjectName(QStringLiteral("tabPreviews"));
    tabPreviews->setAccessibleName(tr("Signatures"));
    tabPreviews->setDocumentMode(true);
    const PreviewTab first = addPreviewTab();
    lblPreviewFile = first.note;
    lblPreviewFile->setObjectName(QStringLiteral("lblPreviewFile"));
    txtPreview = first.text;
    txtPreview->setObjectName(QStringLiteral("txtPreview"));
    lblFormat = first.format;
    lblFormat->setObjectName(QStringLiteral("lblFormat"));
    lblHints = first.hints;
    lblHints->setObjectName(QStringLiteral("lblHints"));
    auto* previewBox = tabPreviews;

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(grdQuips);
    splitter->addWidget(previewBox);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(txtSearch, 1);
    searchRow->addWidget(lblCount);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdDelete);
    buttons->addWidget(cmdUndo);
    buttons->addStretch(1);
    buttons->addWidget(cmdUse);
    auto* layout = new QVBoxLayout(central);
    layout->addLayout(searchRow);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    setTabOrder(txtSearch, grdQuips);
    setTabOrder(grdQuips, cmdAdd);
    setTabOrder(cmdAdd, cmdDelete);
    setTabOrder(cmdDelete, cmdUndo);
    setTabOrder(cmdUndo, cmdUse);
    setTabOrder(cmdUse, txtPreview);

    connect(txtSearch, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_models.ended()) m_models.list.setPhrase(text);
    });
    connect(grdQuips, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        grdQuips->setCurrentIndex(index);
        makeCurrent();
    });
    connect(grdQuips->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &QuipListWindow::updatePreview);
    connect(cmdAdd, &QPushButton::clicked, this, &QuipListWindow::addQuip);
    connect(cmdDelete, &QPushButton::clicked, this, &QuipListWindow::deleteSelected);
    connect(cmdUndo, &QPushButton::clicked, this, &QuipListWindow::undo);
    connect(&m_models.list, &QuipListModel::undoChanged, cmdUndo,
            [this] { cmdUndo->setEnabled(m_models.list.canUndo()); });
    connect(cmdUse, &QPushButton::clicked, this, &QuipListWindow::useQuip);

    // About sixty characters wide and twenty-five lines high at the user's font, until the user
    // gives it a size of their own.
    resize(fontMetrics().averageCharWidth() * 90, fontMetrics().lineSpacing() * 32);
}

QuipListWindow::PreviewTab QuipListWindow::addPreviewTab()
{
    // A page that scrolls when the pane is shorter than the signature; the box itself is as
    // tall as its text.
    auto* scroll = new QScrollArea(tabPreviews);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(scroll);
    PreviewTab tab;
    tab.note = new QLabel(page);
    tab.note->setWordWrap(true);
    tab.text = new QPlainTextEdit(page);
    tab.text->setAccessibleName(tr("Signature preview"));
    tab.text->setReadOnly(true);
    tab.text->setLineWrapMode(QPlainTextEdit::NoWrap);
    tab.text->setTabChangesFocus(true);
    tab.text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Fixed pitch, as a mail reader shows a plain-text signature, at the user's font size.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(font().pointSizeF());
    tab.text->setFont(fixed);
    tab.note->setBuddy(tab.text);
    tab.format = new QLabel(page);
    tab.format->setAccessibleName(tr("Signature format"));
    tab.format->setWordWrap(true);
    tab.hints = new QLabel(page);
    tab.hints->setAccessibleName(tr("Signature hints"));
    tab.hints->setWordWrap(true);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(tab.note);
    layout->addWidget(tab.text);
    layout->addWidget(tab.format);
    layout->addWidget(tab.hints);
    layout->addStretch(1);
    scroll->setWidget(page);
    tabPreviews->addTab(scroll, QString());
    m_previewTabs.push_back(tab);
    return tab;
}

void QuipListWindow::showPreview(const PreviewTab& tab, const SignaturePreview& preview)
{
    tab.note->setText(preview.fileNote);
    if (tab.text->toPlainText() != preview.text) tab.text->setPlainText(preview.text);
    // As tall as the text: every line, the box's margins and frame, and the scroll bar of a
    // line wider than the box.
    QPlainTextEdit* box = tab.text;
    // (The lines as the box lays them out, and the pixel it keeps free below the last.)
    qreal laidOut = 0;
    QTextDocument* document = box->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        laidOut += document->documentLayout()->blockBoundingRect(block).height();
    laidOut = std::max<qreal>(laidOut, QFontMetricsF(box->font()).lineSpacing());
    const QMargins margins = box->contentsMargins();
    int height = int(std::ceil(laidOut)) + 1 + 2 * int(document->documentMargin()) + margins.top() +
                 margins.bottom() + 2 * box->frameWidth();
    const int widest = box->fontMetrics().horizontalAdvance(QString(preview.widestColumns, 'M'));
    if (widest + 2 * int(box->document()->documentMargin()) > box->viewport()->width())
        height += box->horizontalScrollBar()->sizeHint().height();
    box->setFixedHeight(height);
    tab.format->setText(preview.formatNote);
    tab.format->setVisible(!preview.formatNote.isEmpty());
    tab.hints->setText(preview.hints.join(QLatin1Char('\n')));
    tab.hints->setVisible(!preview.hints.isEmpty());
}

void QuipListWindow::showAndRaise()
{
    if (!m_placed) applyPlace();
    if (!isVisible()) {
        // It opens at the quip on show, wherever that stands in the list.
        const int row = m_models.list.currentRow();
        if (row >= 0) {
            const QModelIndex index = m_models.list.index(row, QuipListModel::TextColumn);
            grdQuips->setCurrentIndex(index);
            grdQuips->scrollTo(index, QAbstractItemView::PositionAtCenter);
        }
    }
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    txtSearch->setFocus();
}

Twips QuipListWindow::placeTwips() const
{
    // The place is kept in twips of the screen's own pixels: a place stored at one scale is the
    // same place on the screen at another, where the window's pixels are larger or smaller (at
    // twice the scale, a window's pixel is two of the screen's, and there are half as many of
    // them to the inch).
    const QScreen* s = screen();
    return Twips(Twips::forScreen(s).dotsPerInch() / (s ? s->devicePixelRatio() : 1.0));
}

void QuipListWindow::applyPlace()
{
    const QuipListPlace& place = m_models.place;
    QRect inside(QPoint(), size());
    if (place.stored()) {
        const Twips t = placeTwips();
        inside = QRect(t.px(place.left), t.px(place.top), t.px(place.width), t.px(place.height));
    } else if (const QScreen* s = screen()) {
        inside.moveCenter(s->availableGeometry().center());
    }
    // Kept wholly on the screen, whatever was stored, the scale or the font.
    placeOnScreen(this, inside);
    m_placed = true;
}

void QuipListWindow::keepPlace()
{
    if (!m_placed || !isVisible() || isMinimized() || isMaximized()) return;
    const Twips t = placeTwips();
    const QRect r = geometry();
    QuipListPlace& place = m_models.place;
    const double left = t.twips(r.x()), top = t.twips(r.y());
    const double width = t.twips(r.width()), height = t.twips(r.height());
    if (place.left == left && place.top == top && place.width == width && place.height == height)
        return;
    place.left = left;
    place.top = top;
    place.width = width;
    place.height = height;
    place.changed = true;
}

void QuipListWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    keepPlace();
}

void QuipListWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    keepPlace();
}

void QuipListWindow::closeEvent(QCloseEvent* event)
{
    keepPlace();
    if (!m_models.ended()) m_models.savePlace();
    event->accept();
}

bool QuipListWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return QMainWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == txtSearch) {
        if (key->key() == Qt::Key_Escape && !txtSearch->text().isEmpty()) {
            txtSearch->clear();
            return true;
        }
        if (key->key() == Qt::Key_Down && m_models.list.rowCount() > 0) {
            grdQuips->setFocus();
            if (!grdQuips->currentIndex().isValid())
                grdQuips->setCurrentIndex(m_models.list.index(0, QuipListModel::TextColumn));
            return true;
        }
    } else if (watched == grdQuips) {
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            makeCurrent();
            return true;
        }
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            deleteSelected();
            return true;
        }
        if (key->matches(QKeySequence::Undo)) {
            undo();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void QuipListWindow::keyPressEvent(QKeyEvent* event)
{
    // Esc that no control took (the search box takes it while it holds a search, an editor in
    // place while it is open) closes the window, as it closes the program's dialogs.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

int QuipListWindow::selectedRecord() const
{
    return m_models.list.recordAt(grdQuips->currentIndex().row());
}

void QuipListWindow::updateCount()
{
    const QuipListModel& list = m_models.list;
    lblCount->setText(list.searching() ? tr("%1 \u2026").arg(list.countText()) : list.countText());
}

void QuipListWindow::schedulePreview()
{
    if (m_previewPending) return;
    m_previewPending = true;
    QMetaObject::invokeMethod(this, &QuipListWindow::updatePreview, Qt::QueuedConnection);
}

void QuipListWindow::updatePreview()
{
    m_previewPending = false;
    if (m_models.ended()) return;
    const int32_t record = selectedRecord();
    const bool any = record > 0;
    cmdDelete->setEnabled(grdQuips->selectionModel()->hasSelection() || any);
    cmdUse->setEnabled(any);
    // A tab for each signature, named by its file.
    const std::vector<AddedSignature>& added = m_models.added.added();
    while (m_previewTabs.size() < added.size() + 1) addPreviewTab();
    while (m_previewTabs.size() > added.size() + 1) {
        QWidget* page = tabPreviews->widget(int(m_previewTabs.size()) - 1);
        tabPreviews->removeTab(int(m_previewTabs.size()) - 1);
        delete page;
        m_previewTabs.pop_back();
    }
    const QString firstFile = m_models.sig.defined() ? m_models.sig.filePath() : QString();
    tabPreviews->setTabText(
        0, firstFile.isEmpty() ? tr("Signature") : QFileInfo(firstFile).fileName());
    tabPreviews->setTabToolTip(0, QDir::toNativeSeparators(firstFile));
    for (size_t i = 0; i < added.size(); ++i) {
        tabPreviews->setTabText(int(i) + 1, QFileInfo(added[i].file).fileName());
        tabPreviews->setTabToolTip(int(i) + 1, QDir::toNativeSeparators(added[i].file));
    }
    if (!any) {
        SignaturePreview none;
        none.fileNote = tr("Select a quip to see the signature it makes.");
        for (const PreviewTab& tab : m_previewTabs) showPreview(tab, none);
        return;
    }
    QuipRecord quip;
    quip.setFromText(m_models.list.storedText(record));
    showPreview(m_previewTabs.front(),
                SignaturePreview::of(m_models.signature, m_models.sig, quip));
    for (size_t i = 0; i < added.size(); ++i)
        showPreview(m_previewTabs[i + 1],
                    SignaturePreview::ofAdded(m_models.signature, added[i], m_models.fields, quip));
}

void QuipListWindow::makeCurrent()
{
    if (m_models.ended()) return;
    const int row = grdQuips->currentIndex().row();
    if (row < 0) return;
    m_models.list.makeCurrent(row);
}

void QuipListWindow::deleteSelected()
{
    if (m_models.ended()) return;
    std::vector<int> rows;
    for (const QModelIndex& index : grdQuips->selectionModel()->selectedRows())
        rows.push_back(index.row());
    if (rows.empty() && grdQuips->currentIndex().isValid())
        rows.push_back(grdQuips->currentIndex().row());
    const int first = rows.empty() ? 0 : *std::min_element(rows.begin(), rows.end());
    if (!m_models.list.deleteRows(rows)) return;
    // The row where the first deleted quip stood shows what followed it.
    const int row = std::min(first, m_models.list.rowCount() - 1);
    if (row >= 0) grdQuips->setCurrentIndex(m_models.list.index(row, QuipListModel::TextColumn));
}

void QuipListWindow::addQuip()
{
    if (m_models.ended()) return;
    const int row = m_models.list.addQuip();
    if (row < 0) return;
    const QModelIndex index = m_models.list.index(row, QuipListModel::TextColumn);
    grdQuips->setCurrentIndex(index);
    grdQuips->scrollTo(index);
    grdQuips->setFocus();
    grdQuips->edit(index);
}

void QuipListWindow::undo()
{
    if (m_models.ended()) return;
    const int32_t record = m_models.list.undo();
    if (record == 0) return;
    // The first quip put back is selected.
    const int row = m_models.list.rowOf(record);
    if (row < 0) return;
    const QModelIndex index = m_models.list.index(row, QuipListModel::TextColumn);
    grdQuips->setCurrentIndex(index);
    grdQuips->scrollTo(index);
}

void QuipListWindow::useQuip()
{
    if (m_models.ended()) return;
    const int row = grdQuips->currentIndex().row();
    if (row < 0) return;
    m_models.list.makeCurrent(row);
    if (!m_models.ended()) m_models.writeSignature();
}

}  // namespace wittlet
