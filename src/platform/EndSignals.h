#pragma once

#include <QObject>

class QSocketNotifier;

namespace wittlet {

// The signals by which the system asks the program to end (SIGTERM, SIGINT, SIGHUP), turned
// into a Qt signal on the user-interface thread, so the program can end through its own
// shutdown. The handler itself only writes the signal's number into a pipe (nothing else is
// safe inside it); a socket notifier reads it in the event loop, also in a nested one.
// One object at a time; elsewhere than on Unix it does nothing.
class EndSignals : public QObject {
    Q_OBJECT
public:
    explicit EndSignals(QObject* parent = nullptr);
    ~EndSignals() override;

    // False when the pipe or the handlers could not be set up (the signals then keep their
    // default action).
    bool isActive() const { return m_notifier != nullptr; }

signals:
    void received(int signalNumber);

private:
    void readPipe();

    int m_pipe[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace wittlet
