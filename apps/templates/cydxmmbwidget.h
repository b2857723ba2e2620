// CYdxmmbWidget: the dialog that moves one of the member's own templates
// into another of the member's categories. It lists every personal
// category but the template's current one, refilled on each announcement of
// the category lists, sends one move request and closes; the grid reloads
// its category when the manager reports the move. GUI thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

class QComboBox;
class QPushButton;

class CYdxmmbWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CYdxmmbWidget(QWidget *parent = nullptr);

    // Stores the template and its category and asks for the categories.
    void setTemplate(qint64 templateId, qint64 categoryId);

    QComboBox *categoryBox() const { return m_box; }
    QPushButton *okButton() const { return m_ok; }

public slots:
    void onResponseGetXmmbLmList();
    void onOkBtnClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint64 m_templateId = 0;
    qint64 m_categoryId = 0;
    QComboBox *m_box = nullptr;
    QPushButton *m_ok = nullptr;
};
