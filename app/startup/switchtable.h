// The switch table: the process-wide map from switch name to value (case-
// sensitive) that the command line fills at start and the messaging log-out
// writes before a restart ("Restart", "Account", "ExitWhy").
//
// Command line: the program's arguments. An argument that starts with "/"
// opens a switch: the text after the slash is split at spaces (runs count as
// one); the first word is the name and, when there are more, the last word
// the value; a lone name takes the next argument whole as its value unless
// that argument opens a known switch; with no value the name is its own
// value. A "/" with nothing after it is ignored; an argument outside a switch
// is a switch named by itself. A later value of a name wins.
//
// The restart writes each switch as two arguments ("/Account", "42"), so a
// value with spaces (a dump path) reaches the new copy whole; the old
// one-string form "/Account 42 /ExitWhy 4" still reads the same through
// parseCommandLine.
//
// GUI thread only; no lock.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

extern const QString kSwitchRestart; // "Restart"
extern const QString kSwitchAccount; // "Account"
extern const QString kSwitchExitWhy; // "ExitWhy"
extern const QString kSwitchAppCrash; // "AppCrash"

class SwitchTable
{
public:
    static SwitchTable &instance();

    // The value of a switch; empty when absent.
    QString get(const QString &name) const;
    void set(const QString &name, const QString &value);
    void remove(const QString &name) { m_values.remove(name); }
    void clear() { m_values.clear(); }
    const QMap<QString, QString> &values() const { return m_values; }

    // Replaces the table with what the arguments hold.
    void load(const QStringList &arguments) { m_values = parseArguments(arguments); }

    static QMap<QString, QString> parseArguments(const QStringList &arguments);
    // A command line as one text, split as a shell would (quotes keep spaces).
    static QMap<QString, QString> parseCommandLine(const QString &commandLine);

    // The arguments of the restart after a log-out: "/Account" and its value,
    // then "/ExitWhy" and its value, each only when not empty.
    QStringList restartArguments() const;

private:
    QMap<QString, QString> m_values;
};
