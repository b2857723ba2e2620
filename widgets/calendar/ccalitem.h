// One day cell of the month calendar CCalendar: a round day number
// (CCalLabel) over a small tag that shows a dot mark. The cell keeps its date
// (null for a day after the calendar's maximum date) and the kind of mark it
// carries; it relays the day label's presses as signal_select.
#pragma once

#include <QColor>
#include <QDate>
#include <QWidget>

namespace Ui {
class CCalItem;
}
class CCalLabel;

class CCalItem : public QWidget
{
    Q_OBJECT
public:
    explicit CCalItem(QWidget *parent = nullptr);
    ~CCalItem() override;

    void setDate(const QDate &date) { m_date = date; }
    QDate date() const { return m_date; }
    void setDayText(const QString &text);
    int dayNumber() const;
    bool isSelected() const;
    bool isMarkedOrLocked() const;
    void setLocked(bool locked);
    void setSelectColor(const QColor &color);
    void setCompact(bool compact);
    void resetStyle(bool selected, bool clearTag);
    void setMark(bool selected, const QColor &color, int type);
    void setWeekFill(bool on);
    void setWeekEnd();

    CCalLabel *dayLabel() const;
    int markType() const { return m_markType; }

signals:
    void signal_select(bool selected);

public slots:
    void onSelect(bool selected);

private:
    void setTagColor(const QString &color);

    Ui::CCalItem *ui;
    int m_markType = 1;
    QColor m_markColor;
    QDate m_date;
};
