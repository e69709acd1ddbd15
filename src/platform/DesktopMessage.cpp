#include "DesktopMessage.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace wittlet {

namespace {

// xmessage shows each line as it is, however long: a long path would run off the box.
QString wrapped(const QString& text, qsizetype width)
{
    QString out;
    qsizetype lineLength = 0;
    for (const QString& word : text.split(QLatin1Char(' '))) {
        if (lineLength > 0 && lineLength + 1 + word.size() > width) {
            out += QLatin1Char('\n');
            lineLength = 0;
        } else if (lineLength > 0) {
            out += QLatin1Char(' ');
            ++lineLength;
        }
        out += word;
        lineLength += word.size();
    }
    return out;
}

}  // namespace

bool showDesktopMessage(const QString& title, const QString& text)
{
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!x11 && !wayland) return false;
    struct Tool {
        QString name;
        QStringList arguments;
    };
    const Tool kdialog{QStringLiteral("kdialog"),
                       {QStringLiteral("--title"), title, QStringLiteral("--error"), text}};
    // zenity reads its text as markup unless told not to: a path with "<" or "&" stays as it is.
    const Tool zenity{QStringLiteral("zenity"),
                      {QStringLiteral("--error"), QStringLiteral("--no-markup"),
                       QStringLiteral("--title=") + title, QStringLiteral("--text=") + text}};
    QList<Tool> tools;
    if (qEnvironmentVariable("XDG_CURRENT_DESKTOP").contains(QLatin1String("KDE")))
        tools << kdialog;
    tools << zenity << kdialog;
    // xmessage speaks X11 alone; its text is its arguments, so the text goes as one, in lines.
    if (x11)
        tools << Tool{
            QStringLiteral("xmessage"),
            {QStringLiteral("-center"), QStringLiteral("-title"), title, wrapped(text, 72)}};
    for (const Tool& tool : tools) {
        const QString path = QStandardPaths::findExecutable(tool.name);
        if (path.isEmpty()) continue;
        // A tool that cannot start (or crashed) gives way to the next one.
        const int status = QProcess::execute(path, tool.arguments);
        if (status >= 0) return true;
    }
    return false;
}

}  // namespace wittlet
