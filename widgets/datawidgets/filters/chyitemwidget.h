// One group button of the customer group panel (and of the industry panel
// of the new-company dialog): the checkable name, with the customer count
// when shown, and, while editable and under the mouse, a cross (delete) and
// a pencil (rename in place). A rename is sent from here; the button shows
// the new name once the manager confirms it and the panel rebuilds.
//
// GUI thread only.
#pragma once

#include <core/records/customerrecords.h>

#include <QWidget>

class QLineEdit;
class QPushButton;

class CHyItemWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CHyItemWidget(QWidget *parent = nullptr);

    void setIndustry(const TaskIndustryBean &industry);
    const TaskIndustryBean &industry() const { return m_industry; }
    QString displayText() const { return m_displayText; }
    // Fixes the width to the text's width plus the extra width, at most
    // `maximum`; a text that does not fit is cut with an ellipsis.
    void fitWidth(int maximum);
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }
    void setChecked(bool checked);
    bool isChecked() const;
    void setExtraWidth(int width) { m_extraWidth = width; }
    void setShowCount(bool show) { m_showCount = show; }

    QPushButton *nameButton() const { return m_name; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *editButton() const { return m_edit; }
    QLineEdit *editor() const { return m_editor; }

signals:
    void signal_clicked(qint64 id);
    void signal_delete(qint64 id);
    // A rename of the group was sent.
    void signal_renameSent(qint64 id);

public slots:
    void onBtnHyClicked();
    void onBtnDeleteClicked();
    void on_editButton_clicked();
    void onEditingFinished();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    TaskIndustryBean m_industry;
    QString m_displayText;
    bool m_editable = false;
    int m_extraWidth = 50;
    bool m_showCount = true;
    QWidget *m_frame;
    QPushButton *m_name;
    QPushButton *m_delete;
    QPushButton *m_edit;
    QLineEdit *m_editor;
};
