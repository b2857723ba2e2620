/*
 * Builds log entries from a format and streamed values and appends them to a file. A LogStream
 * asks the Logger once, on construction, whether its level is enabled, gathers values through
 * Fill, and hands the finished text to WriteLog in its destructor. GetInstance gives out one
 * shared Logger, whose level, path and open file are guarded by a single mutex. SetLogFile and
 * Trim close the file, and the next write opens it again.
 */
#include <platform/kitbase/logger.h>

#include <platform/kitbase/timeutil.h>

#include <QSaveFile>

#include <cstring>

namespace kitbase {

const char *LogLevelName(int level)
{
    switch (level) {
    case LV_ERR:
        return "LV_ERR";
    case LV_WAR:
        return "LV_WAR";
    case LV_APP:
        return "LV_APP";
    case LV_PRO:
        return "LV_PRO";
    default:
        return "LV_???";
    }
}

Logger *Logger::GetInstance()
{
    // Never destroyed: any thread may log while static destructors run.
    static Logger *instance = new Logger;
    return instance;
}

void Logger::SetLogLevel(int level)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_level = level;
}

int Logger::GetLogLevel() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_level;
}

bool Logger::IsEnabled(int level) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A level passes when its number is not above the set one; without a path, none passes.
    return level <= m_level && !m_path.isEmpty();
}

void Logger::SetLogFile(const std::string &path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // WriteLog opens the path only when no file is open, so a file left open would go on taking
    // the entries meant for the new path.
    m_file.close();
    m_path = QString::fromStdString(path);
}

std::string Logger::GetLogFile() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_path.toStdString();
}

void Logger::WriteLog(int level, const char *file, long line, const QString &message)
{
    const char *name = file ? file : "";
    // Keeps what follows the last slash: "/src/kit/a.cpp" is logged as "a.cpp".
    if (const char *slash = std::strrchr(name, '/'))
        name = slash + 1;
    const LocalTimeFields now = LocalTimeNow();
    const QString text
        = QString::asprintf("[%04d-%02d-%02d %02d:%02d:%02d %s:%ld %s] ", now.year, now.month, now.dayOfMonth,
              now.hour, now.minute, now.second, name, line, LogLevelName(level))
        + message + QStringLiteral("\r\n");
    // The text is finished before the lock is taken, so threads hold each other up only for the
    // write itself.
    const QByteArray bytes = text.toUtf8();

    std::lock_guard<std::mutex> lock(m_mutex);
    // Asked again under the lock, since level or path may have changed after the stream checked
    // IsEnabled.
    if (level > m_level || m_path.isEmpty())
        return;
    if (!m_file.isOpen()) {
        m_file.setFileName(m_path);
        // When opening fails this entry is dropped, and the next one tries again.
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
    }
    m_file.write(bytes);
    // Flushed entry by entry, so a crash of the process does not lose text still in QFile's
    // buffer.
    m_file.flush();
}

bool Logger::Trim(int64_t keepBytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_path.isEmpty())
        return false;
    // commit() below puts a new file in place of the old one; a handle left open would go on
    // writing to the replaced file.
    m_file.close(); // reopened by the next write
    QFile in(m_path);
    if (!in.exists())
        return true;
    const int64_t size = in.size();
    if (size <= keepBytes)
        return true;
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // With 1000 bytes in the file and keepBytes at 300, reading starts at offset 700, which may be
    // the middle of a line.
    in.seek(size - keepBytes);
    QByteArray tail = in.read(keepBytes);
    in.close();
    // Start at the first whole line of the tail.
    const int firstBreak = tail.indexOf('\n');
    // A tail without a line break holds no start of a line, so nothing of it is kept.
    tail.remove(0, firstBreak < 0 ? tail.size() : firstBreak + 1);
    QSaveFile out(m_path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(tail);
    return out.commit();
}

LogStream::LogStream(int level, const char *file, long line, const char *format)
    : LogStream(level, file, line, QString::fromUtf8(format))
{
}

LogStream::LogStream(int level, const char *file, long line, const std::string &format)
    : LogStream(level, file, line, QString::fromStdString(format))
{
}

LogStream::LogStream(int level, const char *file, long line, const char16_t *format)
    : LogStream(level, file, line, QString::fromUtf16(format))
{
}

LogStream::LogStream(int level, const char *file, long line, const std::u16string &format)
    : LogStream(level, file, line, QString::fromStdU16String(format))
{
}

LogStream::LogStream(int level, const char *file, long line, const QString &format)
    : m_enabled(Logger::GetInstance()->IsEnabled(level))
    , m_level(level)
    , m_file(file)
    , m_line(line)
{
    // The answer is fixed for the life of the stream; a disabled one stores neither format nor
    // values and writes nothing.
    if (m_enabled)
        m_format = format;
}

LogStream::~LogStream()
{
    // For a temporary stream this runs at the end of the full statement, when the last << has
    // added its value.
    if (m_enabled)
        Logger::GetInstance()->WriteLog(m_level, m_file, m_line, FormatMessage(m_format, m_values));
}

LogStream &LogStream::operator<<(const char *utf8)
{
    // A null pointer counts as empty text and still takes its place, so the numbers of later
    // values do not shift.
    return Fill(QString::fromUtf8(utf8 ? utf8 : ""));
}

LogStream &LogStream::operator<<(const std::string &utf8)
{
    return Fill(QString::fromStdString(utf8));
}

LogStream &LogStream::operator<<(const char16_t *text)
{
    return Fill(text ? QString::fromUtf16(text) : QString());
}

LogStream &LogStream::operator<<(const std::u16string &text)
{
    return Fill(QString::fromStdU16String(text));
}

LogStream &LogStream::operator<<(const QString &text)
{
    return Fill(text);
}

LogStream &LogStream::Fill(const QString &value)
{
    if (m_enabled)
        m_values.push_back(value);
    return *this;
}

QString LogStream::FormatMessage(const QString &format, const std::vector<QString> &values)
{
    // One pass over the format, so a value that itself holds "{1}" stays as it is.
    QString result;
    result.reserve(format.size());
    int i = 0;
    while (i < format.size()) {
        if (format.at(i) == QLatin1Char('{')) {
            int j = i + 1;
            // Stops after four digits, so "{12345}" is no placeholder and is copied as it stands.
            while (j < format.size() && format.at(j).isDigit() && j - i <= 4)
                ++j;
            if (j > i + 1 && j < format.size() && format.at(j) == QLatin1Char('}')) {
                const int index = format.midRef(i + 1, j - i - 1).toInt();
                // A number without a value stays in the text: "{0} {2}" with the single value "a"
                // gives "a {2}".
                if (index >= 0 && index < static_cast<int>(values.size())) {
                    result += values[static_cast<size_t>(index)];
                    i = j + 1;
                    continue;
                }
            }
        }
        // Only one character is copied, so a placeholder right behind a stray brace is still
        // found: "{{0}" with "a" gives "{a".
        result += format.at(i);
        ++i;
    }
    return result;
}

} // namespace kitbase
