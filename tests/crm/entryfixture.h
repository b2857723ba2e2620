// What the form tests of customers and sales start from and do besides the
// shared form steps (tests/support/live/formsteps.h), against the live local
// service: the workbench's caches, values a person enters, choosing,
// clicking, confirming, customers stored to start from, and the comparison
// of a reopened form. The seeded user owns 星河智造 (3000001) with its two
// sales departments.
#pragma once

#include <QMap>
#include <QString>
#include <QVariantMap>
#include <QWidget>

class QAbstractButton;
class QComboBox;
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
// field as before. Fails the current test otherwise, naming the first field
// that differs.
void compareShown(const Shown &before, const Shown &after);

// What the workbench has loaded by the time a page opens: the companies
// with the detail of the seeded company, the customer labels, the regions,
// the deal levels and the company's members.
bool loadWorkbench();
// The detail of a company, cached as its page needs it.
bool loadCompanyDetail(qint64 companyId);

// Replaces what a field of several lines holds by typing the text, with
// Return between its lines as a person presses it.
void typeLines(QWidget *field, const QString &text);
// A click with the mouse in the middle of a button.
void click(QAbstractButton *button);
// Chooses the entry of that text; false when the box has none.
bool choose(QComboBox *box, const QString &text);

// The confirmation on screen (CWarnWidget), null when none; answering it
// clicks its own button.
CWarnWidget *confirmation();
bool confirm();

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
