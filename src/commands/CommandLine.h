#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <array>

namespace wittlet {

// One option of the program's command line. A command does its work without a window and ends
// the process; a modifier changes how a command works and stands only beside one of the commands
// it names. Help and version are Qt's own and come on top of these.
struct CommandLineOption {
    enum class Kind { Command, Modifier };

    const char* name;  // the long name, without the dashes
    Kind kind;
    const char* valueName;    // empty for a switch; otherwise the option takes a value
    const char* description;  // the line the help shows
    const char* modifies;     // a modifier: the commands it goes with, separated by spaces
};

// The options, in the order the help lists them. A new command is one more row here and one
// more entry in the table of whoever runs it.
inline constexpr std::array kCommandLineOptions{
    CommandLineOption{"print-signature", CommandLineOption::Kind::Command, "",
                      "Compose the signature with a quip picked at random, as the automatic "
                      "change does (the signature file is rewritten with it), print it to "
                      "standard output and end.",
                      ""},
    CommandLineOption{"write-signature", CommandLineOption::Kind::Command, "",
                      "Rewrite the signature file with a quip picked at random, as the automatic "
                      "change does, and end.",
                      ""},
    CommandLineOption{"import", CommandLineOption::Kind::Command, "FILE",
                      "Add the quips of FILE, a fortune file (entries between lines holding %) "
                      "or a text file with one quip a line, in UTF-8 or Windows-1252, to the end "
                      "of the collection; report what was imported and skipped, and end.",
                      ""},
    CommandLineOption{"export", CommandLineOption::Kind::Command, "FILE",
                      "Write the collection to FILE as a fortune file in UTF-8, and end.", ""},
    CommandLineOption{"current", CommandLineOption::Kind::Modifier, "",
                      "With --print-signature or --write-signature: use the current quip "
                      "instead of picking another.",
                      "print-signature write-signature"},
    CommandLineOption{"add-signature", CommandLineOption::Kind::Command, "FILE",
                      "Add FILE (plain text, RTF or HTML by its name) to the signatures written "
                      "with each quip, and end. Its fields are the fields file in use at each "
                      "write, or the one --fields names.",
                      ""},
    CommandLineOption{"remove-signature", CommandLineOption::Kind::Command, "FILE",
                      "Remove FILE from the signatures (the file itself stays), and end.", ""},
    CommandLineOption{"list-signatures", CommandLineOption::Kind::Command, "",
                      "Print one line per signature, the first first: the signature file, a "
                      "tab, and its fields file (or \"(fields in use)\"), and end.",
                      ""},
    CommandLineOption{"fields", CommandLineOption::Kind::Modifier, "FIELDS_FILE",
                      "With --add-signature: the signature's own fields file. With "
                      "--print-signature: print with FIELDS_FILE's fields (the signature files "
                      "are written as before).",
                      "add-signature print-signature"},
};

// The options whose value names a file: a later start hands them over made absolute against
// its own working directory, which the running instance does not share.
inline constexpr std::array kPathOptions{"add-signature", "remove-signature", "fields"};

// The command line of one start: the window (no command), the help, the version, or one
// command with its modifiers. The same arguments are read again by a running instance that a
// later start hands them to.
class CommandLine {
public:
    CommandLine();

    // False when the arguments (the program's name first) ask for something unknown or
    // contradictory; error() says what, in words for standard error.
    bool parse(const QStringList& arguments);
    QString error() const { return m_error; }

    bool helpRequested() const { return m_help; }
    bool versionRequested() const { return m_version; }
    // The command's name, empty when the start asks for the window.
    QString command() const { return m_command; }
    bool isSet(const QString& name) const;
    QString value(const QString& name) const;
    // Help, version and the commands need no window and no display.
    bool headless() const { return m_help || m_version || !m_command.isEmpty(); }

    // The help as --help prints it. Needs the QCoreApplication (it names the executable).
    QString helpText() const;
    // "Wittlet 2.1", as --version prints it.
    static QString versionText();
    // The arguments with the values of kPathOptions made absolute against the working
    // directory ("--fields f" and "--fields=f" alike); everything else as given.
    static QStringList withAbsolutePaths(const QStringList& arguments);

private:
    QCommandLineParser m_parser;
    QString m_error;
    QString m_command;
    bool m_help = false;
    bool m_version = false;
};

}  // namespace wittlet
