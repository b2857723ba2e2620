// CControlPushButton: a push button that can carry a dropdown of further
// buttons. The document lists use it as the "更多" button at the end of
// their operation bar: operations that do not fit the bar go into its
// dropdown, which closes as soon as one of them is clicked. The dropdown is
// made at most once and belongs to the anchor given when it was made.
// GUI thread only.
#pragma once

#include <widgets/controls/morebutton.h>

#include <QMenu>
#include <QPointer>
#include <QPushButton>

class CControlPushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CControlPushButton(QWidget *parent = nullptr);
    ~CControlPushButton() override;

    void setDropdown(bool dropdown, QWidget *anchor = nullptr);
    void addSection();
    void addButton(QPushButton *button, const QString &area = QString());
    bool hasButtons() const;
    void setMenuWidth(int width);

    QMenu *dropdown() const { return m_menu; }
    MoreButton *dropdownPanel() const { return m_panel; }

public slots:
    void onBtnClicked();

private:
    QPointer<QMenu> m_menu;
    QPointer<MoreButton> m_panel;
};
