// CDownloadFileItemWidget: one row of the download list: the file-type
// icon, the name, the state with the speed and percent (or the time it
// finished), the progress painted as the row's background, and the
// buttons that fit the state: show the file in its folder (finished),
// download again (failed), delete (always).
//
// Rows are recycled by the list (CVisibleRowWidgets): setInfo fills a row
// for another download. The row reports by the key it was last filled with.
// Show-in-folder asks the desktop's file manager over D-Bus and opens the
// folder otherwise (showinfolder.h); tests replace it. GUI thread only.
#pragma once

#include <core/cdownloadfiledb.h>

#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class CDownloadFileItemWidget;
}

class CDownloadFileItemWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kNameWidth = 200;

    explicit CDownloadFileItemWidget(QWidget *parent = nullptr);
    ~CDownloadFileItemWidget() override;

    void setInfo(const DownloadFileInfo &info);
    void setState(int state);
    // What the last progress reports computed; empty speed text: none yet.
    void setProgress(double fraction, const QString &speedText, const QString &sizeText);

    const DownloadFileInfo &info() const { return m_info; }
    int state() const { return m_state; }
    double progress() const { return m_progress; }

    // Replaces the file manager call (tests).
    static void setShowInFolder(std::function<void(const QString &path)> show);

signals:
    void signal_delItem(const QString &key);
    // The row asks for a new download of its failed document.
    void signal_reload(const QString &key);
    void signal_stateShown(const QString &key, int state);

public slots:
    void onOpenBtnClicked();
    void onDelBtnClicked();
    void onReloadBtnClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::CDownloadFileItemWidget> ui;
    DownloadFileInfo m_info;
    int m_state = 0;
    double m_progress = 0;
};
