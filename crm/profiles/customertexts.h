// The composite texts of a customer profile as the service stores them:
// a region "{'province':'%1','city':'%2'}", the switchboard "%1-%2", and the
// contact persons and shareholders as a list of single-quoted objects
// "[{'id':'..','name':'..','phone':'..'},...]". Values are escaped (a single
// quote or a backslash gets a backslash before it) so that a name holding a
// quote keeps the list whole, and the reader undoes exactly that. Pure
// functions; any thread.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace customertexts {

QString regionText(const QString &province, const QString &city);
// The codes of a region text; empty for what it does not hold.
void splitRegion(const QString &text, QString &province, QString &city);

// The switchboard of area code and number: "%1-%2", or the empty text when
// both are empty. False when only one of them is given (nothing written).
bool switchboardText(const QString &area, const QString &number, QString &out);
// Area code and number of a stored switchboard, split at its first "-";
// false for a text without "-" (the caller keeps that text as it was).
bool splitSwitchboard(const QString &text, QString &area, QString &number);

// A value between single quotes, and back.
QString escaped(const QString &value);
QString unescaped(const QString &value);

// "{'id':'%1','name':'%2','phone':'%3'}".
QString contactText(const QString &id, const QString &name, const QString &phone);
// "{'id':'%1','name':'%2','proportion':'%3'}"; the empty text when the name
// or the proportion is missing (an incomplete row is not a shareholder).
QString shareholderText(const QString &id, const QString &name, const QString &proportion);
// "[" the non-empty object texts joined by "," "]": never an empty element.
QString listText(const QStringList &objects);
// The objects of a list text, each as its values in the order of keys
// (a key the object lacks gives the empty text). Malformed parts are
// skipped.
QList<QStringList> parseList(const QString &text, const QStringList &keys);

// An asset as the user would type it: fixed notation, no exponent, no
// trailing zeros (1234567 stays "1234567", 0.5 is "0.5").
QString assetText(double value);

} // namespace customertexts
