/*
 * Turns command-line arguments into a name-to-value map and writes the restart's switches back as
 * arguments. Parsing is static and leaves the table alone; load puts its result in place. What
 * restartArguments writes is read by the same parser in the new copy.
 */
#include "switchtable.h"

#include <QProcess>
#include <QRegularExpression>

const QString kSwitchRestart = QStringLiteral("Restart");
const QString kSwitchAccount = QStringLiteral("Account");
const QString kSwitchExitWhy = QStringLiteral("ExitWhy");
const QString kSwitchAppCrash = QStringLiteral("AppCrash");

namespace {

QStringList wordsOf(const QString &text)
{
    static const QRegularExpression spaces(QStringLiteral(" +"));
    return text.split(spaces, Qt::SkipEmptyParts);
}

// "/Name" of one of the system's own switches: such an argument is never a value.
bool opensKnownSwitch(const QString &argument)
{
    if (!argument.startsWith(QLatin1Char('/')))
        return false;
    const QStringList words = wordsOf(argument.mid(1));
    // A bare "/" also counts as an opener, so "/Account" followed by "/" keeps "Account" as its
    // own value.
    if (words.isEmpty())
        return argument.size() == 1;
    const QString &name = words.first();
    return name == kSwitchRestart || name == kSwitchAccount || name == kSwitchExitWhy
        || name == kSwitchAppCrash;
}

} // namespace

SwitchTable &SwitchTable::instance()
{
    static SwitchTable table;
    return table;
}

QString SwitchTable::get(const QString &name) const
{
    return m_values.value(name);
}

void SwitchTable::set(const QString &name, const QString &value)
{
    m_values.insert(name, value);
}

QMap<QString, QString> SwitchTable::parseArguments(const QStringList &arguments)
{
    QMap<QString, QString> values;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const bool opens = argument.startsWith(QLatin1Char('/'));
        const QStringList words = wordsOf(opens ? argument.mid(1) : argument);
        if (words.isEmpty())
            continue;
        const QString name = words.first();
        // With a single word, first and last are the same, which makes a lone name its own value.
        // "/Account 42" gives "42".
        QString value = words.last();
        // Only known names stop the next argument from being taken, since a value may itself start
        // with a slash: "/AppCrash" followed by "/tmp/a b.dmp" stores the whole path. The
        // increment skips the argument used.
        if (opens && words.size() == 1 && i + 1 < arguments.size() && !opensKnownSwitch(arguments.at(i + 1)))
            value = arguments.at(++i);
        values.insert(name, value);
    }
    return values;
}

QMap<QString, QString> SwitchTable::parseCommandLine(const QString &commandLine)
{
    return parseArguments(QProcess::splitCommand(commandLine));
}

QStringList SwitchTable::restartArguments() const
{
    QStringList arguments;
    // Restart itself is not passed on, so the new copy does not start with a restart already asked
    // for.
    for (const QString &name : {kSwitchAccount, kSwitchExitWhy}) {
        const QString value = get(name);
        if (!value.isEmpty())
            arguments << QLatin1Char('/') + name << value;
    }
    return arguments;
}
