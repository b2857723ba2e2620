// CDownloadParentItemWidget: the header row of one group of the download
// list: the group's title and one button that cancels every running
// download ("全部取消") or clears every finished record ("清除记录").
// GUI thread only.
#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class CDownloadParentItemWidget;
}

class CDownloadParentItemWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CDownloadParentItemWidget(QWidget *parent = nullptr);
    ~CDownloadParentItemWidget() override;

    void setTitle(const QString &text);
    QString title() const;
    // 0 the running group; non-zero the finished group, with its texts.
    void setFinishedGroup(int group);

signals:
    void signal_clearClicked(int group);

public slots:
    void onBtnClearClicked();

private:
    std::unique_ptr<Ui::CDownloadParentItemWidget> ui;
    int m_group = 0;
};
