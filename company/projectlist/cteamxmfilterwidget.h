// The filter panel of the company project list: a part of the project
// name, the order by creation time, the level, the state and one member of
// the chosen department (or of the whole company). Each list holds one
// choice at most; a second click on the chosen row clears it. "确认" tells
// the department projects page to load again, which then reads the filter
// (getFilter). The panel hides itself on a press elsewhere, when the window
// is deactivated or loses the focus, and with its close button.
//
// GUI thread only.
#pragma once

#include <company/projectlist/projectfilter.h>
#include <widgets/ccapturermanager.h>
#include <widgets/lists/iselectableitem.h>

#include <QLabel>

#include <QMap>
#include <QWidget>

class CElidedLabel;
class CLabel;
class CListWidget;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimer;

// One option or member row of the panel, with a check mark when chosen.
class CGsxmSxItem : public QWidget, public ISelectAbleItem
{
    Q_OBJECT
public:
    explicit CGsxmSxItem(QWidget *parent = nullptr);

    void setInfo(const QString &text, qint64 userId);
    // The first query after a selection answers false: the list selects the
    // row that becomes current before the click reaches the panel, and that
    // click must not undo it.
    void setSelected(bool selected, bool notify) override;
    bool isSelected() override;
    bool selectedFlag() const { return m_selected; }

    QLabel *nameLabel() const;
    QWidget *checkMark() const { return m_check; }
    QWidget *container() const { return m_container; }
    CLabel *avatar() const { return m_avatar; }

private:
    bool m_selected = false;
    int m_firstQuery = 0;
    qint64 m_userId = 0;
    QWidget *m_container;
    CLabel *m_avatar;
    CElidedLabel *m_name;
    QLabel *m_check;
};

class CTeamXmFilterWidget : public QWidget, public ICaptureHandler
{
    Q_OBJECT
public:
    static constexpr int kMemberDelayMs = 100;

    explicit CTeamXmFilterWidget(QWidget *parent = nullptr);
    ~CTeamXmFilterWidget() override;

    void setTeamAndDepartment(qint64 teamId, qint64 departmentId);
    void getFilter(ProjectFilter &filter) const;
    void handleCapturedWindow(QWidget *target) override;

    qint64 teamId() const { return m_teamId; }
    qint64 departmentId() const { return m_departmentId; }
    QLineEdit *nameEdit() const { return m_name; }
    CListWidget *timeList() const { return m_timeList; }
    CListWidget *levelList() const { return m_levelList; }
    CListWidget *stateList() const { return m_stateList; }
    CListWidget *memberList() const { return m_memberList; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *clearButton() const { return m_clear; }
    QPushButton *closeButton() const { return m_close; }
    QTimer *memberTimer() const { return m_timer; }

signals:
    void signal_okclicked();

public slots:
    void onBtnCloseClicked();
    void onBtnOkClicked();
    void onBtnClearClicked();
    void onResponseGetDepartmentList(qint64 teamId);
    void onResponseGetBmcyList(qint64 teamId, qint64 departmentId);
    void onTimer();
    void onItemClicked(QListWidgetItem *item);

protected:
    bool event(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    CListWidget *addSection(QWidget *parent, const QString &title, int height, bool fixed);
    void addOption(CListWidget *list, const QString &text, qint64 value);
    QSet<qint64> collectMemberIds() const;
    QList<CListWidget *> lists() const;

    qint64 m_teamId = 0;
    qint64 m_departmentId = 0;
    QMap<qint64, QListWidgetItem *> m_members;
    QTimer *m_timer;
    QLineEdit *m_name;
    CListWidget *m_timeList = nullptr;
    CListWidget *m_levelList = nullptr;
    CListWidget *m_stateList = nullptr;
    CListWidget *m_memberList = nullptr;
    QPushButton *m_ok;
    QPushButton *m_clear;
    QPushButton *m_close;
};
