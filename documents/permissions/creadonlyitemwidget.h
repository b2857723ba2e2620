// CReadOnlyItemWidget: one member's row of the document permission dialog,
// with two switches (visible to them, read-only for them), or, in header
// mode (member id 0), the column titles with a check box per column that
// sets the column for every row. A click keeps "read-only" only with
// "visible": read-only on turns visible on, visible off turns read-only off.
// GUI thread only.
#pragma once

#include <widgets/controls/cstatebutton.h>

#include <QWidget>

class CElidedLabel;
class CLabel;
class QLabel;

class CReadOnlyItemWidget : public QWidget
{
    Q_OBJECT
public:
    enum Column { Visible = 1, ReadOnly = 2 };

    explicit CReadOnlyItemWidget(QWidget *parent = nullptr);

    void setMemberId(qint64 id);
    qint64 memberId() const { return m_memberId; }
    void setMemberName(const QString &name);
    void setHeaderMode(bool header);
    // Sets a column's state without a signal.
    void setColumnState(int column, int state);
    int columnState(int column) const;

signals:
    void signal_permstatechanged(qint64 memberId, qint32 column, qint32 state);

private slots:
    void onSignalStateChanged(ButtonState state);

private:
    CStateButton *button(int column) const;

    qint64 m_memberId = 0;
    bool m_header = false;
    QWidget *m_frame;
    CLabel *m_icon;
    CElidedLabel *m_name;
    CStateButton *m_visible;
    CStateButton *m_readOnly;
    CStateButton *m_allVisible;
    CStateButton *m_allReadOnly;
    QLabel *m_visibleTitle;
    QLabel *m_readOnlyTitle;
};
