/*
 * Reads "ID=text" lines into a hash and looks texts up by id. Both loaders empty the table first,
 * then AddLine trims, splits and stores line by line. Escapes are kept raw in the table and
 * expanded in the copy that GetString returns.
 */
#include <platform/ui/mutilansupport.h>

#include <QFile>
#include <QStringList>

namespace ui {

MutiLanSupport *MutiLanSupport::GetInstance()
{
    static MutiLanSupport instance;
    return &instance;
}

bool MutiLanSupport::LoadStringTable(const QString &path)
{
    // Cleared before the open, so a failed load also drops the texts of an earlier one.
    m_table.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    LoadFromText(file.readAll());
    return true;
}

void MutiLanSupport::LoadFromText(const QByteArray &utf8)
{
    m_table.clear();
    QByteArray data = utf8;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    const QList<QByteArray> lines = data.split('\n');
    for (const QByteArray &line : lines)
        AddLine(QString::fromUtf8(line));
}

QString MutiLanSupport::TrimLine(const QString &line)
{
    // Carriage returns and tabs are below 30, so files with CR LF line ends work although the text
    // is split at LF alone.
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c.unicode() < 30; };
    int start = 0;
    int end = line.size();
    while (start < end && blank(line.at(start)))
        ++start;
    while (end > start && blank(line.at(end - 1)))
        --end;
    return line.mid(start, end - start);
}

void MutiLanSupport::AddLine(const QString &raw)
{
    const QString line = TrimLine(raw);
    if (line.isEmpty())
        return;
    // "A=b=c" gives three pieces and "A=" gives one, so both lines are dropped.
    const QStringList pieces = line.split(QLatin1Char('='), Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return;
    const QString id = TrimLine(pieces.at(0));
    const QString text = TrimLine(pieces.at(1));
    if (id.isEmpty() || id.contains(QLatin1Char(';')))
        return;
    m_table.insert(id, text);
}

QString MutiLanSupport::GetString(const QString &id) const
{
    if (id.isEmpty())
        return QString();
    QString text = m_table.value(id);
    text.replace(QLatin1String("\\r"), QLatin1String("\r"));
    text.replace(QLatin1String("\\n"), QLatin1String("\n"));
    return text;
}

std::u16string MutiLanSupport::GetStringViaID(const std::u16string &id) const
{
    return GetString(QString::fromStdU16String(id)).toStdU16String();
}

} // namespace ui
