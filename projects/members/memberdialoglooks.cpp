#include <projects/members/memberdialoglooks.h>

#include <core/records/organisationrecords.h>
#include <core/responsecheck.h>
#include <data/dataconstants.h>
#include <data/organisation/cusermanager.h>
#include <widgets/datawidgets/avatars/clabel.h>

#include <QDebug>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace memberdialog {

void fillPerson(const PersonBean &person, CLabel *avatar, QLabel *name, QLabel *sex)
{
    avatar->setUserId(person.id);
    QString text = person.displayName();
    if (text.isEmpty())
        text = QStringLiteral("无");
    name->setToolTip(text);
    name->setText(QFontMetrics(name->font()).elidedText(text, Qt::ElideRight, 150));
    sex->setStyleSheet(person.sex == 0
            ? QStringLiteral("image: url(:/style/blue/xiangmu/project_membernan.png);")
            : QStringLiteral("image: url(:/style/blue/xiangmu/project_memberwomam.png);"));
}

bool personOf(qint64 personId, PersonBean &out)
{
    return CUserManager::instance()->personById(personId, out, true);
}

bool tagAsks(const QVariant &tag, qint64 memberId, qint64 projectId)
{
    if (tag.type() != QVariant::Map)
        return tag.toLongLong() == memberId;
    const QVariantMap asked = tag.toMap();
    if (asked.value(QStringLiteral("personEdId")).toLongLong() != memberId)
        return false;
    const QVariant project = asked.value(kTaskIdKey);
    return projectId == 0 || !project.isValid() || project.toLongLong() == projectId;
}

bool memberReply(
    const QVariant &tag, const QVariantMap &reply, qint64 memberId, qint64 projectId, QVariantMap *out)
{
    if (!IsResponseOk(reply)) {
        qDebug() << "新建项目接口调用失败!";
        return false;
    }
    const QVariantMap data = reply.value(QStringLiteral("data")).toMap();
    if (!tagAsks(tag, memberId, projectId))
        return false;
    const QVariantMap person = data.value(QStringLiteral("personBean")).toMap();
    if (person.contains(QStringLiteral("id")) && person.value(QStringLiteral("id")).toLongLong() != memberId)
        return false;
    const QVariantMap assess = data.value(QStringLiteral("assessBean")).toMap();
    if (assess.contains(kTaskIdKey) && projectId != 0 && assess.value(kTaskIdKey).toLongLong() != projectId)
        return false;
    *out = data;
    return true;
}

QString serviceMessage(const QVariantMap &reply)
{
    const QString message = reply.value(QStringLiteral("message")).toString();
    return message.isEmpty() ? QStringLiteral("操作失败") : message;
}

} // namespace memberdialog
