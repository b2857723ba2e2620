/*
 * Fills one row of the tray list, either from texts handed to setData or from a conversation's
 * type and id looked up in the data managers. Both ways end in setTitle, setContent and setCount,
 * which write straight to the labels, so the labels hold the shown state and count() reads the
 * number back from there. The resolved id and the mention flag are kept beside them for the
 * getters.
 */
#include "csysnaviitem.h"

#include "ui_csysnaviitem.h"

#include <core/records/taskbo.h>
#include <data/im/cchatgroupmanager.h>
#include <data/im/cmessagemanager.h>
#include <data/organisation/cteammanager.h>
#include <data/projects/cprojectmanager.h>

#include <QFontMetrics>

namespace {

const QString kProjectIcon = QStringLiteral("image:url(:/style/blue/systray/Parent project message.png)");
const QString kSubProjectIcon = QStringLiteral("image:url(:/style/blue/systray/Subproject message.png)");
const QString kGroupIcon = QStringLiteral("image:url(:/style/blue/systray/Group chat.png)");
const QString kCompanyIcon = QStringLiteral("image:url(:/style/blue/systray/Team news.png)");

// The cut is measured once, with the font the label has at this moment; a font set later does not
// cut the text again.
void setElided(QLabel *label, const QString &text, int width)
{
    label->setText(QFontMetrics(label->font()).elidedText(text, Qt::ElideRight, width));
    label->setToolTip(text);
}

} // namespace

CSysNaviItem::CSysNaviItem(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::CSysNaviItem>())
{
    ui->setupUi(this);
    // Chat texts and names come from peers: shown as they are, never as markup.
    ui->titleLabel->setTextFormat(Qt::PlainText);
    ui->contentLabel->setTextFormat(Qt::PlainText);
    ui->atLabel->hide();
    ui->countLabel->hide();
}

CSysNaviItem::~CSysNaviItem() = default;

// Leaves the object id and the mention marker as they are; setConversation is what sets those.
void CSysNaviItem::setData(const QPixmap &icon, const QString &title, const QString &content, int count)
{
    ui->iconLabel->setPixmap(
        icon.scaled(ui->iconLabel->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    setTitle(title);
    setContent(content);
    setCount(count);
}

// Starts from the project look and a found id of 0, so a type other than 1, 10 and 12, or a
// project the manager does not find, stays "未知项目". Only a successful lookup sets the found id,
// hence objectId() is 0 for an unresolved row whatever id was asked for.
void CSysNaviItem::setConversation(int type, qint64 id, int count)
{
    m_conversationType = type;
    m_requestedId = id;
    QString icon = kProjectIcon;
    QString title = QStringLiteral("未知项目");
    qint64 found = 0;
    TaskBo record;
    if (type == 1) {
        if (CProjectManager::instance()->projectById(record, id, false)) {
            title = record.summaryBean.title;
            found = record.summaryBean.id;
            if (record.summaryBean.parentId != 0)
                icon = kSubProjectIcon;
        }
    } else if (type == 10) {
        icon = kGroupIcon;
        title = QStringLiteral("未知讨论组");
        if (CChatGroupManager::instance()->chatGroupById(id, record)) {
            title = record.summaryBean.title;
            found = record.summaryBean.id;
        }
    } else if (type == 12) {
        icon = kCompanyIcon;
        title = QStringLiteral("未知公司");
        if (CTeamManager::instance()->teamById(record, id)) {
            title = record.summaryBean.title;
            found = record.summaryBean.id;
        }
    }
    m_objectId = found;

    const UnreadEntry entry = CMessageManager::instance()->message(type, id);
    ui->iconLabel->setStyleSheet(icon);
    setTitle(title);
    // Raised here but never lowered: once a mention was seen, later calls on this row keep the
    // marker and show the entry's text instead of the general line.
    if (entry.mentioned)
        m_mentioned = true;
    ui->atLabel->setVisible(m_mentioned);
    setContent(m_mentioned ? entry.text : QStringLiteral("有新的聊天"));
    setCount(count);
}

int CSysNaviItem::count() const
{
    return ui->countLabel->text().toInt();
}

void CSysNaviItem::setTitle(const QString &text)
{
    ui->titleLabel->setVisible(!text.isEmpty());
    if (!text.isEmpty())
        setElided(ui->titleLabel, text, kTextWidth);
}

void CSysNaviItem::setContent(const QString &text)
{
    setElided(ui->contentLabel, text, kTextWidth);
}

void CSysNaviItem::setCount(int n)
{
    if (n < 1) {
        ui->countLabel->hide();
        return;
    }
    if (n > 99)
        return;
    ui->countLabel->setText(QString::number(n));
    ui->countLabel->show();
}
