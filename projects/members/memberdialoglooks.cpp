/*
 * Fills the header the member dialogs share and decides whether a reply belongs to the member and
 * project on show. answerIsAbout first checks the request's tag through tagAsks and then the ids
 * named in the answer.
 */
#include <projects/members/memberdialoglooks.h>

#include <core/records/organisationrecords.h>
#include <data/dataconstants.h>
#include <data/organisation/cusermanager.h>
#include <widgets/datawidgets/avatars/clabel.h>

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
    // Measured with the label's own font, so the font must be set before this call; the tool tip
    // keeps the full name.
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
    // A tag that is not a map carries no project, so only the member is compared.
    if (tag.type() != QVariant::Map)
        return tag.toLongLong() == memberId;
    const QVariantMap asked = tag.toMap();
    if (asked.value(QStringLiteral("personEdId")).toLongLong() != memberId)
        return false;
    const QVariant project = asked.value(kTaskIdKey);
    // A project missing on either side counts as agreement: a tag for project 3 fails against 5
    // but passes against 0.
    return projectId == 0 || !project.isValid() || project.toLongLong() == projectId;
}

bool answerIsAbout(const QVariant &asked, qint64 answeredPersonId, qint64 answeredProjectId, qint64 memberId,
    qint64 projectId)
{
    if (!tagAsks(asked, memberId, projectId))
        return false;
    if (answeredPersonId != 0 && answeredPersonId != memberId)
        return false;
    return answeredProjectId == 0 || projectId == 0 || answeredProjectId == projectId;
}

QString serviceMessage(const QString &message)
{
    return message.isEmpty() ? QStringLiteral("操作失败") : message;
}

} // namespace memberdialog
