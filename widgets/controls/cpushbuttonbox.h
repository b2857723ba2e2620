// The compact approve/refuse chooser of approval rows: a blue box showing the
// current choice ("通过" or "驳回") with a drop-down arrow. A press on the box
// opens a small menu with the two entries; choosing one updates the box and
// reports 1 (approve) or 2 (refuse). GUI thread only.
#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class CPushButtonBox;
}
class MoreButton;
class QMenu;

class CPushButtonBox : public QWidget
{
    Q_OBJECT
public:
    explicit CPushButtonBox(QWidget *parent = nullptr);
    ~CPushButtonBox() override;

    QMenu *menu() const { return m_menu.get(); }

signals:
    void signal_checked(int choice);

public slots:
    void onTongYi();
    void on_pushButton_2_clicked();
    void onRefuseItem();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void openMenu();

    Ui::CPushButtonBox *ui;
    std::unique_ptr<QMenu> m_menu;
    MoreButton *m_moreButton = nullptr;
};
