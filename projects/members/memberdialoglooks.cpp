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

QWidget *titleBar(QWidget *parent, const QString &title, QPushButton **close)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("widgetTitlebBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(42);
    bar->setStyleSheet(
        QStringLiteral("QWidget#widgetTitlebBar{background:#ffffff;border-bottom:1px solid #dbdbdb;}"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 0, 20, 1);
    auto *label = new QLabel(title, bar);
    label->setObjectName(QStringLiteral("label"));
    label->setStyleSheet(QStringLiteral("color: rgb(102, 102, 102);\nfont: 12pt \"微软雅黑\";"));
    row->addWidget(label);
    row->addStretch();
    auto *button = new QPushButton(bar);
    button->setObjectName(QStringLiteral("btnClose"));
    button->setFixedSize(24, 24);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton{border:0px;image:url(:/style/blue/index/index_header_close.png);}"
                       "QPushButton:hover{image:url(:/style/blue/index/index_header_close_hover.png);}"));
    row->addWidget(button);
    *close = button;
    return bar;
}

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
