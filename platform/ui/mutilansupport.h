// ui::MutiLanSupport: the language table of the IM window toolkit, the texts
// that windows and skins name by id ("STRING_OK").
//
// The file (lang/zh_CN/gdstrings.ini, UTF-8) holds "ID=text" lines. Each line
// loses the spaces and characters below code 30 at its ends; empty lines are
// dropped. A line is cut at "=" (a run of "=" is one cut, "="
// at either end is ignored); only a line of exactly two pieces is used, the
// first as id and the second as text, both trimmed the same way; an id with
// ";" is a comment. A later line with the same id wins. A byte-order mark at
// the start of the file is not part of the first id. A line is read whole
// however long it is. When the file cannot be opened the table stays empty.
//
// A lookup turns every backslash followed by "r" / "n" into CR / LF; an empty
// or unknown id gives an empty text.
//
// Threads: loaded at start-up on the GUI thread; lookups from the GUI thread.
#pragma once

#include <QHash>
#include <QString>

#include <string>

namespace ui {

class MutiLanSupport
{
public:
    static MutiLanSupport *GetInstance();

    // Replaces the table with the file's; false when it cannot be opened.
    bool LoadStringTable(const QString &path);
    // Replaces the table with the lines of text (the file's content).
    void LoadFromText(const QByteArray &utf8);
    void Clear() { m_table.clear(); }
    int GetCount() const { return m_table.size(); }

    std::u16string GetStringViaID(const std::u16string &id) const;
    QString GetString(const QString &id) const;

private:
    MutiLanSupport() = default;
    static QString TrimLine(const QString &line);
    void AddLine(const QString &line);

    QHash<QString, QString> m_table;
};

} // namespace ui
