// CButtonWidget: a column-header button of the document lists, a caption
// with two sort arrows. A press flips its sort direction and reports the
// column key with whether the column is now sorted ascending; the owning
// list sorts its rows and resets the other header buttons. With its arrows
// hidden it serves as a plain caption (the selection counter).
//
// Sort states: -1 not sorted, 0 up arrow active, 1 down arrow active. The
// last state other than -1 survives a reset, so a column sorted before comes
// back in its last direction. GUI thread only.
#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class CButtonWidget;
}

class CButtonWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CButtonWidget(QWidget *parent = nullptr);
    ~CButtonWidget() override;

    void setTitle(const QString &title);
    QString title() const;
    void setKey(int key);
    int key() const { return m_key; }
    void setSortState(int state);
    int sortState() const { return m_sortState; }
    int lastState() const { return m_lastState; }
    void hideSortArrows();

signals:
    // (key, 1 when the new state is 0 i.e. ascending, otherwise 0)
    void signal_statechanged(int key, int ascending);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::CButtonWidget> ui;
    int m_sortState = -1;
    int m_lastState = -1;
    int m_key = 0;
};
