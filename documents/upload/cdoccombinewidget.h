// CDocCombineWidget: the modal dialog in which the member merges up to ten
// documents of a folder into one new ".doc" document. It lists them in merge
// order (each row can move up or down), takes the new name or derives one
// from the first document, checks that the name is free (in the list the
// documents came from, then with the service) and hands the merge to the
// service's online merge page in the system browser.
//
// The name check is the dialog's only request: it takes the answer to its
// own request only, and a failed or malformed answer is shown instead of
// opening the page. The page address carries the user's token, as the
// service requires; it is never logged. GUI thread only; the answer arrives
// queued from the web service's thread.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

namespace Ui {
class CDocCombineWidget;
}
class CExplorerWidget;

class CDocCombineWidget : public CUserDialog
{
    Q_OBJECT
public:
    static constexpr int kIdRole = Qt::UserRole + 1; // 257
    static constexpr int kMaxNameLength = 100;

    explicit CDocCombineWidget(QWidget *parent = nullptr);
    ~CDocCombineWidget() override;

    // parameters: {"parentId"} and, from projects and companies, {"taskId"}.
    void setDocuments(const QList<qint64> &ids, const QVariant &parameters);
    void setSourceExplorer(CExplorerWidget *explorer);
    void initList();
    QList<qint64> orderedIds() const;
    // The merge page's query items, in order.
    QList<QPair<QString, QString>> mergeQuery() const;
    void openMergePage();

    // The name the merge takes: the typed one, or the first document's name
    // without ".docx" (else ".doc") and with "（合并）".
    QString mergeName() const;
    static QString defaultMergeName(const QString &firstDocument);

signals:
    void signal_close();

public slots:
    void onItemMove(int position, int step);
    void onBtnCombineClicked();
    void onBtnCloseClicked();
    void onFindFilesExist(const QString &name);
    void onFindExistFiles(const QVariant &tag, const QMap<QString, QVariant> &reply);

private:
    std::unique_ptr<Ui::CDocCombineWidget> ui;
    QList<qint64> m_ids;
    QVariantMap m_parameters;
    CExplorerWidget *m_explorer = nullptr;
    // The tag of the name check under way; answers with another are not ours.
    QString m_checkTag;
};
