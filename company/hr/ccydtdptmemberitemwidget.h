// A member row of a member dynamics card: avatar, name, position, the number
// of ongoing projects and the buttons to the member's work hours, work
// dynamics and project assignment. A click elsewhere on the row opens the
// member's contact card.
//
// The buttons follow the viewer's rights in the current company: a viewer
// who does not administer it has no assign button, and sees the other two
// only on their own row; an administrator's assign button is disabled.
//
// GUI thread only.
#pragma once

#include <core/records/organisationrecords.h>
#include <widgets/lists/iselectableitem.h>

#include <QWidget>

class CElidedLabel;
class CLabel;
class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

class CCydtDptMemberItemWidget : public QWidget, public ISelectAbleItem
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 76;

    explicit CCydtDptMemberItemWidget(QWidget *parent = nullptr);

    void setMember(qint64 personId);
    void refresh();
    void setBatchMode(bool on);
    // The left edge of the assign button, halfway down, in global coordinates.
    QPoint assignButtonAnchor() const;

    void setSelected(bool selected, bool notify) override;
    bool isSelected() override;

    qint64 personId() const { return m_personId; }
    QPushButton *hoursButton() const { return m_hours; }
    QPushButton *dynamicsButton() const { return m_dynamics; }
    QPushButton *assignButton() const { return m_assign; }
    QCheckBox *checkBox() const { return m_check; }
    QTimer *positionTimer() const { return m_timer; }

signals:
    void signal_checkstatechanged(bool checked);
    void signal_loading(bool loaded);

public slots:
    void onBtnGstjClicked();
    void onBtnGzdtClicked();
    void onBtnZpxmClicked();
    void onBtnChatClicked();
    void onCheckStateChanged(bool checked);
    void onTimeOut();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool assignPlaced() const;

    qint64 m_personId = 0;
    PersonBean m_person;
    QCheckBox *m_check;
    CLabel *m_icon;
    CElidedLabel *m_name;
    CElidedLabel *m_position;
    QLabel *m_count;
    QPushButton *m_hours;
    QPushButton *m_dynamics;
    QPushButton *m_assign;
    QTimer *m_timer;
};
