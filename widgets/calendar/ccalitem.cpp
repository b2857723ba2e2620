/*
 * Draws one day by dividing its look between the number label, the tag and the cell's own
 * background. A type 1 mark colours the number, a type 2 mark colours the tag, and a white tag
 * means there is no dot to see. A press comes from the label through onSelect and goes on as
 * signal_select.
 */
#include "ccalitem.h"
#include "ui_ccalitem.h"

CCalItem::CCalItem(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CCalItem)
{
    ui->setupUi(this);
    connect(ui->label, &CCalLabel::signal_select, this, &CCalItem::onSelect);
    setTagColor(QStringLiteral("#ffffff"));
}

CCalItem::~CCalItem()
{
    delete ui;
}

CCalLabel *CCalItem::dayLabel() const
{
    return ui->label;
}

void CCalItem::setTagColor(const QString &color)
{
    ui->label_tag->setStyleSheet(
        QStringLiteral("QLabel{border: 1px solid %1;background-color: %1;border-radius: 3px;}").arg(color));
}

void CCalItem::setDayText(const QString &text)
{
    ui->label->setText(text);
}

int CCalItem::dayNumber() const
{
    return ui->label->dayNumber();
}

bool CCalItem::isSelected() const
{
    return ui->label->isSelected();
}

bool CCalItem::isMarkedOrLocked() const
{
    return ui->label->isMarkedOrLocked();
}

void CCalItem::setLocked(bool locked)
{
    ui->label->setLocked(locked);
}

void CCalItem::setSelectColor(const QColor &color)
{
    ui->label->setColor(color);
}

// A compact cell is 10 px lower and hides the tag, so a type 2 mark does not show in it.
void CCalItem::setCompact(bool compact)
{
    if (compact) {
        setFixedSize(30, 30);
        ui->label_tag->hide();
    } else {
        setFixedSize(30, 40);
        ui->label_tag->show();
    }
}

void CCalItem::resetStyle(bool selected, bool clearTag)
{
    ui->label->setSelected(selected);
    if (clearTag)
        setTagColor(QStringLiteral("#ffffff"));
    // Takes away the background a week band may have left.
    setStyleSheet(QStringLiteral("QWidget#widget{background-color: rgb(255, 255, 255)}"));
}

// The selected argument counts only for type 1; a type 2 mark on a selected cell keeps the tag
// white.
void CCalItem::setMark(bool selected, const QColor &color, int type)
{
    m_markColor = color;
    m_markType = type;
    if (type == 1) {
        ui->label->setMarked(selected, color, type);
        setTagColor(QStringLiteral("#ffffff"));
        return;
    }
    // Repaints an unselected number plain, so no older look stays under the mark.
    if (!ui->label->isSelected())
        ui->label->setSelected(false);
    if (type == 2 && !ui->label->isSelected())
        setTagColor(QStringLiteral("rgb(%1, %2, %3)").arg(color.red()).arg(color.green()).arg(color.blue()));
    else
        setTagColor(QStringLiteral("#ffffff"));
}

void CCalItem::setWeekFill(bool on)
{
    ui->label->setRangeStyle(on);
    setStyleSheet(QStringLiteral("QWidget#widget{background-color: rgb(116, 186, 255)}"));
    // The tag takes the band's colour so that it vanishes into it.
    setTagColor(QStringLiteral("rgb(116, 186, 255)"));
}

void CCalItem::setWeekEnd()
{
    ui->label->setRangeEndStyle();
    setStyleSheet(QStringLiteral("QWidget#widget{background-color: rgb(116, 186, 255);border: 1px solid "
                                 "#ffffff;border-radius: 15px;}"));
    setTagColor(QStringLiteral("rgb(116, 186, 255)"));
}

void CCalItem::onSelect(bool selected)
{
    // The dot gives way to the filled number.
    if (m_markType == 2 && selected)
        setTagColor(QStringLiteral("#ffffff"));
    emit signal_select(selected);
}
