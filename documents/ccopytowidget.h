// CCopyToWidget: the modal target chooser of every copy-to and save-to
// action on documents: three tabs, one document tree each (my documents,
// project documents, company documents). The user opens a folder in one tab
// and confirms; the dialog asks the document hub (or the sent and received
// model) to copy or save the source documents there and closes. The outcome
// is reported by the copy-result notifier (CCopyWidget), not here.
//
// In file mode (the cloud-file chooser built on it) the tabs list files with
// check boxes and confirm hands over to the chooser by signal_apply.
// GUI thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

#include <QList>

#include <memory>

namespace Ui {
class CCopyToWidget;
}
class CMyDocWidget;
class CMyProDocWidget;
class CMyTeamsWidget;

class CCopyToWidget : public CUserDialog
{
    Q_OBJECT
public:
    explicit CCopyToWidget(QWidget *parent = nullptr);
    ~CCopyToWidget() override;

    void setCopySource(const QList<qint64> &ids, bool sentReceived);
    void setSaveSource(const QList<qint64> &ids, const QString &name, bool save);
    void setProjectTabOption(bool on);
    void setSendMode(bool on);
    void setTitleText(const QString &text);
    QString titleText() const;
    void checkedIds(QList<qint64> &out);
    // The tab shown: 0 my documents, 1 projects, 2 companies.
    int shownTab() const;

    CMyDocWidget *myDocumentsTab() const;
    CMyProDocWidget *projectTab() const;
    CMyTeamsWidget *companyTab() const;

signals:
    void signal_apply();
    void signal_close();

public slots:
    void on_btnClose_clicked();
    void on_cancel_clicked();
    void on_ok_clicked();
    void on_ypButton_clicked(bool checked);
    void on_xmButton_clicked(bool checked);
    void on_tdButton_clicked(bool checked);

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool isFileMode() const { return m_fileMode; }
    void setConfirmText(const QString &text);

private:
    void showTab(int tab);

    std::unique_ptr<Ui::CCopyToWidget> ui;
    QList<qint64> m_sourceIds;
    QString m_sourceName;
    bool m_sentReceived = false;
    bool m_save = false;
    bool m_fileMode = false;
};
