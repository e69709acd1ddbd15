// The floor that the program's start-up is held against: the least a Qt Widgets program does
// before its first window is on the screen. Built beside the program, with the same flags.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal window"));
    window.resize(400, 300);
    window.show();
    return QApplication::exec();
}
