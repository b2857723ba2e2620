// The date input of the client's forms: a QDateEdit that can also hold no
// date at all (shown as "  -- -- --"), opens its calendar pop-up on a click
// anywhere in the field, carries a "清空" button under the pop-up calendar
// and reports when the pop-up closes.
//
// Forms switch the calendar pop-up on, set the display format, call
// setupCalendarPopup once and, where no date is a valid answer,
// setNullable(true). Read the value through CDateEdit's date(), dateTime()
// and time(): while empty they return invalid values.
#pragma once

#include <QDateEdit>

class CDateEditPrivate;
class QCalendarWidget;

class CDateEdit : public QDateEdit
{
    Q_OBJECT
public:
    explicit CDateEdit(QWidget *parent = nullptr);
    ~CDateEdit() override;

    void setupCalendarPopup();
    void setNullable(bool nullable);
    bool isNullable() const;
    // True while the edit shows no date (only possible when nullable).
    bool isEmpty() const;

    QDate date() const;
    QDateTime dateTime() const;
    QTime time() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void setDateTime(const QDateTime &dateTime);
    void setDate(const QDate &date);
    void setTime(const QTime &time);

signals:
    void signal_calendarwidgethide(const QDate &date);

private slots:
    void onBtnClearClicked();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    QValidator::State validate(QString &input, int &pos) const override;

private:
    CDateEditPrivate *d;
    QCalendarWidget *m_calendar = nullptr;
    QWidget *controlWidget = nullptr;
};
