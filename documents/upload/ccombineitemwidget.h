// CCombineItemWidget: one document of the merge dialog, with its type icon,
// its name and the buttons that move it one place down or up. It knows its
// 1-based place and reports a move as (place, step). GUI thread only.
#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class CCombineItemWidget;
}

class CCombineItemWidget : public QWidget
{
    Q_OBJECT
public:
    // Button states: the first row cannot move up, the last cannot move down.
    enum MoveButtons { FirstRow = 0, MiddleRow = 1, LastRow = 2 };

    explicit CCombineItemWidget(QWidget *parent = nullptr);
    ~CCombineItemWidget() override;

    void setContent(int fileType, const QString &name);
    void setIndex(int position, int total);
    int position() const { return m_position; }
    void updateMoveButtons(int state);
    QString documentName() const { return m_name; }

signals:
    void signal_move(int position, int step);

private slots:
    void onMoveClicked(int step);

private:
    std::unique_ptr<Ui::CCombineItemWidget> ui;
    int m_position = 0;
    QString m_name;
    QString m_upStyle;
    QString m_downStyle;
};
