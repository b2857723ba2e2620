// CShareLinkWidget: the dialog that turns the documents selected in a list
// into one share link. The user picks public, read-only or private (with an
// access password the service chooses); the share centre creates the link;
// the dialog shows its address (and password) and copies them for sending.
// It takes only the answer to its own request, and none once closed; an
// answer without a link shows the failure page with "再试一次".
// GUI thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

namespace Ui {
class CShareLinkWidget;
}

class CShareLinkWidget : public CUserDialog
{
    Q_OBJECT
public:
    enum Page { OptionsPage = 0, CreatingPage = 1, FailedPage = 2, ResultPage = 3 };

    explicit CShareLinkWidget(QWidget *parent = nullptr);
    ~CShareLinkWidget() override;

    void setDocumentIds(const QList<qint64> &ids) { m_ids = ids; }
    void setProjectId(qint64 id) { m_projectId = id; }
    void setExplorer(QWidget *list) { m_explorer = list; }

    int currentPage() const;
    int shareType() const { return m_shareType; }

public slots:
    void onBtnCreateLinkClicked();
    void onBtnCopyLinkClicked();
    void onBtnGoBackClicked();
    void onResponseCreateShareLinkAnswered(const QVariant &tag, bool ok, qint64 id, const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPage(int page);
    void showLink(qint64 id);
    void showFailure(const QString &message);

    std::unique_ptr<Ui::CShareLinkWidget> ui;
    QList<qint64> m_ids;
    qint64 m_projectId = 0;
    QPointer<QWidget> m_explorer;
    int m_shareType = 0;
    QString m_requestId; // the request whose answer this dialog waits for
};
