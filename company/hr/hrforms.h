// The looks and small rules the HR analysis pages and dialogs share: tab
// buttons, state pills, the soft card shadow, the project state filter and
// the completion text of a project's tasks.
//
// GUI thread only.
#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariantMap>

class CElidedLabel;
class QAbstractButton;
class QLabel;
class QComboBox;
class QDialog;
class QSize;
class QVBoxLayout;
class QPushButton;
class QWidget;

namespace hrforms {

// Checkable tab button: grey text, blue text and underline when hovered or checked.
extern const char kTabButtonStyle[];
// Checkable state pill (#73bbff when hovered or checked).
extern const char kPillStyle[];
// A 5 px border fading from rgba(0,0,0,20) at the card to transparent.
QString shadowFrameStyle(const QString &objectName);
// The grey list of the dialogs' pages: #f8f8f8 rows, a thin rounded scroll bar.
extern const char kGreyListStyle[];

// A frameless application-modal dialog of that size and name with its
// title bar; the column below the bar for its body.
QVBoxLayout *dialogFrame(QDialog *dialog, const char *objectName, const QSize &size, const QString &title);

// The header of a workbench page (68 px, white): the company picture, its
// name and the "负责人：" line, placeholders until the company is known. Its
// row layout ends with a stretch; a page may add widgets after it.
QWidget *companyHeader(QWidget *parent, QLabel **name, QLabel **manager);
// Name and person in charge of the company when the company cache has it;
// false (labels unchanged) when it does not.
bool showCompany(qint64 companyId, QLabel *name, QLabel *manager);
// The navigation bar under the header (58 px, white): one checkable
// 120 px tab button per (object name, text), entered in `buttons` by
// position, then a stretch.
QWidget *navBar(QWidget *parent, const char *objectName, const QList<QPair<const char *, QString>> &tabs,
    QMap<int, QAbstractButton *> *buttons);

QPushButton *tabButton(QWidget *parent, const char *objectName, const QString &text, int minWidth);
QPushButton *pillButton(QWidget *parent, const char *objectName, const QString &text, int width);

// The grey selector of the statistics pages' filter bars (at least 36 px high),
// the look of the period filter's boxes.
QComboBox *selector(QWidget *parent, const char *objectName, int minWidth);
// State filter of the statistics pages: 0 all, 1 in progress (tstate 2),
// 2 completed (3), 3 suspended (4).
bool passesStateFilter(int filter, int tstate);

// "0%" without done tasks, else done * 100 / (doing + done) truncated.
QString completionText(int doing, int done);

// "QLabel{image: url(:<path>);}" of a project state, empty path for others.
QString stateIconStyle(int tstate);

// The looks of the project cards (CCyxmItemWidget and its sub-project rows),
// set once on the list that holds them: a card made while scrolling then
// only takes the list's rules instead of parsing sheets of its own. Looks
// that follow the data go through the dynamic property "status".
QString projectCardListStyle();
// Sets "status" and re-polishes, so that the style's rules for it apply.
void setStatus(QWidget *widget, const QVariant &status);

// The text cut to the label's width; a label not laid out yet shows it whole
// until it is, never what it held before.
void setElided(CElidedLabel *label, const QString &text);

// The sort text of a row of hours: 999999 less the hours (in single
// precision, six significant digits), " - " and the name, so that the
// ascending text order puts most hours first and ties go by name.
QString hoursSortKey(float hours, const QString &name);
// The number of that sort text, as a number: rows in ascending order of
// it, ties by name in the user's locale, come in the order of their texts
// (hours below a million; beyond, where the text's order of negative
// numbers goes astray, still by hours). A list ordered by it makes and
// compares no text per row.
double hoursRank(float hours);

} // namespace hrforms
