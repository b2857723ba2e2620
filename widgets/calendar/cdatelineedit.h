// A simpler date field: a line edit that shows a date as text and, on a left
// click, shows a calendar just below itself; a picked day is written into
// the field and announced with clicked.
#pragma once

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;

class CDateLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CDateLineEdit(QWidget *parent = nullptr);

    void setupCalendar(QWidget *popupParent);
    void setDate(const QDate &date);
    QDate date() const { return m_date; }
    void setDateText(const QString &text);
    void setGridVisible(bool visible);
    void setMaximumDate(const QDate &date);
    void setMinimumDate(const QDate &date);
    QCalendarWidget *calendar() const { return m_calendar; }

signals:
    void clicked(const QDate &date);

public slots:
    void onSetStartDate(const QDate &startDate);

private slots:
    void onSelectDate();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void hideCalendarUnlessPointerOver();

    QDate m_date;
    QCalendarWidget *m_calendar = nullptr;
    QWidget *m_popupParent = nullptr;
};
