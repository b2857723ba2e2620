// The attendance table of the attendance statistics page. An administrator
// sees every member as a row under a column-title row, in descending order
// of member names; an ordinary member sees a card with their own figures.
// The daily view shows check-in, check-out and work duration, the monthly
// view days attended, days of absence and missed check-ins.
//
// The page tells it which view to build and what it asked for: the table
// takes only the reply to the page's latest request (its tag names company,
// date, view, department and member) and builds the rows once, while shown.
// Row widgets are made only for the rows in view; those that scroll away
// are kept and refilled for the rows coming into view.
//
// GUI thread only.
#pragma once

#include <company/teampages/iteampage.h>
#include <core/records/statisticsrecords.h>

#include <QList>
#include <QVariantMap>
#include <QWidget>

class CElidedLabel;
class DeferredWork;
class LazyRowWidgets;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QStackedWidget;

class CKqItemWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CKqItemWidget(QWidget *parent = nullptr);

    void setHeader(bool header, bool dayMode);
    void setData(bool administrator, bool dayMode, const AttendanceStatBean &record);

    // "HH:mm" of a valid time, else a red "缺卡".
    static QString clockText(const QDateTime &time);
    // "-" for 0, else the number in red.
    static QString redCountText(int n);
    static QString textOrDash(const QString &text);

    bool isCard() const;
    CElidedLabel *nameLabel() const { return m_name; }
    CElidedLabel *departmentLabel() const { return m_department; }
    QLabel *value(int index) const { return m_values[index]; }
    QLabel *cardValue(int index) const { return m_cardValues[index]; }
    QLabel *cardCaption(int index) const { return m_cardCaptions[index]; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    AttendanceStatBean m_record;
    QStackedWidget *m_stack;
    QWidget *m_rowBack;
    CElidedLabel *m_name;
    CElidedLabel *m_department;
    QLabel *m_values[3];
    QLabel *m_cardCaptions[3];
    QLabel *m_cardValues[3];
};

class CKqTableWidget : public QWidget, public ITeamPage
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 50;
    static constexpr int kCardHeight = 100;

    explicit CKqTableWidget(QWidget *parent = nullptr);

    void setDayMode(bool dayMode);
    void setTeamId(qint64 id) override;
    // The tag of the page's latest request: only its reply is taken.
    void expectReply(const QVariantMap &tag) { m_asked = tag; }

    QListWidget *list() const { return m_list; }
    QStackedWidget *stack() const { return m_stack; }
    QWidget *rowWidget(int row) const;

public slots:
    void onResponseGetKqtjList(const QVariantMap &asked, bool ok, const QList<AttendanceStatBean> &records);

private:
    void rebuild();
    QWidget *makeRow(QListWidgetItem *item);
    // Shows the row's record (or the column titles) in a row widget, new or
    // kept from another row.
    void fillRow(CKqItemWidget *row, QListWidgetItem *item) const;

    bool m_dayMode = true;
    // The view of the rows built: a view switch shows with the next reply.
    bool m_builtDayMode = true;
    bool m_administrator = false;
    QVariantMap m_asked;
    QList<AttendanceStatBean> m_records;
    QStackedWidget *m_stack;
    QListWidget *m_list;
    LazyRowWidgets *m_lazy;
    DeferredWork *m_rebuild;
};
