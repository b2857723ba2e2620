#include "cproitemdelegate.h"

#include "ganttmodel.h"

#include <core/iconhelpers.h>
#include <data/organisation/cdepartmentmanager.h>
#include <widgets/controls/celidedlabel.h>

#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

constexpr int kStateSide = 16;

// A state's picture as an "image:" sheet on the label drew it (the icon
// fitted into the label and centred), made once per picture and screen
// scale: a row refilled as it scrolls into view then loads no file and
// polishes nothing.
QPixmap statePicture(const QString &path, qreal scale)
{
    static QHash<QString, QPixmap> made;
    const QString key = path + QLatin1Char('@') + QString::number(scale);
    const auto held = made.constFind(key);
    if (held != made.constEnd())
        return *held;
    QPixmap picture(QSize(kStateSide, kStateSide) * scale);
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        QIcon(QLatin1Char(':') + path).paint(&painter, QRect(0, 0, kStateSide, kStateSide), Qt::AlignCenter);
    }
    made.insert(key, picture);
    return picture;
}

} // namespace

CProItemWidget::CProItemWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CProItemWidget"));
    resize(382, 67);
    // The row is as tall as its item asks, whether or not the tree measures
    // it while this editor is open (the layout alone would ask a pixel more).
    setMaximumHeight(gantt::kGroupRowHeight);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("widget"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(
        QStringLiteral("QWidget#widget{background:#ffffff;border:1px solid #ebecf0;border-top:0px;}"
                       "QWidget#widget:hover{background:#f8f8f8;}"));
    outer->addWidget(frame);
    auto *row = new QHBoxLayout(frame);
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    row->setSpacing(6);
    row->setContentsMargins(11, 4, 11, 4);
    m_state = new QLabel(frame);
    m_state->setObjectName(QStringLiteral("label_4"));
    m_state->setFixedSize(kStateSide, kStateSide);
    m_state->setAlignment(Qt::AlignCenter);
    setStateIcon(QStringLiteral("/style/blue/team/team_organizational_list_head_refresh_h.png"));
    row->addWidget(m_state);
    auto *picture = new QLabel(frame);
    picture->setObjectName(QStringLiteral("label"));
    picture->setFixedSize(40, 40);
    picture->setStyleSheet(QStringLiteral("QLabel{image: url(:/style/blue/yunpan/yunpan_icon_item_n.png);}"));
    row->addWidget(picture);
    auto *texts = new QVBoxLayout;
    texts->setObjectName(QStringLiteral("verticalLayout"));
    texts->setSpacing(6);
    m_title = new CElidedLabel(frame);
    m_title->setObjectName(QStringLiteral("label_2"));
    m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_title->setStyleSheet(QStringLiteral("font:16px \"微软雅黑\";color:#333333;"));
    m_title->setText(tr("项目名称"));
    texts->addWidget(m_title);
    m_manager = new CElidedLabel(frame);
    m_manager->setObjectName(QStringLiteral("label_3"));
    m_manager->setStyleSheet(QStringLiteral("font:14px \"微软雅黑\";color:#666666;"));
    m_manager->setText(tr("负责人："));
    texts->addWidget(m_manager);
    row->addLayout(texts, 1);
}

void CProItemWidget::setTitle(const QString &title)
{
    m_title->setElidedText(title);
}

void CProItemWidget::setStateIcon(const QString &path)
{
    if (path == m_stateIcon)
        return;
    m_stateIcon = path;
    m_state->setPixmap(statePicture(path, m_state->devicePixelRatioF()));
}

void CProItemWidget::setProject(qint64 projectId)
{
    const bool other = projectId != m_projectId;
    m_projectId = projectId;
    // Read in place: a row filled as it scrolls into view copies no record.
    const TaskBo *project = CDepartmentManager::instance()->companyProject(projectId);
    if (!project) {
        // A kept row shows nothing of the project it showed before.
        if (other) {
            setStateIcon(QStringLiteral("/style/blue/team/team_organizational_list_head_refresh_h.png"));
            m_manager->setText(tr("负责人："));
        }
        return;
    }
    m_title->setElidedText(project->summaryBean.title);
    setStateIcon(projectStateIcon(project->summaryBean.tstate));
    m_manager->setElidedText(tr("负责人：") + project->managerName());
}

CProItemDelegate::CProItemDelegate(QObject *parent)
    : QItemDelegate(parent)
{
}

QWidget *CProItemDelegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    CProItemWidget *row = nullptr;
    while (!row && !m_spare.isEmpty()) {
        row = m_spare.takeLast();
        if (row && row->parentWidget() != parent) {
            delete row;
            row = nullptr;
        }
    }
    if (!row)
        row = new CProItemWidget(parent);
    row->setTitle(index.data(gantt::TitleRole).toString());
    row->setProject(index.data(gantt::IdRole).toLongLong());
    row->update();
    if (row->size() != option.rect.size())
        row->resize(option.rect.size());
    return row;
}

void CProItemDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    // Hidden by the view: kept for the next row that comes into view.
    if (auto *row = qobject_cast<CProItemWidget *>(editor)) {
        m_spare.append(row);
        return;
    }
    QItemDelegate::destroyEditor(editor, index);
}
