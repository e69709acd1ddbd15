#include <QMenuBar>
#include <QToolButton>
#include <QtTest>

#include "widgets/Icons.h"
#include "widgets/LazyIconStyle.h"
#include "widgets/MainWindow.h"

using namespace wittlet;

namespace {

// The largest difference of one colour channel between two pictures of the same size, compared
// premultiplied (as the screen draws them); -1 when their sizes differ.
int largestDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) return -1;
    const QImage left = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int largest = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb l = left.pixel(x, y);
            const QRgb r = right.pixel(x, y);
            for (int shift : {0, 8, 16, 24})
                largest = std::max(largest,
                                   std::abs(int((l >> shift) & 0xff) - int((r >> shift) & 0xff)));
        }
    }
    return largest;
}

QImage imageOf(const QIcon& icon, int side)
{
    return icon.pixmap(side).toImage();
}

}  // namespace

class TestPictures : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { MainWindow::registerResources(); }

    // The raw pictures the program reads are the PNG files they are made from (the PNG holds
    // 16 bits a channel, the raw picture 8: one step of difference is the rounding).
    void theRawPicturesAreThePngFiles_data()
    {
        QTest::addColumn<QString>("png");
        QTest::addColumn<QIcon>("icon");
        QTest::newRow("program") << "program.png" << programIcon();
        QTest::newRow("alternate") << "alternate.png" << alternateIcon();
    }
    void theRawPicturesAreThePngFiles()
    {
        QFETCH(QString, png);
        QFETCH(QIcon, icon);
        const QImage drawn(QStringLiteral(WITTLET_TEST_DATA_DIR "/../resources/") + png);
        QCOMPARE(drawn.size(), QSize(kPictureSide, kPictureSide));
        QCOMPARE(icon.availableSizes(), QList<QSize>{drawn.size()});
        const int difference = largestDifference(imageOf(icon, kPictureSide), drawn);
        QVERIFY2(difference >= 0 && difference <= 1, qPrintable(QString::number(difference)));
    }

    void theTwoPicturesDiffer()
    {
        QVERIFY(largestDifference(imageOf(programIcon(), kPictureSide),
                                  imageOf(alternateIcon(), kPictureSide)) > 1);
    }

    // The style's pictures are the desktop style's own, those it defers included.
    void theStyleDrawsTheBaseStylesPictures_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("menu bar extension") << int(QStyle::SP_ToolBarHorizontalExtensionButton);
        QTest::newRow("vertical extension") << int(QStyle::SP_ToolBarVerticalExtensionButton);
        QTest::newRow("a message's warning") << int(QStyle::SP_MessageBoxWarning);
    }
    void theStyleDrawsTheBaseStylesPictures()
    {
        QFETCH(int, which);
        LazyIconStyle style;
        const auto pixmap = QStyle::StandardPixmap(which);
        const QImage base = imageOf(style.baseStyle()->standardIcon(pixmap), 16);
        QVERIFY(!base.isNull());
        const QIcon icon = style.standardIcon(pixmap, nullptr, nullptr);
        QCOMPARE(largestDifference(imageOf(icon, 16), base), 0);
        // A copy of the icon, as a widget keeps it, draws the same.
        const QIcon copy = icon;
        QCOMPARE(largestDifference(imageOf(copy, 16), base), 0);
    }

    // A menu bar too narrow for its menus shows its extension button with the desktop style's
    // picture.
    void aNarrowMenuBarShowsTheExtensionPicture()
    {
        auto* style = new LazyIconStyle;
        QApplication::setStyle(style);
        QMenuBar bar;
        for (const char* title : {"&File", "&Edit", "&Options", "&Help"}) bar.addMenu(title);
        bar.resize(40, bar.sizeHint().height());
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        auto* extension = bar.findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
        QVERIFY(extension);
        QTRY_VERIFY(extension->isVisible());
        const QImage base = imageOf(
            style->baseStyle()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton), 16);
        QCOMPARE(largestDifference(imageOf(extension->icon(), 16), base), 0);
    }
};

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
