// People for the picker tests: a handful of colleagues the user manager
// holds, and the user's way of taking a candidate from a picker's completer
// (type a prefix, click the first offer).
#pragma once

#include <core/records/organisationrecords.h>
#include <data/organisation/cusermanager.h>

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QList>
#include <QtTest>

namespace pickertest {

// Where the user manager asks for a person it does not know.
const QString kPersonPath = QStringLiteral("/tw/itOrgManagerService/findOrgPersonBean");

inline PersonBean person(qint64 id, const QString &name)
{
    PersonBean bean;
    bean.id = id;
    bean.pname = name;
    return bean;
}

// Five colleagues, ids 2001 to 2005, also known to the user manager.
inline QList<PersonBean> colleagues()
{
    const QList<PersonBean> people {person(2001, QStringLiteral("王芳")),
        person(2002, QStringLiteral("李强")), person(2003, QStringLiteral("张伟")),
        person(2004, QStringLiteral("刘洋")), person(2005, QStringLiteral("陈静"))};
    QMap<qint64, PersonBean> known;
    for (const PersonBean &bean : people)
        known.insert(bean.id, bean);
    CUserManager::instance()->mergePersons(known, true);
    return people;
}

// Takes the first candidate offered for the prefix, as a user does; false
// when nothing is offered.
inline bool pick(QLineEdit *field, const QString &prefix)
{
    QCompleter *completer = field->completer();
    if (!completer)
        return false;
    field->setText(prefix);
    completer->setCompletionPrefix(prefix);
    completer->complete();
    if (completer->completionCount() == 0)
        return false;
    QAbstractItemView *popup = completer->popup();
    const QModelIndex first = completer->completionModel()->index(0, 0);
    popup->setCurrentIndex(first);
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(first).center());
    return true;
}

} // namespace pickertest
