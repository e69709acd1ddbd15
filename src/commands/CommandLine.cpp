/*
 * Builds one QCommandLineParser from the option table and checks each parse beyond what Qt checks:
 * no positional arguments, at most one command, and each modifier only beside a command it names.
 * Every parse first clears the previous result, so one object can read several argument lists.
 * withAbsolutePaths rewrites file values before the arguments go to another instance.
 */
#include "CommandLine.h"

#include <QCommandLineOption>
#include <QDir>

namespace wittlet {

CommandLine::CommandLine()
{
    m_parser.setApplicationDescription(QStringLiteral(
        "Wittlet keeps a collection of quips and writes e-mail signatures with them.\n"
        "Without options it starts its window, or shows the window of the Wittlet already "
        "running on the same data directory."));
    m_parser.addHelpOption();
    m_parser.addVersionOption();
    // Every row, command or modifier, becomes a parser option; an empty valueName makes it a
    // switch.
    for (const CommandLineOption& option : kCommandLineOptions) {
        m_parser.addOption(QCommandLineOption(QString::fromLatin1(option.name),
                                              QString::fromLatin1(option.description),
                                              QString::fromLatin1(option.valueName)));
    }
}

bool CommandLine::parse(const QStringList& arguments)
{
    // Cleared first, so a failed parse keeps no command or flag from an earlier call.
    m_error.clear();
    m_command.clear();
    m_help = m_version = false;
    if (!m_parser.parse(arguments)) {
        m_error = m_parser.errorText();
        return false;
    }
    // Any positional argument is refused, and only the first is named.
    if (!m_parser.positionalArguments().isEmpty()) {
        m_error = QStringLiteral("Unexpected argument '%1'.")
                      .arg(m_parser.positionalArguments().constFirst());
        return false;
    }
    m_help = m_parser.isSet(QStringLiteral("help")) || m_parser.isSet(QStringLiteral("help-all"));
    m_version = m_parser.isSet(QStringLiteral("version"));

    QStringList commands;
    for (const CommandLineOption& option : kCommandLineOptions) {
        const QString name = QString::fromLatin1(option.name);
        if (option.kind == CommandLineOption::Kind::Command && m_parser.isSet(name))
            commands << name;
    }
    // For example, --import a --export b fails with "Only one of --import, --export at a time."
    if (commands.size() > 1) {
        m_error = QStringLiteral("Only one of --%1 at a time.").arg(commands.join(", --"));
        return false;
    }
    // value(0) gives an empty string when no command is set, which means the window.
    m_command = commands.value(0);
    for (const CommandLineOption& option : kCommandLineOptions) {
        const QString name = QString::fromLatin1(option.name);
        if (option.kind != CommandLineOption::Kind::Modifier || !m_parser.isSet(name)) continue;
        const QStringList goesWith =
            QString::fromLatin1(option.modifies).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Without a command, m_command is empty and in no list, so a lone --current fails as
        // "--current goes only with --print-signature or --write-signature."
        if (!goesWith.contains(m_command)) {
            m_error =
                QStringLiteral("--%1 goes only with --%2.").arg(name, goesWith.join(" or --"));
            return false;
        }
    }
    return true;
}

bool CommandLine::isSet(const QString& name) const
{
    return m_parser.isSet(name);
}

QString CommandLine::value(const QString& name) const
{
    return m_parser.value(name);
}

QString CommandLine::helpText() const
{
    return m_parser.helpText();
}

QString CommandLine::versionText()
{
    return QStringLiteral("Wittlet ") + QStringLiteral(WITTLET_VERSION);
}

QStringList CommandLine::withAbsolutePaths(const QStringList& arguments)
{
    // An empty value is passed on as it is; otherwise the path is resolved against the working
    // directory and its "." and ".." removed.
    auto absolute = [](const QString& path) {
        return path.isEmpty()
                   ? path
                   : QDir::toNativeSeparators(QDir::cleanPath(
                         QDir::current().absoluteFilePath(QDir::fromNativeSeparators(path))));
    };
    QStringList result;
    // Set when the argument before was a path option in its two-word form, so this argument is its
    // value.
    bool valueNext = false;
    for (const QString& argument : arguments) {
        if (valueNext) {
            result << absolute(argument);
            valueNext = false;
            continue;
        }
        QString changed = argument;
        for (const char* name : kPathOptions) {
            const QString option = QStringLiteral("--") + QString::fromLatin1(name);
            if (argument == option)
                valueNext = true;
            else if (argument.startsWith(option + QLatin1Char('=')))
                changed = option + QLatin1Char('=') + absolute(argument.mid(option.size() + 1));
        }
        result << changed;
    }
    return result;
}

}  // namespace wittlet
