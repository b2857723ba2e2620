// Static tool functions that pages of every feature call: the transient
// toast, the loading dialog, the style tip and the timed tip message (each
// kind has one process-wide slot: showing a new one removes the previous
// one), a lenient JSON reader, a text cutter and a day difference. The
// toast, the loading dialog and the tip message are owned (transient) by the
// active modal dialog or window, so that the window manager stacks them over
// it rather than under it.
//
// GUI thread only; the slots are plain pointers used from that thread.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QVariant>

class CLoadingWidget;
class CStyleTipWidget;
class CTipMessage;
class CTipPopWidget;
class QWidget;

// The MD5 digest of the bytes as lower-case hexadecimal text.
QByteArray md5Hex(const QByteArray &data);
// The MD5 digest of a text as the service computes it: over the text's UTF-8
// bytes. Passwords go through this overload, so that characters outside
// Latin-1 are not all digested as '?'.
QByteArray md5Hex(const QString &text);

class CTools : public QObject
{
    Q_OBJECT
public:
    CTools() = delete;

    static void showTip(const QString &text, bool modal = false, QWidget *anchor = nullptr);
    static void showTipAutoClose(
        const QString &text, bool autoClose, bool modal = false, QWidget *anchor = nullptr);
    static void showTipAt(const QString &text, bool autoClose, const QPoint &position, bool modal = false,
        QWidget *anchor = nullptr);
    static void showLoading(QWidget *anchor = nullptr);
    static void closeLoading();
    static void showStyleTip(const QString &text1, QWidget *parent, const QString &text2 = QString(),
        const QString &text3 = QString());
    static void showStyleTipText(const QString &text, QWidget *parent);
    static void showTipMessage(const QString &text, int xOffset = 0);

    // The windows now in the slots (null when none); for callers that need
    // to restyle them and for tests.
    static CTipPopWidget *currentTip();
    static CLoadingWidget *currentLoading();
    static CStyleTipWidget *currentStyleTip();
    static CStyleTipWidget *currentStyleTipText();
    static CTipMessage *currentTipMessage();

    // Strict JSON first; when that fails, the text is read as a plain object
    // literal (single-quoted strings, bare keys, trailing commas). Nothing in
    // the text is ever evaluated. Invalid QVariant when both fail.
    static QVariant parseJson(const QByteArray &data);
    static QVariant parseJsonString(const QString &text);

    static QString textBetween(const QString &source, int from, const QString &begin, const QString &end,
        Qt::CaseSensitivity cs = Qt::CaseSensitive);
    // As textBetween for the key standing at `from`, but only when the begin
    // marker follows the key after exactly two characters ("key: 'value'").
    static QString textAfterKey(const QString &source, const QString &key, int from, const QString &begin,
        const QString &end, Qt::CaseSensitivity cs = Qt::CaseSensitive);
    // Days from `second` to `first`; negative when `first` is earlier.
    static int daysBetween(const QDate &first, const QDate &second);
};
