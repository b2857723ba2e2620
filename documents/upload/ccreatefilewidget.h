// CCreateFileWidget: the small drop-down under the new-item button of a
// document list, offering "在线文档", "在线表格" and "文件夹". A choice opens
// the name dialog (CNewFolderWidget) for that kind in the folder the list
// shows; the chooser itself sends nothing. It is a window of its own that
// hides when it loses activation or on Escape, and its page keeps it between
// uses. Down and Up walk its rows, Return or Enter takes the one walked to.
// GUI thread only.
#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class CCreateFileWidget;
}

class CCreateFileWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CCreateFileWidget(QWidget *parent = nullptr);
    ~CCreateFileWidget() override;

    // Where the next choice creates; set before every showing.
    void setTarget(qint64 ownerId, qint64 folderId, const QString &rootTitle);
    // Shows the chooser with its top-left corner at `globalPos`, moved as
    // little as needed to lie whole on the work area of the screen there.
    void popUpAt(const QPoint &globalPos);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void choose(const QString &suffix);

    std::unique_ptr<Ui::CCreateFileWidget> ui;
    qint64 m_ownerId = 0;
    qint64 m_folderId = 0;
    QString m_rootTitle;
};
