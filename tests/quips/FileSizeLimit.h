#pragma once

#include <sys/resource.h>
#include <csignal>

namespace wittlet::test {

// A full disk without root and without a small file system: the soft limit on the size of any
// file this process writes, lowered for the guard's lifetime. SIGXFSZ is ignored meanwhile, so a
// write past the limit fails with EFBIG ("File too large") instead of ending the process. The soft
// limit may be raised back up to the hard limit by any user.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes)
    {
        m_saved = getrlimit(RLIMIT_FSIZE, &m_old) == 0;
        if (!m_saved) return;
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_old;
        lowered.rlim_cur = rlim_t(bytes);
        m_effective = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        if (!m_saved) return;
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool effective() const { return m_effective; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = SIG_DFL;
    bool m_saved = false;
    bool m_effective = false;
};

}  // namespace wittlet::test
