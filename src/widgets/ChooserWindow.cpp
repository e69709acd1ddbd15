#include "ChooserWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <algorithm>
#include <cmath>
#include <functional>

#include "chooser/Choosers.h"
#include "chooser/DirectoryTreeModel.h"
#include "chooser/FileListModel.h"
#include "platform/qt/DialogFit.h"
#include "widgets/Twips.h"

namespace wittlet {
namespace {

// Design of the window, in twips, the same for every instance.
constexpr double kChooserWidth = 7770;
constexpr double kChooserHeight = 3615;

struct Place {
    double left, top, width, height;
};
constexpr Place kLabel1{240, 120, 1095, 255};
constexpr Place kFileName{240, 360, 2655, 375};
constexpr Place kFiles{240, 840, 2652, 1776};
constexpr Place kFileTypeLabel{240, 2880, 1095, 255};
constexpr Place kFileType{240, 3120, 2655, 315};
constexpr Place kDirectoriesLabel{3240, 120, 1215, 255};
constexpr Place kDirName{3240, 360, 2775, 375};
constexpr Place kDirectory{3240, 840, 2775, 1830};
// There are no drives here; the place of the drive list offers the hidden files instead.
constexpr Place kShowHidden{3240, 3120, 2775, 315};
constexpr Place kOK{6360, 480, 1215, 495};
constexpr Place kCancel{6360, 1200, 1215, 495};

template <typename W>
W* placed(W* widget, const char* name, const Twips& t, const Place& p)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(t.rect(p.left, p.top, p.width, p.height));
    return widget;
}

// How a control follows the window when it grows beyond its design and the divider between the
// columns: the file column and the directory column take the widths the divider gives them (by
// design the left half of the new width and the right half), their labels never narrower than
// designed, the buttons keep to the right edge; the two lists take the new height, and what
// stands below them moves down.
enum Column { FileColumn, FileLabel, DirectoryColumn, DirectoryLabel, Buttons };
enum Rows { AboveLists, List, BelowLists };
struct Growth {
    QSize extra;    // the window beyond its design
    int files = 0;  // the file column beyond its design (less than 0: narrower)
    int directories = 0;
};
QRect grown(const Twips& t, const Place& p, Column column, Rows rows, const Growth& g)
{
    QRect r = t.rect(p.left, p.top, p.width, p.height);
    switch (column) {
    case FileColumn: r.setWidth(r.width() + g.files); break;
    case FileLabel: r.setWidth(r.width() + std::max(0, g.files)); break;
    case DirectoryColumn:
        r.translate(g.files, 0);
        r.setWidth(r.width() + g.directories);
        break;
    case DirectoryLabel:
        r.translate(g.files, 0);
        r.setWidth(r.width() + std::max(0, g.directories));
        break;
    case Buttons: r.translate(g.extra.width(), 0); break;
    }
    if (rows == List) r.setHeight(r.height() + g.extra.height());
    if (rows == BelowLists) r.translate(0, g.extra.height());
    return r;
}

// The divider between the two columns, in the gap the design leaves between them: the pointer
// drags it, and it looks like the style's splitter handle.
class ColumnDivider final : public QWidget {
public:
    std::function<void()> onPress;
    std::function<void(int dx, bool done)> onDrag;

    explicit ColumnDivider(QWidget* parent) : QWidget(parent) { setCursor(Qt::SplitHCursor); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QStyleOption option;
        option.initFrom(this);
        option.state |= QStyle::State_Horizontal;
        style()->drawControl(QStyle::CE_Splitter, &option, &painter, this);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
        m_from = qRound(event->scenePosition().x());
        m_dragging = true;
        if (onPress) onPress();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_dragging && onDrag) onDrag(qRound(event->scenePosition().x()) - m_from, false);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (!m_dragging || event->button() != Qt::LeftButton) return;
        m_dragging = false;
        if (onDrag) onDrag(qRound(event->scenePosition().x()) - m_from, true);
    }

private:
    int m_from = 0;
    bool m_dragging = false;
};

// Every row of the directory tree is a folder.
class FolderDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QStyle* style = option->widget ? option->widget->style() : QApplication::style();
        option->icon = style->standardIcon(QStyle::SP_DirIcon);
        option->features |= QStyleOptionViewItem::HasDecoration;
    }
};

// The current directory's path: a deep one is shown cut in its middle, where it says least,
// so that its start and the folder's own name show; its text and its tip stay the whole path.
class PathLabel final : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect room = contentsRect();
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(room, int(alignment()),
                         fontMetrics().elidedText(text(), Qt::ElideMiddle, room.width()));
    }
};

}  // namespace

ChooserWindow::ChooserWindow(const ChooserInstance& instance, Choosers& choosers, QWidget* parent)
    : QDialog(parent), m_instance(instance), m_choosers(choosers)
{
    setObjectName(QString::fromLatin1(instance.name));
    setWindowTitle(tr(instance.caption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    buildControls();
    fitTheFont();
    m_directoryShare = m_choosers.directoryShare();

    // The designed size is the least: the window may grow, and its lists take the room.
    const Twips t = design();
    setMinimumSize(t.px(kChooserWidth), t.px(kChooserHeight));
    resize(minimumSize());
    // The size the user gave a chooser last: the room the tree was given stays.
    const Twips screenSize = Twips::forScreen(screen());
    if (const auto [width, height] = m_choosers.windowSize(); width > 0)
        resize(QSize(screenSize.px(width), screenSize.px(height)).expandedTo(minimumSize()));
    placeControls();
    const Twips screenTwips = Twips::forScreen(screen());
    const QPoint origin = screen() ? screen()->geometry().topLeft() : QPoint();
    placeOnScreen(
        this, QRect(origin + QPoint(screenTwips.px(instance.left), screenTwips.px(instance.top)),
                    size()));

    load();
}

ChooserWindow::~ChooserWindow() = default;

Twips ChooserWindow::design() const
{
    const double dotsPerInch = 1440.0 / Twips::forScreen(screen()).perPixel();
    return Twips(dotsPerInch * m_scale);
}

void ChooserWindow::fitTheFont()
{
    // A larger font than designed (a desktop set to 14 pt, say) would cut the labels and the
    // buttons' captions: the whole design grows in step until every one of them fits.
    const Twips t = Twips::forScreen(screen());
    const struct {
        const QWidget* widget;
        const Place& place;
    } texts[] = {{Label1, kLabel1},
                 {lblFileType, kFileTypeLabel},
                 {lblDirectories, kDirectoriesLabel},
                 {chkShowHidden, kShowHidden},
                 {cmdOK, kOK},
                 {cmdCancel, kCancel}};
    m_scale = 1.0;
    for (const auto& text : texts) {
        const QSize need = text.widget->sizeHint();
        m_scale = std::max({m_scale, need.width() / double(t.px(text.place.width)),
                            need.height() / double(t.px(text.place.height))});
    }
}

void ChooserWindow::buildControls()
{
    const Twips t = Twips::forScreen(screen());

    Label1 = placed(new QLabel(tr("File Name:"), this), "Label1", t, kLabel1);
    txtFileName = placed(new QLineEdit(this), "txtFileName", t, kFileName);
    Label1->setBuddy(txtFileName);
    txtFileName->setAccessibleName(tr("File name"));

    // The files of the current directory. The view lays out rows of one height without asking
    // every item.
    m_fileModel = new FileListModel(this);
    m_fileModel->setObjectName(QStringLiteral("fileModel"));
    filFiles = placed(new QListView(this), "filFiles", t, kFiles);
    filFiles->setModel(m_fileModel);
    filFiles->setUniformItemSizes(true);
    filFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    filFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    filFiles->setAccessibleName(tr("Files"));

    lblFileType = placed(new QLabel(tr("File Type:"), this), "lblFileType", t, kFileTypeLabel);
    cboFileType = placed(new QComboBox(this), "cboFileType", t, kFileType);
    cboFileType->setEditable(false);
    lblFileType->setBuddy(cboFileType);
    cboFileType->setAccessibleName(tr("File type"));
    cboFileType->view()->setAccessibleName(tr("File types"));

    lblDirectories =
        placed(new QLabel(tr("Directories:"), this), "lblDirectories", t, kDirectoriesLabel);
    lblDirName = placed(new PathLabel(this), "lblDirName", t, kDirName);

    m_dirModel = new DirectoryTreeModel(this);
    m_dirModel->setObjectName(QStringLiteral("directoryModel"));
    dirDirectory = placed(new QTreeView(this), "dirDirectory", t, kDirectory);
    dirDirectory->setModel(m_dirModel);
    dirDirectory->setItemDelegate(new FolderDelegate(dirDirectory));
    dirDirectory->setHeaderHidden(true);
    dirDirectory->setUniformRowHeights(true);
    dirDirectory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lblDirectories->setBuddy(dirDirectory);
    dirDirectory->setAccessibleName(tr("Directories"));

    chkShowHidden =
        placed(new QCheckBox(tr("Show hidden files"), this), "chkShowHidden", t, kShowHidden);
    chkShowHidden->setAccessibleName(tr("Show hidden files"));

    cmdOK = placed(new QPushButton(tr("&OK"), this), "cmdOK", t, kOK);
    cmdOK->setDefault(true);
    cmdCancel = placed(new QPushButton(tr("&Cancel"), this), "cmdCancel", t, kCancel);

    auto* divider = new ColumnDivider(this);
    divider->setObjectName(QStringLiteral("splColumns"));
    divider->setAccessibleName(tr("Divider between files and directories"));
    divider->setToolTip(tr("Drag to give the directories more room, or the files"));
    divider->onPress = [this] { m_dragFrom = dirDirectory->width(); };
    divider->onDrag = [this](int dx, bool done) { dragDivider(dx, done); };
    splColumns = divider;

    setTabOrder(txtFileName, filFiles);
    setTabOrder(filFiles, cboFileType);
    setTabOrder(cboFileType, dirDirectory);
    setTabOrder(dirDirectory, chkShowHidden);
    setTabOrder(chkShowHidden, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    // The user moves to a directory by clicking it, or with Enter on it (which then does not
    // reach OK). The tree's own moves of its current item, when rows come and go under it, do
    // not move the list.
    connect(dirDirectory, &QAbstractItemView::clicked, this, &ChooserWindow::onDirectoryChosen);
    dirDirectory->installEventFilter(this);
    dirDirectory->viewport()->installEventFilter(this);
    connect(dirDirectory, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (m_dirModel->canFetchMore(index)) m_dirModel->fetchMore(index);
        fitFolderNames();
    });
    connect(dirDirectory, &QTreeView::collapsed, this, [this] { fitFolderNames(); });
    connect(dirDirectory->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { fitFolderNames(); });
    // The folders read around the current directory push it down: keep it in view.
    connect(m_dirModel, &DirectoryTreeModel::directoryLoaded, this,
            [this] { keepCurrentFolderInView(); });

    connect(filFiles->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { onFileSelected(); });
    connect(filFiles, &QAbstractItemView::doubleClicked, this, &ChooserWindow::onFileDoubleClicked);
    connect(cboFileType, &QComboBox::currentIndexChanged, this, &ChooserWindow::onTypeClicked);
    connect(chkShowHidden, &QCheckBox::toggled, this, &ChooserWindow::onShowHidden);
    connect(cmdOK, &QPushButton::clicked, this, &ChooserWindow::onOk);
    // Cancel (and Esc) only hides the window: it keeps its state for the next display.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ChooserWindow::load()
{
    const ChooserStart start = m_choosers.load(m_instance.id);
    changeDirectory(start.directory);
    txtFileName->setText(start.fileName);
    {
        const QSignalBlocker blocker(cboFileType);
        for (const ChooserFileType& type : m_instance.types) cboFileType->addItem(tr(type.caption));
        cboFileType->setCurrentIndex(start.fileType);
    }
    onTypeClicked(cboFileType->currentIndex());
}

QString ChooserWindow::fileNameText() const
{
    return txtFileName->text();
}

void ChooserWindow::setFileNameText(const QString& name)
{
    txtFileName->setText(name);
}

void ChooserWindow::setListDirectory(const QString& directory)
{
    changeDirectory(QDir::cleanPath(QDir::fromNativeSeparators(directory)));
}

QString ChooserWindow::pattern() const
{
    return m_fileModel->pattern();
}

void ChooserWindow::changeDirectory(const QString& directory)
{
    if (m_changingDirectory) return;
    m_changingDirectory = true;
    m_directory = directory;

    filFiles->clearSelection();
    m_fileModel->setDirectory(directory);

    // The tree shows the directory, its neighbours and its subdirectories, read anew.
    m_dirModel->setCurrentPath(directory);
    const QModelIndex inTree = m_dirModel->index(directory);
    for (QModelIndex at = inTree.parent(); at.isValid(); at = at.parent())
        if (m_dirModel->canFetchMore(at)) m_dirModel->fetchMore(at);
    m_dirModel->refresh(inTree);
    dirDirectory->setCurrentIndex(inTree);
    dirDirectory->expand(inTree);
    dirDirectory->scrollTo(inTree);

    showDirectoryName();
    keepCurrentFolderInView();
    m_changingDirectory = false;
}

void ChooserWindow::showDirectoryName()
{
    const QString path = QDir::toNativeSeparators(m_directory);
    lblDirName->setText(path);
    lblDirName->setToolTip(path);
}

void ChooserWindow::fitFolderNames()
{
    // Deep in a tree (a mail program's folders) the indentation leaves a narrow column little
    // room: rather than cut every name to "…", the column is as wide as the widest folder shown
    // needs (the tree's own measure, with each row's indentation), never narrower than the view,
    // and the view scrolls sideways.
    QHeaderView* header = dirDirectory->header();
    header->setStretchLastSection(false);
    const int width =
        std::max(dirDirectory->viewport()->width(),
                 static_cast<const QAbstractItemView*>(dirDirectory)->sizeHintForColumn(0) +
                     style()->pixelMetric(QStyle::PM_FocusFrameHMargin));
    if (header->sectionSize(0) != width) header->resizeSection(0, width);
}

void ChooserWindow::keepCurrentFolderInView()
{
    // The column holds the current folder's whole name; the view scrolls sideways to show it,
    // with its parent's branch at the left.
    const QModelIndex current = dirDirectory->currentIndex();
    if (!current.isValid()) return;
    QScrollBar* bar = dirDirectory->horizontalScrollBar();
    QHeaderView* header = dirDirectory->header();
    dirDirectory->scrollTo(current);
    fitFolderNames();
    const QRect item = dirDirectory->visualRect(current);
    // What the row needs beside its branch: its icon, its name and the margins of its style.
    const int needed = item.left() + bar->value() +
                       dirDirectory->sizeHintForIndex(current).width() +
                       style()->pixelMetric(QStyle::PM_FocusFrameHMargin);
    if (header->sectionSize(0) < needed) header->resizeSection(0, needed);
    const int room = dirDirectory->viewport()->width();
    bar->setValue(
        needed <= room ? 0 : std::max(0, item.left() + bar->value() - dirDirectory->indentation()));
}

void ChooserWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    placeControls();
}

std::pair<int, int> ChooserWindow::columnWidths(const Twips& t, int extraWidth) const
{
    const int files = t.px(kFileName.width), directories = t.px(kDirName.width);
    const int both = files + directories + extraWidth;
    if (m_directoryShare <= 0) return {files + extraWidth / 2, both - files - extraWidth / 2};
    // Each column keeps room for its label and (the directories) the hidden files' check box.
    const int leastFiles =
        std::max({t.px(kLabel1.width), t.px(kFileTypeLabel.width),
                  std::min(cboFileType->sizeHint().width(), t.px(kFileType.width))});
    const int leastDirectories =
        std::max(t.px(kDirectoriesLabel.width), chkShowHidden->sizeHint().width());
    const int wanted = int(std::lround(m_directoryShare * both));
    const int dirs =
        std::clamp(wanted, leastDirectories, std::max(leastDirectories, both - leastFiles));
    return {both - dirs, dirs};
}

void ChooserWindow::dragDivider(int dx, bool done)
{
    const Twips t = design();
    const int extraWidth = std::max(0, width() - t.px(kChooserWidth));
    const int both = t.px(kFileName.width) + t.px(kDirName.width) + extraWidth;
    if (both <= 0) return;
    // Dragged to the right the files get the room, to the left the directories.
    m_directoryShare = double(m_dragFrom - dx) / both;
    placeControls();
    // What the limits let it have is what is kept.
    m_directoryShare = double(columnWidths(t, extraWidth).second) / both;
    if (done) m_choosers.setDirectoryShare(m_directoryShare);
}

void ChooserWindow::placeControls()
{
    const Twips t = design();
    Growth g;
    g.extra = (size() - QSize(t.px(kChooserWidth), t.px(kChooserHeight))).expandedTo(QSize(0, 0));
    const auto [files, directories] = columnWidths(t, g.extra.width());
    g.files = files - t.px(kFileName.width);
    g.directories = directories - t.px(kDirName.width);
    const struct {
        QWidget* widget;
        const Place& place;
        Column column;
        Rows rows;
    } controls[] = {
        {Label1, kLabel1, FileLabel, AboveLists},
        {txtFileName, kFileName, FileColumn, AboveLists},
        {filFiles, kFiles, FileColumn, List},
        {lblFileType, kFileTypeLabel, FileLabel, BelowLists},
        {cboFileType, kFileType, FileColumn, BelowLists},
        {lblDirectories, kDirectoriesLabel, DirectoryLabel, AboveLists},
        {lblDirName, kDirName, DirectoryColumn, AboveLists},
        {dirDirectory, kDirectory, DirectoryColumn, List},
        {chkShowHidden, kShowHidden, DirectoryColumn, BelowLists},
        {cmdOK, kOK, Buttons, AboveLists},
        {cmdCancel, kCancel, Buttons, AboveLists},
    };
    for (const auto& c : controls) c.widget->setGeometry(grown(t, c.place, c.column, c.rows, g));
    // The divider fills the gap between the columns, from their labels to their last row.
    const int left = txtFileName->geometry().right() + 1;
    const int top = lblDirectories->y();
    splColumns->setGeometry(left, top, std::max(1, lblDirName->x() - left),
                            cboFileType->geometry().bottom() + 1 - top);
}

void ChooserWindow::onDirectoryChosen(const QModelIndex& index)
{
    if (m_changingDirectory || !index.isValid()) return;
    const QString directory = m_dirModel->filePath(index);
    if (!directory.isEmpty() && directory != m_directory) changeDirectory(directory);
}

void ChooserWindow::onFileSelected()
{
    const QModelIndexList selected = filFiles->selectionModel()->selectedIndexes();
    if (!selected.isEmpty()) txtFileName->setText(m_fileModel->fileName(selected.first().row()));
}

void ChooserWindow::onFileDoubleClicked(const QModelIndex& index)
{
    if (!index.isValid()) return;
    txtFileName->setText(m_fileModel->fileName(index.row()));
    onOk();
}

void ChooserWindow::onTypeClicked(int position)
{
    if (position < 0 || position >= int(m_instance.types.size())) return;
    m_fileModel->setPattern(QString::fromLatin1(m_instance.types[size_t(position)].pattern));
}

void ChooserWindow::onShowHidden(bool show)
{
    m_fileModel->setShowHidden(show);
    m_dirModel->setShowHidden(show);
}

void ChooserWindow::onOk()
{
    m_choosers.ok(m_instance.id, *this);
}

bool ChooserWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Given more room (the divider moved, the window grew), the tree shows the current folder
    // from as far left as it can.
    if (watched == dirDirectory->viewport() && event->type() == QEvent::Resize)
        keepCurrentFolderInView();
    if (watched == dirDirectory && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            onDirectoryChosen(dirDirectory->currentIndex());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ChooserWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The divider where the user left it last, in whichever chooser that was.
    m_directoryShare = m_choosers.directoryShare();
    placeControls();
    m_fileModel->setWatching(true);
    m_dirModel->setWatching(true);
}

void ChooserWindow::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (size() != minimumSize() || m_choosers.windowSize().first > 0) {
        const Twips t = Twips::forScreen(screen());
        m_choosers.setWindowSize(t.twips(width()), t.twips(height()));
    }
    // A hidden chooser does not read a busy mail folder at every message.
    m_fileModel->setWatching(false);
    m_dirModel->setWatching(false);
}

void ChooserWindow::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
    if (event->isAccepted()) emit discarded();
}

}  // namespace wittlet
