// CSendFileWidget: passes selected documents on, either into one of the
// user's projects (mode 0, "发送文件": the project's documents import them)
// or to colleagues (mode 1, "共享": shared with the ticked persons). Only the
// tab of the mode is shown. A project is chosen with one tick (ticking
// another moves the tick); sending with no project or nobody ticked sends
// nothing and keeps the dialog open. The request goes to the document hub
// and the dialog closes; the hub's listeners report the outcome.
// GUI thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

#include <QList>
#include <memory>

namespace Ui {
class CSendFileWidget;
}
class QStandardItem;
class QStandardItemModel;
struct TaskBo;

class CSendFileWidget : public CUserDialog
{
    Q_OBJECT
public:
    static constexpr int kIdRole = Qt::UserRole + 1;

    explicit CSendFileWidget(QWidget *parent = nullptr);
    ~CSendFileWidget() override;

    void setMode(int mode);
    void setDocumentIds(const QList<qint64> &ids) { m_ids = ids; }
    QStandardItemModel *projectModel() const { return m_projectModel; }
    // The ticked project rows' ids, in row order.
    QList<qint64> checkedProjectIds() const;

private slots:
    void onBtnOkClicked();
    void onProjectItemChanged(QStandardItem *item);

private:
    void buildProjectModel();
    void appendProjectRow(const TaskBo &project, bool subProject);

    std::unique_ptr<Ui::CSendFileWidget> ui;
    QStandardItemModel *m_projectModel = nullptr;
    short m_mode = 0;
    QList<qint64> m_ids;
};
