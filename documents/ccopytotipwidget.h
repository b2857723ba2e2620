// CCopyToTipWidget: the name-conflict dialog of copying, moving and saving.
// It lists the documents the service did not copy (or move) because the
// target already holds one of the same name, one CFileItemControlWidget row
// each, and lets the user replace the existing document, keep both (where
// the target grants no edit right) or drop a row. Replace and keep-both go
// to the document hub (a replace after a move straight to the service's
// move); their replies confirm the rows.
//
// Mode: the mode of the reply the dialog was last filled for; each fill sets
// it, so a move shown earlier never turns a later copy's replace into a move.
// GUI thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

#include <QVariant>
#include <QVariantMap>

#include <memory>

namespace Ui {
class copytotipwidget;
}
class CFileItemControlWidget;
class QListWidgetItem;

class CCopyToTipWidget : public CUserDialog
{
    Q_OBJECT
public:
    enum Mode { CopyMode = 0, MoveMode = 2 };

    explicit CCopyToTipWidget(QWidget *parent = nullptr);
    ~CCopyToTipWidget() override;

    void clearItems();
    void addFileItem(const QVariantMap &document);
    // The document kind of the target (1 my documents, 0 project documents).
    void setMode(int kind);
    int documentKind() const { return m_kind; }
    // Shows the text; a text of a move ("移动成功") makes replaces moves,
    // any other text copies.
    void setResultText(const QString &text);
    int mode() const { return m_mode; }
    int rowCount() const;
    CFileItemControlWidget *row(int position) const;

signals:
    void signals_coverItem(const QVariantMap &map);

public slots:
    void on_btnClose_clicked();
    void on_applyBtn_clicked();
    void onControlClickedItem(const QVariantMap &map);
    void onControlCoverItem(const QVariantMap &map);
    void onRenameUploadItem(const QVariantMap &map);
    void RenameItem(const QVariantMap &map);
    // A replace by move: "保存成功" on its row when the service did it, the
    // reason (or "替换失败") otherwise.
    void onResponseOverDocument(qlonglong arcId, bool ok);
    void onResponseOverMyDocment(const QVariant &data);

private:
    void showReplaceFailure(qint64 arcId, const QString &message);
    QListWidgetItem *itemOfRow(const QObject *row) const;
    QListWidgetItem *itemOfMap(const QVariantMap &map) const;

    std::unique_ptr<Ui::copytotipwidget> ui;
    int m_kind = 0;
    int m_mode = CopyMode;
};
