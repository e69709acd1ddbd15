// A second floor for start-up: the least a Qt Widgets window does that shows any text. Loading
// the font database and shaping the first line is a large share of a small program's start-up,
// and the minimal window, which draws no text, never pays it. Built beside the program, with the
// same flags.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Text window"));
    window.menuBar()->addMenu(QStringLiteral("&File"));
    window.setCentralWidget(new QLabel(QStringLiteral("One line of text")));
    window.resize(400, 300);
    window.show();
    return QApplication::exec();
}
