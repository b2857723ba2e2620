// CVersionItemWidget: one stored version of a document in the versions
// dialog: a tick box, the version number, the time and source text, the
// size and the links to view and download it. GUI thread only.
#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class CVersionItemWidget;
}

class CVersionItemWidget : public QWidget
{
    Q_OBJECT
public:
    enum Action { ViewAction = 1, DownloadAction = 3 };

    explicit CVersionItemWidget(QWidget *parent = nullptr);
    ~CVersionItemWidget() override;

    void setVersionInfo(qint64 fileId, const QString &version, const QString &source, const QString &size);
    qint64 fileId() const { return m_fileId; }
    void hideViewForType(int fileType);
    void hideDownload();
    bool isChecked() const;
    void setChecked(bool checked);

signals:
    void signal_btnclicked(qlonglong fileId, int action);

private slots:
    void onWatchBtnClicked();
    void onDlBtnClicked();

private:
    std::unique_ptr<Ui::CVersionItemWidget> ui;
    qint64 m_fileId = 0;
};
