#pragma once

#include <QString>

namespace wittlet {

// Whether the program starts when the user logs in, kept where the platform looks for it.
class Autostart {
public:
    virtual ~Autostart() = default;

    // False where the platform has no place for such an entry that the program knows.
    virtual bool isAvailable() const = 0;
    virtual bool exists() const = 0;
    // Writes the entry that starts program (the executable's full name). False when it could
    // not; errorString() says why.
    virtual bool add(const QString& program) = 0;
    // Removes the entry; an entry that is not there is no failure.
    virtual bool remove() = 0;
    virtual QString errorString() const = 0;
    // Where the entry lives, for messages: a file, or a registry value.
    virtual QString location() const = 0;
};

// The platform's own place: the autostart folder of the XDG desktops
// ($XDG_CONFIG_HOME/autostart/wittlet.desktop), or the value "Wittlet" of the Run key of the
// current user on Windows. Needs Qt Core only.
class SystemAutostart : public Autostart {
public:
    bool isAvailable() const override;
    bool exists() const override;
    bool add(const QString& program) override;
    bool remove() override;
    QString errorString() const override { return m_error; }
    QString location() const override;

    // The desktop entry that starts program, as written into the autostart folder.
    static QByteArray desktopEntry(const QString& program);
    // program as one argument of a desktop entry's Exec key; empty when it cannot be one (a
    // line break).
    static QString execArgument(const QString& program);

private:
    QString m_error;
};

}  // namespace wittlet
