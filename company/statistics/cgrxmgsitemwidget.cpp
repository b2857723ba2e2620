/*
 * Lays out one row of a ranking by work hours: an avatar, a fixed-width block with name, position
 * and overtime, and a bar supplied by the base class HourRankRow. setData stores the record and
 * fills the labels, while the base reads the bar's value through hours(), which returns sumHaur of
 * that stored record. The bar is refreshed separately by updateTimeBar, so setData has to come
 * first.
 */
#include <company/statistics/cgrxmgsitemwidget.h>

#include <company/hr/hrforms.h>
#include <core/formathelpers.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/datawidgets/avatars/clabel.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CGrxmgsItemWidget::CGrxmgsItemWidget(QWidget *parent)
    : HourRankRow(parent, QStringLiteral("widget"), kReserved)
{
    setObjectName(QStringLiteral("CGrxmgsItemWidget"));
    setFixedHeight(kRowHeight);
    QWidget *frame = this->frame();
    // The #widget rule relies on the name handed to the base constructor, and the label rules on
    // the object names set below; renaming either drops the style.
    frame->setStyleSheet(
        QStringLiteral("#widget{background:#f8f8fc;border-bottom:1px solid #ebecf0;}"
                       "QLabel#nameLabel{font:14px \"微软雅黑\";color:rgb(51,51,51);}"
                       "QLabel#positionLabel,QLabel#overtimeCaption{font:14px \"微软雅黑\";"
                       "color:rgb(153,153,153);}"
                       "QLabel#overtimeLabel{font:14px \"微软雅黑\";color:rgb(51,51,51);}"
                       "QLabel#avatarLabel{image:url(:/style/blue/contacts/tongxunlu_icon_head_n.png);}"));
    QHBoxLayout *row = this->row();
    // Margins, avatar and block take 30 + 20 + 36 + 330 = 416 pixels before the gaps of 30.
    // kReserved is subtracted from the row's width for the bar, so a change to these sizes has to
    // be matched there.
    row->setContentsMargins(30, 10, 20, 10);
    row->setSpacing(30);
    m_avatar = new CLabel(frame);
    m_avatar->setObjectName(QStringLiteral("avatarLabel"));
    m_avatar->setFixedSize(36, 36);
    m_avatar->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_avatar);

    auto *block = new QWidget(frame);
    // The fixed width makes the columns after it start at the same place in each row, however long
    // the name is.
    block->setFixedWidth(330);
    auto *blockRow = new QHBoxLayout(block);
    blockRow->setContentsMargins(0, 0, 0, 0);
    auto *names = new QVBoxLayout;
    names->setSpacing(6);
    m_name = new CElidedLabel(block);
    m_name->setObjectName(QStringLiteral("nameLabel"));
    m_position = new CElidedLabel(block);
    m_position->setObjectName(QStringLiteral("positionLabel"));
    names->addWidget(m_name);
    names->addWidget(m_position);
    blockRow->addLayout(names, 1);
    auto *overtime = new QVBoxLayout;
    overtime->setSpacing(6);
    m_overtime = new QLabel(QStringLiteral("0.0小时"), block);
    m_overtime->setObjectName(QStringLiteral("overtimeLabel"));
    m_overtime->setMinimumWidth(100);
    m_overtime->setAlignment(Qt::AlignCenter);
    auto *caption = new QLabel(QStringLiteral("累计加班工时"), block);
    caption->setObjectName(QStringLiteral("overtimeCaption"));
    caption->setAlignment(Qt::AlignCenter);
    overtime->addWidget(m_overtime);
    overtime->addWidget(caption);
    blockRow->addLayout(overtime);
    row->addWidget(block);

    addBar(false, true);
}

CGrxmgsItemWidget::~CGrxmgsItemWidget() = default;

void CGrxmgsItemWidget::setData(const WorkHourStatBean &record)
{
    m_record = record;
    m_avatar->setUserId(record.resourceId);
    hrforms::setElided(m_name, record.username);
    // A member without a position gets "无", so the line is not left with a bare caption.
    hrforms::setElided(m_position,
        QStringLiteral("职位：%1")
            .arg(record.occupationName.isEmpty() ? QStringLiteral("无") : record.occupationName));
    m_overtime->setText(QStringLiteral("%1小时").arg(formatDouble(record.overtimeHaur, 1)));
}
