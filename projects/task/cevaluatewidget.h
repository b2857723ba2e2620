// CEvaluateWidget: the activity and evaluation list of the task details
// page: the task's actions as rows on a vertical timeline, newest on top,
// shown in batches of five as the page is scrolled to its end. GUI thread
// only.
#pragma once

#include <core/records/schedulerecords.h>

#include <QList>
#include <QMap>
#include <QWidget>

#include <memory>

class CEvaluateItem;
class QListWidgetItem;

namespace Ui {
class CEvaluateWidget;
}

class CEvaluateWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kBatch = 5;
    static constexpr int kActionIdRole = Qt::UserRole + 1;
    static constexpr int kEmptyHeight = 100;

    explicit CEvaluateWidget(QWidget *parent = nullptr);
    ~CEvaluateWidget() override;

    // Queues the records (newest first) and shows the first batch; rows
    // already shown stay.
    void setRecords(const QList<ActionBean> &records);
    void rebuild(bool all);
    void addRecord(const ActionBean &record);
    void updateRecord(const ActionBean &record);
    void removeRecord(qint64 actionId);
    void clearItems();
    void updateItemPositions();

    // Rows top to bottom.
    QList<CEvaluateItem *> rows() const;
    int pendingCount() const { return m_pending.size(); }

public slots:
    void onClicked();

private:
    std::unique_ptr<Ui::CEvaluateWidget> ui;
    QMap<qint64, QListWidgetItem *> m_items;
    QList<ActionBean> m_pending;
};
