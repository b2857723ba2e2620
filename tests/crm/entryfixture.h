// What the form tests of customers and sales do as a person does, against
// the live local service (tests/support/live): typing (keys for ASCII, the
// input method's commit for Chinese and emoji, as an input method delivers
// them), choosing, clicking, confirming, and waiting for a window to go.
// The seeded user owns 星河智造 (3000001) with its two sales departments.
#pragma once

#include <QMap>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTextEdit;
class CWarnWidget;
class DevStore;

namespace entrytest {

constexpr qint64 kCompany = 3000001;

// Values a person enters: Chinese with emoji, markup, a leading byte-order
// mark, and a long run of one character.
QString chineseAndEmoji();
QString markup();
QString withByteOrderMark(const QString &text);
QString longText(int length);

// The texts a form shows, field by field (by object name).
using Shown = QMap<QString, QString>;
// What a form shows again after its record was saved and reopened: every
// field as before, a leading byte-order mark included. Fails the current
// test otherwise.
void compareShown(const Shown &before, const Shown &after);

// What the workbench has loaded by the time a page opens: the companies
// with the detail of the seeded company, the customer labels, the regions,
// the deal levels and the company's members.
bool loadWorkbench();
// The detail of a company, cached as its page needs it.
bool loadCompanyDetail(qint64 companyId);

// Types into a field at its cursor as a person does.
void typeText(QWidget *field, const QString &text);
// Selects what a field holds, deletes it and types the text.
void replaceText(QLineEdit *edit, const QString &text);
void replaceText(QPlainTextEdit *edit, const QString &text);
void replaceText(QTextEdit *edit, const QString &text);
// A click with the mouse in the middle of a button.
void click(QAbstractButton *button);
// Chooses the entry of that text; false when the box has none.
bool choose(QComboBox *box, const QString &text);

// The confirmation on screen (CWarnWidget), null when none; answering it
// clicks its own button.
CWarnWidget *confirmation();
bool confirm();

// Waits until the window is gone or hidden.
bool waitClosedWidget(const QPointer<QWidget> &window, int timeoutMs);
template <class T>
bool waitClosed(const QPointer<T> &window, int timeoutMs = 15000)
{
    return waitClosedWidget(QPointer<QWidget>(window.data()), timeoutMs);
}
// Closes every pop-up left by a case.
void closePopups();

// A customer stored as the service keeps one, for a case to start from:
// a not-closed customer of 销售一部's 宋立伟 without a follow-up, created
// now, with the keys given replacing those. Returns its id.
qint64 putCustomer(DevStore &store, const QVariantMap &fields = QVariantMap());

template <class T>
T *child(QObject *parent, const char *name)
{
    return parent->findChild<T *>(QString::fromLatin1(name));
}

} // namespace entrytest
