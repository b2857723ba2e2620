/*
 * Gathers helpers for transient windows, tolerant JSON reading, MD5, text extraction and dates.
 * Each kind of tip has one global pointer, and showing a new one replaces the old one. Style tips
 * take a page as parent and are closed here, not deleted. Parsing tries Qt's strict parser first
 * and falls back to LiteralReader, whose methods share one position in the text and return false
 * at the first thing they cannot read. The window functions belong to the GUI thread.
 */
#include "ctools.h"

#include <platform/windowlooks/stacking.h>
#include <widgets/dialogs/cloadingwidget.h>
#include <widgets/dialogs/cstyletipwidget.h>
#include <widgets/dialogs/ctipmessage.h>
#include <widgets/dialogs/ctippopwidget.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QTextCodec>
#include <QVariantList>
#include <QVariantMap>

namespace {

// Stacks a transient window (a tip, the loading dialog) over the window the
// user works in: the active modal dialog, else the active window. A window
// manager keeps a modal dialog above every window that is not its own, even
// one that asks to stay on top, so a tip without an owner would be hidden
// under the dialog that caused it.
void keepAboveActiveWindow(QWidget *transient)
{
    QWidget *over = QApplication::activeModalWidget();
    if (!over)
        over = QApplication::activeWindow();
    if (!over || over == transient)
        return;
    stacking::keepAbove(transient, over);
}

// One slot per kind of window, null until first shown. A replacement must drop the old window
// before the pointer is overwritten.
CTipPopWidget *g_tip = nullptr;
CLoadingWidget *g_loading = nullptr;
CStyleTipWidget *g_styleTip = nullptr;
CStyleTipWidget *g_styleTipText = nullptr;
CTipMessage *g_tipMessage = nullptr;

// Reads a script object literal without evaluating anything: objects,
// arrays, strings in single or double quotes, numbers, true, false, null.
// Keys may be bare identifiers; a trailing comma is allowed.
class LiteralReader
{
public:
    explicit LiteralReader(const QString &text)
        : m_text(text)
    {
    }

    // True only if one value fills the whole text: "{a:1} x" is refused, though "out" has been set
    // by then. The position is not rewound, so a reader serves one call.
    bool read(QVariant &out)
    {
        if (!readValue(out, 0))
            return false;
        skipSpace();
        return m_pos == m_text.size();
    }

private:
    // Bounds the recursion so that deep nesting fails instead of exhausting the stack. The
    // outermost value has depth 0, so depth 256 is still read and 257 refused.
    static constexpr int kMaxDepth = 256;

    // Gives a null character at the end, which matches no expected token, so a cut-off text fails
    // by itself.
    QChar peek() const { return m_pos < m_text.size() ? m_text.at(m_pos) : QChar(); }

    void skipSpace()
    {
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            if (c.isSpace()) {
                ++m_pos;
            } else if (c == QLatin1Char('/') && m_pos + 1 < m_text.size()
                && m_text.at(m_pos + 1) == QLatin1Char('/')) {
                while (m_pos < m_text.size() && m_text.at(m_pos) != QLatin1Char('\n'))
                    ++m_pos;
            } else if (c == QLatin1Char('/') && m_pos + 1 < m_text.size()
                && m_text.at(m_pos + 1) == QLatin1Char('*')) {
                // Searching past the opening pair stops its star from serving as the closing one
                // too. An unclosed comment swallows the rest of the text.
                const int close = m_text.indexOf(QLatin1String("*/"), m_pos + 2);
                m_pos = close < 0 ? m_text.size() : close + 2;
            } else {
                return;
            }
        }
    }

    bool readValue(QVariant &out, int depth)
    {
        if (depth > kMaxDepth)
            return false;
        skipSpace();
        const QChar c = peek();
        if (c == QLatin1Char('{'))
            return readObject(out, depth);
        if (c == QLatin1Char('['))
            return readArray(out, depth);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            QString s;
            if (!readString(s))
                return false;
            out = s;
            return true;
        }
        if (c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('.') || c.isDigit())
            return readNumber(out);
        // Other words, such as undefined, and an empty word are refused. null yields a valid
        // variant holding nullptr, distinct from the invalid one that reports a failed parse.
        const QString word = readIdentifier();
        if (word == QLatin1String("true"))
            out = true;
        else if (word == QLatin1String("false"))
            out = false;
        else if (word == QLatin1String("null"))
            out = QVariant::fromValue(nullptr);
        else
            return false;
        return true;
    }

    // Also accepts a leading digit, so "{1:2}" has the key "1". Returns an empty string without
    // advancing when no such character follows.
    QString readIdentifier()
    {
        const int start = m_pos;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$')))
                break;
            ++m_pos;
        }
        return m_text.mid(start, m_pos - start);
    }

    bool readObject(QVariant &out, int depth)
    {
        ++m_pos; // '{'
        QVariantMap map;
        for (;;) {
            skipSpace();
            // Tested on each round, which admits both "{}" and the trailing comma in "{a:1,}".
            if (peek() == QLatin1Char('}')) {
                ++m_pos;
                out = map;
                return true;
            }
            QString key;
            if (peek() == QLatin1Char('"') || peek() == QLatin1Char('\'')) {
                if (!readString(key))
                    return false;
            } else {
                key = readIdentifier();
                if (key.isEmpty())
                    return false;
            }
            skipSpace();
            if (peek() != QLatin1Char(':'))
                return false;
            ++m_pos;
            QVariant value;
            if (!readValue(value, depth + 1))
                return false;
            // A repeated key keeps the last value.
            map.insert(key, value);
            skipSpace();
            if (peek() == QLatin1Char(','))
                ++m_pos;
            else if (peek() != QLatin1Char('}'))
                return false;
        }
    }

    bool readArray(QVariant &out, int depth)
    {
        ++m_pos; // '['
        QVariantList list;
        for (;;) {
            skipSpace();
            if (peek() == QLatin1Char(']')) {
                ++m_pos;
                out = list;
                return true;
            }
            QVariant value;
            // A comma is no value, so "[1,]" has one element but "[,]" fails.
            if (!readValue(value, depth + 1))
                return false;
            list.append(value);
            skipSpace();
            if (peek() == QLatin1Char(','))
                ++m_pos;
            else if (peek() != QLatin1Char(']'))
                return false;
        }
    }

    // Starts on the opening quote, and only the same kind of quote ends the string, so an
    // apostrophe between double quotes needs no escape. Running out of text is a failure.
    bool readString(QString &out)
    {
        const QChar quote = m_text.at(m_pos++);
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos++);
            if (c == quote)
                return true;
            if (c != QLatin1Char('\\')) {
                out.append(c);
                continue;
            }
            if (m_pos >= m_text.size())
                return false;
            const QChar e = m_text.at(m_pos++);
            switch (e.unicode()) {
            case 'n':
                out.append(QLatin1Char('\n'));
                break;
            case 't':
                out.append(QLatin1Char('\t'));
                break;
            case 'r':
                out.append(QLatin1Char('\r'));
                break;
            case 'b':
                out.append(QLatin1Char('\b'));
                break;
            case 'f':
                out.append(QLatin1Char('\f'));
                break;
            case 'u': {
                bool ok = false;
                const ushort code = m_text.mid(m_pos, 4).toUShort(&ok, 16);
                if (!ok || m_pos + 4 > m_text.size())
                    return false;
                out.append(QChar(code));
                m_pos += 4;
                break;
            }
            // Any other escaped character stands for itself, which covers quotes, backslash and
            // slash.
            default:
                out.append(e);
                break;
            }
        }
        return false;
    }

    bool readNumber(QVariant &out)
    {
        const int start = m_pos;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            if (!(c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('.')
                    || c == QLatin1Char('e') || c == QLatin1Char('E')))
                break;
            ++m_pos;
        }
        bool ok = false;
        const double value = m_text.mid(start, m_pos - start).toDouble(&ok);
        if (!ok)
            return false;
        // Whole numbers become double too, exact up to 2^53.
        out = value;
        return true;
    }

    // A reference, so the text must outlive the reader.
    const QString &m_text;
    int m_pos = 0;
};

} // namespace

QByteArray md5Hex(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex();
}

QByteArray md5Hex(const QString &text)
{
    return md5Hex(text.toUtf8());
}

void CTools::showTip(const QString &text, bool modal, QWidget *anchor)
{
    if (g_tip) {
        g_tip->close();
        delete g_tip;
    }
    g_tip = new CTipPopWidget(text, modal, anchor, true);
    g_tip->setAutoClose(true);
    // Set before show(), so the tip does not first appear under a modal dialog.
    keepAboveActiveWindow(g_tip);
    g_tip->show();
}

void CTools::showTipAutoClose(const QString &text, bool autoClose, bool modal, QWidget *anchor)
{
    delete g_tip;
    g_tip = new CTipPopWidget(text, modal, anchor, true);
    g_tip->setAutoClose(autoClose);
    keepAboveActiveWindow(g_tip);
    g_tip->show();
}

void CTools::showTipAt(
    const QString &text, bool autoClose, const QPoint &position, bool modal, QWidget *anchor)
{
    delete g_tip;
    g_tip = new CTipPopWidget(text, modal, anchor, false);
    g_tip->setAutoClose(autoClose);
    g_tip->move(position);
    keepAboveActiveWindow(g_tip);
    g_tip->show();
}

void CTools::showLoading(QWidget *anchor)
{
    if (g_loading) {
        g_loading->close();
        delete g_loading;
    }
    g_loading = new CLoadingWidget(anchor);
    keepAboveActiveWindow(g_loading);
    g_loading->show();
}

void CTools::closeLoading()
{
    if (!g_loading)
        return;
    g_loading->close();
    delete g_loading;
    // Without the reset the next showLoading() would close and delete a dead object.
    g_loading = nullptr;
}

void CTools::showStyleTip(const QString &text1, QWidget *parent, const QString &text2, const QString &text3)
{
    // A replaced tip stays a hidden child of its page until the page goes.
    if (g_styleTip) {
        g_styleTip->close();
        g_styleTip = nullptr;
    }
    g_styleTip = new CStyleTipWidget(parent, &g_styleTip);
    g_styleTip->setTexts(text1, text2, text3);
    g_styleTip->show();
    // Centred after show(): a 400 pixel page and a 200 pixel tip give x = 100. Without a parent
    // the tip is not moved.
    if (parent)
        g_styleTip->move((parent->width() - g_styleTip->width()) / 2, 50);
}

void CTools::showStyleTipText(const QString &text, QWidget *parent)
{
    // Its own slot, so this tip and one from showStyleTip() can be up together.
    if (g_styleTipText) {
        g_styleTipText->close();
        g_styleTipText = nullptr;
    }
    g_styleTipText = new CStyleTipWidget(parent, &g_styleTipText);
    g_styleTipText->setTexts(text, QString(), QString());
    g_styleTipText->show();
    if (parent)
        g_styleTipText->move((parent->width() - g_styleTipText->width()) / 2, 50);
}

void CTools::showTipMessage(const QString &text, int xOffset)
{
    if (g_tipMessage) {
        g_tipMessage->close();
        delete g_tipMessage;
    }
    g_tipMessage = new CTipMessage(text, nullptr);
    keepAboveActiveWindow(g_tipMessage);
    g_tipMessage->show();
    if (xOffset != 0)
        g_tipMessage->move(g_tipMessage->pos() + QPoint(xOffset, 0));
}

CTipPopWidget *CTools::currentTip()
{
    return g_tip;
}

CLoadingWidget *CTools::currentLoading()
{
    return g_loading;
}

CStyleTipWidget *CTools::currentStyleTip()
{
    return g_styleTip;
}

CStyleTipWidget *CTools::currentStyleTipText()
{
    return g_styleTipText;
}

CTipMessage *CTools::currentTipMessage()
{
    return g_tipMessage;
}

QVariant CTools::parseJson(const QByteArray &data)
{
    QTextCodec *codec = QTextCodec::codecForName("UTF8");
    return parseJsonString(codec ? codec->toUnicode(data) : QString::fromUtf8(data));
}

QVariant CTools::parseJsonString(const QString &text)
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error == QJsonParseError::NoError)
        return doc.toVariant();
    // Reached for text that strict JSON rejects, such as "{a:'x',}", and for a bare value like
    // "5". An invalid variant means both parsers failed.
    QVariant value;
    LiteralReader reader(text);
    if (reader.read(value))
        return value;
    return QVariant();
}

// "from" is where the search starts. In "a=[x ]" with "[" and "]", b moves from 2 to 3, e is 5,
// and the trimmed result is "x". An empty "begin" starts at "from" and an empty "end" runs to the
// end of the source; a marker not found gives an empty string.
QString CTools::textBetween(
    const QString &source, int from, const QString &begin, const QString &end, Qt::CaseSensitivity cs)
{
    int b = from;
    if (!begin.isEmpty()) {
        b = source.indexOf(begin, from, cs);
        if (b < 0)
            return QString();
        b += begin.size();
    }
    int e = source.size();
    if (!end.isEmpty()) {
        e = source.indexOf(end, b, cs);
        if (e < 0)
            return QString();
    }
    return source.mid(b, e - b).trimmed();
}

QString CTools::textAfterKey(const QString &source, const QString &key, int from, const QString &begin,
    const QString &end, Qt::CaseSensitivity cs)
{
    // "from" is the position of the key itself, with two separator characters after the key. For
    // "id: [7]", key "id" and from 0, this is 0 + 2 + 2 = 4, where "[" stands, so with "]" as end
    // the result is "7". The key's text is not compared.
    const int expected = from + key.size() + 2;
    int b = expected;
    if (!begin.isEmpty()) {
        // Looked for past the key: the marker must follow it and its separator.
        b = source.indexOf(begin, from + key.size(), cs);
        // A marker found earlier or later than that is not this key's value.
        if (b != expected)
            return QString();
        b += begin.size();
    }
    int e = source.size();
    if (!end.isEmpty()) {
        e = source.indexOf(end, b, cs);
        if (e < 0)
            return QString();
    }
    return source.mid(b, e - b).trimmed();
}

int CTools::daysBetween(const QDate &first, const QDate &second)
{
    // Signed: positive when "first" is the later date, so 10 March and 7 March give 3. An invalid
    // date gives 0.
    return static_cast<int>(second.daysTo(first));
}
