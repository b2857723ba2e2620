/*
 * Splits crash handling into an install phase, free to allocate, and a handler phase that reads
 * only what install left behind. installCrashHandler builds one Prepared, publishes it through
 * g_prepared and only then registers onFatalSignal. At a crash the handler completes two static
 * buffers, the dump path and the restart history, which the prepared argv and envp already point
 * at, writes the dump, and lets startAgain fork and exec. The restart limit works across
 * processes: each crash passes the recent times on, and the next install parses them back from its
 * environment.
 */
#include "crashhandler.h"

#include "singleinstance.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace os {

namespace {

    const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
    // Bounds both the times kept and the size of g_historyEnv, so the two must change together.
    constexpr int kMaxHistory = 16;
    constexpr size_t kAltStackSize = 64 * 1024;

    // Everything the handler needs, prepared at install and never freed.
    struct Prepared
    {
        // argv and envp hold raw pointers into these strings. Once they are filled, the strings
        // must not change and the object must not be copied or moved, as short strings keep their
        // text inside themselves.
        std::string dumpFolder; // ends with '/'
        std::string program;
        std::vector<std::string> arguments; // restartArguments
        std::vector<std::string> environment; // without the history variable
        std::vector<char *> argv; // program, arguments, dump path, null
        std::vector<char *> envp; // environment, history, null
        long utcOffsetSeconds = 0;
        int maxRestarts = 3;
        int windowSeconds = 60;
        long history[kMaxHistory] = {};
        int historyCount = 0;
    };

    Prepared *g_prepared = nullptr;
    volatile sig_atomic_t g_handling = 0;
    // Its address goes into argv at install, before any name is known; the handler fills in the
    // text before exec.
    char g_dumpPath[4096];
    // Room for the variable's name and the times. Sixteen kept times plus the current one, at ten
    // digits each with commas, take 186 characters after the 19 of the name and equals sign, well
    // within the 400 bytes.
    char g_historyEnv[64 + kMaxHistory * 21];

    // Small async-signal-safe text helpers over a fixed buffer.
    struct Buffer
    {
        char *data;
        size_t size;
        size_t used = 0;

        // Cuts text that does not fit and keeps the result terminated: with size 4, "abcdef"
        // becomes "abc". The size must be at least 1, because the terminator is written even when
        // nothing fits.
        void add(const char *text)
        {
            while (*text && used + 1 < size)
                data[used++] = *text++;
            data[used] = 0;
        }
        // Collects digits from the last to the first, pads with zeros, then reverses: 7 with width
        // 2 is gathered as "70" and comes out as "07". The minus sign is not counted in the width.
        void addNumber(long value, int width = 0)
        {
            char digits[24];
            int n = 0;
            bool negative = value < 0;
            // Negating as unsigned keeps the smallest long, which has no positive counterpart,
            // from overflowing.
            unsigned long v
                = negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
            do {
                digits[n++] = static_cast<char>('0' + v % 10);
                v /= 10;
            } while (v && n < 23);
            while (n < width && n < 23)
                digits[n++] = '0';
            if (negative)
                add("-");
            char out[24];
            for (int i = 0; i < n; ++i)
                out[i] = digits[n - 1 - i];
            out[n] = 0;
            add(out);
        }
        void addHex(unsigned long value)
        {
            static const char hex[] = "0123456789abcdef";
            char out[19] = "0x";
            int n = 2;
            bool started = false;
            for (int shift = 60; shift >= 0; shift -= 4) {
                const int d = (value >> shift) & 0xf;
                // Leading zeros are skipped, but the last digit is written regardless, so 0 gives
                // "0x0".
                if (d || started || shift == 0) {
                    out[n++] = hex[d];
                    started = true;
                }
            }
            out[n] = 0;
            add(out);
        }
    };

    void writeAll(int fd, const char *text, size_t length)
    {
        // write may take only part of the text, so the loop goes on with the rest. An interrupted
        // call is repeated; another error drops the remainder, since the handler must still go on
        // to the restart.
        while (length > 0) {
            const ssize_t n = ::write(fd, text, length);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            text += n;
            length -= static_cast<size_t>(n);
        }
    }

    void writeText(int fd, const char *text)
    {
        writeAll(fd, text, std::strlen(text));
    }

    const char *signalName(int sig)
    {
        switch (sig) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        case SIGABRT:
            return "SIGABRT";
        case SIGTRAP:
            return "SIGTRAP";
        case SIGSYS:
            return "SIGSYS";
        default:
            return "signal";
        }
    }

    // Civil date of a day count since 1970-01-01 (Howard Hinnant's algorithm).
    void civilFromDays(long days, long &year, int &month, int &day)
    {
        // Counts from 1 March of year 0, so that a leap day falls at the end of a year. Day 0
        // becomes 719468, which is era 4, year 369 of the era, day 306 of that year, and comes out
        // as 1970-01-01.
        days += 719468;
        // An era is 400 years, or 146097 days. The adjustment makes the division round down for
        // negative day counts too.
        const long era = (days >= 0 ? days : days - 146096) / 146097;
        const long doe = days - era * 146097;
        const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
        const long mp = (5 * doy + 2) / 153;
        day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
        // mp counts months from March as 0, so 10 and 11 are January and February, which belong to
        // the next calendar year.
        month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
        year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    }

    // "YYYYMMDD_hhmmss" of a local time given as seconds.
    void addStamp(Buffer &out, long localSeconds)
    {
        long days = localSeconds / 86400;
        long rest = localSeconds % 86400;
        // Division rounds toward zero, so times before 1970 leave a negative rest. For -1 the rest
        // becomes 86399 and the day -1, giving 19691231_235959.
        if (rest < 0) {
            rest += 86400;
            --days;
        }
        long year = 0;
        int month = 0, day = 0;
        civilFromDays(days, year, month, day);
        out.addNumber(year, 4);
        out.addNumber(month, 2);
        out.addNumber(day, 2);
        out.add("_");
        out.addNumber(rest / 3600, 2);
        out.addNumber(rest / 60 % 60, 2);
        out.addNumber(rest % 60, 2);
    }

    void startAgain(const Prepared &p, int dumpFd)
    {
        // Leave the instance lock to the new copy before it looks for it.
        releaseInstanceLocks();
        // _Fork skips the handlers registered with pthread_atfork, which fork would run and which
        // may not be usable inside a signal handler. The locks were closed before this, so the
        // child holds no copy that would keep them taken.
        const pid_t pid = _Fork();
        if (pid == 0) {
            if (dumpFd >= 0)
                ::close(dumpFd);
            sigset_t none;
            sigemptyset(&none);
            // The crash signal is blocked while its handler runs; exec would keep it so.
            sigprocmask(SIG_SETMASK, &none, nullptr);
            ::execve(p.program.c_str(), const_cast<char *const *>(p.argv.data()),
                const_cast<char *const *>(p.envp.data()));
            ::_exit(127);
        }
    }

    void onFatalSignal(int sig, siginfo_t *info, void *)
    {
        // A further fatal signal while a dump is being written, from the handler itself or another
        // thread, gets the default action instead of a second dump.
        if (g_handling || !g_prepared) {
            ::signal(sig, SIG_DFL);
            ::raise(sig);
            return;
        }
        g_handling = 1;
        const Prepared &p = *g_prepared;
        const long now = static_cast<long>(::time(nullptr));

        Buffer path {g_dumpPath, sizeof g_dumpPath};
        path.add(p.dumpFolder.c_str());
        // Writes straight into the tail of g_dumpPath, behind the folder; install made sure that
        // the whole name fits.
        writeCrashDumpName(g_dumpPath + path.used, sizeof g_dumpPath - path.used, now + p.utcOffsetSeconds);

        // When the file cannot be opened, fd stays negative and only the writing is skipped; the
        // restart is still decided and made.
        const int fd = ::open(g_dumpPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        char line[512];
        if (fd >= 0) {
            Buffer b {line, sizeof line};
            b.add("OrvClient crash dump\nsignal: ");
            b.addNumber(sig);
            b.add(" (");
            b.add(signalName(sig));
            b.add(")\naddress: ");
            b.addHex(info ? reinterpret_cast<unsigned long>(info->si_addr) : 0UL);
            b.add("\nprocess: ");
            b.addNumber(static_cast<long>(::getpid()));
            b.add("\nthread: ");
            b.addNumber(static_cast<long>(::syscall(SYS_gettid)));
            // The kernel gives at most 16 bytes with the terminator.
            char name[17] = {};
            ::prctl(PR_GET_NAME, name, 0, 0, 0);
            b.add(" \"");
            b.add(name);
            b.add("\"\ntime: ");
            addStamp(b, now + p.utcOffsetSeconds);
            b.add("\nbacktrace:\n");
            // The header goes out before the stack is walked, so it is already in the file if
            // unwinding crashes.
            writeText(fd, line);
            void *frames[64];
            const int count = ::backtrace(frames, 64);
            ::backtrace_symbols_fd(frames, count, fd);
        }

        // With a window of 60 and now at 1000, a restart at 941 counts and one at 940 does not.
        // Times later than now, left by a clock that was set back, are ignored.
        int recent = 0;
        for (int i = 0; i < p.historyCount; ++i) {
            if (now - p.history[i] < p.windowSeconds && now >= p.history[i])
                ++recent;
        }
        const bool restart = !p.program.empty() && recent < p.maxRestarts;

        Buffer b {line, sizeof line};
        if (restart) {
            // The text is cut to the line buffer, which affects only the dump; the real arguments
            // come from argv.
            b.add("restart: ");
            b.add(p.program.c_str());
            for (const std::string &argument : p.arguments) {
                b.add(" ");
                b.add(argument.c_str());
            }
            b.add(" <this dump>\n");
        } else if (p.program.empty()) {
            b.add("restart: none\n");
        } else {
            b.add("restart: none (");
            b.addNumber(recent);
            b.add(" restarts within ");
            b.addNumber(p.windowSeconds);
            b.add(" s)\n");
        }
        // Written before the new copy is started, so that it finds the dump complete.
        if (fd >= 0)
            writeText(fd, line);

        if (restart) {
            // The history that the new copy inherits: the recent times and now.
            Buffer h {g_historyEnv, sizeof g_historyEnv};
            h.add(kRestartHistoryVariable);
            h.add("=");
            bool first = true;
            for (int i = 0; i < p.historyCount; ++i) {
                // Must stay the same test as in the count above. With times 900 and 941, now at
                // 1000 and a window of 60, the variable becomes "ORV_CRASH_RESTARTS=941,1000".
                if (now - p.history[i] >= p.windowSeconds || now < p.history[i])
                    continue;
                if (!first)
                    h.add(",");
                h.addNumber(p.history[i]);
                first = false;
            }
            if (!first)
                h.add(",");
            h.addNumber(now);
            startAgain(p, fd);
        }
        // The signal is blocked while its handler runs, so the raise below stays pending and takes
        // effect when the handler returns.
        if (fd >= 0)
            ::close(fd);
        // SA_RESETHAND put the default action back: end with the same signal.
        ::raise(sig);
    }

} // namespace

void writeCrashDumpName(char *buffer, size_t size, long localSeconds)
{
    if (size == 0)
        return;
    Buffer name {buffer, size};
    name.data[0] = 0;
    addStamp(name, localSeconds);
    name.add(".dmp");
}

QString crashDumpFileName(const QDateTime &localTime)
{
    char name[64];
    writeCrashDumpName(
        name, sizeof name, static_cast<long>(localTime.toSecsSinceEpoch() + localTime.offsetFromUtc()));
    return QString::fromLatin1(name);
}

bool installCrashHandler(const CrashHandlerSettings &settings)
{
    // A second call changes nothing and leaves the first settings in force.
    if (g_prepared)
        return false;
    auto *p = new Prepared;
    QString folder = settings.dumpFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    QDir().mkpath(folder);
    p->dumpFolder = QFile::encodeName(folder).toStdString();
    p->program = QFile::encodeName(settings.program).toStdString();
    for (const QString &argument : settings.restartArguments)
        p->arguments.push_back(argument.toLocal8Bit().toStdString());
    p->maxRestarts = settings.maxRestarts;
    p->windowSeconds = settings.windowSeconds;
    // The name takes 19 characters and a terminator; the spare 32 bytes cover it, so a path is not
    // cut at crash time.
    if (p->dumpFolder.size() + 32 > sizeof g_dumpPath) {
        delete p;
        return false;
    }

    const std::string historyPrefix = std::string(kRestartHistoryVariable) + "=";
    // The old history variable is left out of the copy, because envp gets its own entry for it and
    // must not hold two.
    for (char **entry = environ; entry && *entry; ++entry) {
        if (std::strncmp(*entry, historyPrefix.c_str(), historyPrefix.size()) == 0) {
            // Keep the newest entries of the restart history.
            const QList<QByteArray> times = QByteArray(*entry + historyPrefix.size()).split(',');
            for (const QByteArray &time : times) {
                bool ok = false;
                const long value = time.trimmed().toLong(&ok);
                if (!ok)
                    continue;
                // Times are stored oldest first, as the handler writes them, so dropping the front
                // entry makes room for a newer one.
                if (p->historyCount == kMaxHistory) {
                    std::memmove(p->history, p->history + 1, sizeof(long) * (kMaxHistory - 1));
                    --p->historyCount;
                }
                p->history[p->historyCount++] = value;
            }
            continue;
        }
        p->environment.emplace_back(*entry);
    }
    // Pointers are taken only now that the vectors are complete; a later push_back could move the
    // strings.
    p->argv.push_back(p->program.data());
    for (std::string &argument : p->arguments)
        p->argv.push_back(argument.data());
    p->argv.push_back(g_dumpPath);
    p->argv.push_back(nullptr);
    for (std::string &entry : p->environment)
        p->envp.push_back(entry.data());
    p->envp.push_back(g_historyEnv);
    p->envp.push_back(nullptr);

    const time_t now = ::time(nullptr);
    struct tm local = {};
    ::localtime_r(&now, &local);
    // Taken here because localtime_r may not be called from a signal handler.
    p->utcOffsetSeconds = local.tm_gmtoff;

    // backtrace() loads its unwinder on first use, which allocates: do it now.
    void *frames[4];
    ::backtrace(frames, 4);

    static char *altStack = new char[kAltStackSize];
    stack_t stack = {};
    stack.ss_sp = altStack;
    stack.ss_size = kAltStackSize;
    ::sigaltstack(&stack, nullptr);

    // Set before the handlers are registered, as onFatalSignal does no dump or restart without it.
    g_prepared = p;
    struct sigaction action = {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    // Only the handled signal itself is blocked, so a different fatal signal can still interrupt
    // the handler and reach its g_handling branch.
    sigemptyset(&action.sa_mask);
    for (int sig : kSignals)
        ::sigaction(sig, &action, nullptr);
    return true;
}

} // namespace os
