// The IM kit's log: one process-wide file of lines
//   [YYYY-MM-DD hh:mm:ss file.cpp:123 LV_APP] message CR LF
// with the local time, the source file's name and line and the level name.
//
// A line is written when its level is at most the set level (LV_APP, 2, by
// default; LV_PRO lines are for tracing). Messages are built with LogStream:
// a format text whose "{0}", "{1}", ... are replaced, in the order values are
// streamed, by the values (UTF-8 or UTF-16 text, integers, booleans as 1/0):
//   KITLOG_APP("OnLoginCallback: {0} - {1}") << step << code;
// A placeholder without a value stays as written; extra values are ignored.
// Until a file is set, lines go nowhere. The file is UTF-8.
//
// Trim() keeps the newest kTrimSize bytes of a file that has grown beyond
// kTrimSize, cut at a line start, and replaces the file atomically.
//
// Threads: safe from any thread; one mutex guards the level, the file and
// every write, so lines of concurrent writers never mix.
#pragma once

#include <QFile>
#include <QString>

#include <cstdint>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

namespace kitbase {

enum LogLevel { LV_ERR = 0, LV_WAR = 1, LV_APP = 2, LV_PRO = 3 };

const char *LogLevelName(int level);

class Logger
{
public:
    static constexpr int64_t kTrimSize = 2 * 1024 * 1024;

    static Logger *GetInstance();

    void SetLogLevel(int level);
    int GetLogLevel() const;
    bool IsEnabled(int level) const;
    // UTF-8 path; an empty path stops writing.
    void SetLogFile(const std::string &path);
    std::string GetLogFile() const;

    void WriteLog(int level, const char *file, long line, const QString &message);
    // True when the file is within kTrimSize afterwards.
    bool Trim(int64_t keepBytes = kTrimSize);

private:
    Logger() = default;

    mutable std::mutex m_mutex;
    int m_level = LV_APP;
    QString m_path;
    QFile m_file;
};

class LogStream
{
public:
    LogStream(int level, const char *file, long line, const char *format);
    LogStream(int level, const char *file, long line, const std::string &format);
    LogStream(int level, const char *file, long line, const char16_t *format);
    LogStream(int level, const char *file, long line, const std::u16string &format);
    LogStream(int level, const char *file, long line, const QString &format);
    LogStream(const LogStream &) = delete;
    LogStream &operator=(const LogStream &) = delete;
    ~LogStream();

    // The format with "{n}" replaced by values[n]; other text stays as written.
    static QString FormatMessage(const QString &format, const std::vector<QString> &values);

    LogStream &operator<<(const char *utf8);
    LogStream &operator<<(const std::string &utf8);
    LogStream &operator<<(const char16_t *text);
    LogStream &operator<<(const std::u16string &text);
    LogStream &operator<<(const QString &text);
    LogStream &operator<<(char c) { return *this << std::string(1, c); }
    LogStream &operator<<(bool value) { return Fill(QString::number(value ? 1 : 0)); }
    LogStream &operator<<(double value) { return Fill(QString::number(value)); }
    template <typename Int,
        typename = std::enable_if_t<
            std::is_integral_v<Int> && !std::is_same_v<Int, bool> && !std::is_same_v<Int, char>>>
    LogStream &operator<<(Int value)
    {
        return Fill(QString::number(value));
    }

private:
    LogStream &Fill(const QString &value);

    bool m_enabled;
    int m_level;
    const char *m_file;
    long m_line;
    QString m_format;
    std::vector<QString> m_values;
};

} // namespace kitbase

#define KITLOG_ERR(format) ::kitbase::LogStream(::kitbase::LV_ERR, __FILE__, __LINE__, format)
#define KITLOG_WAR(format) ::kitbase::LogStream(::kitbase::LV_WAR, __FILE__, __LINE__, format)
#define KITLOG_APP(format) ::kitbase::LogStream(::kitbase::LV_APP, __FILE__, __LINE__, format)
#define KITLOG_PRO(format) ::kitbase::LogStream(::kitbase::LV_PRO, __FILE__, __LINE__, format)
