// The rows of the customer statistics tables, on the column-driven row of
// the sales lists: the channel statistics (one row per channel), the work
// statistics (per responsible person and channel) and the customer sources
// (per creator and channel). A press anywhere on a data row reports the
// row's id and channel; the header row (no record) reports nothing.
//
// GUI thread only.
#pragma once

#include <core/records/salesrecords.h>
#include <crm/sales/lists/ccolumnrowwidget.h>

#include <QStringList>

namespace statisticsrates {
// The valid and invalid shares of valid + invalid as whole percents with
// "%"; both "0%" when there is nothing to share.
void rates(int valid, int invalid, QString &validText, QString &invalidText);
} // namespace statisticsrates

namespace statisticscolumns {
// The columns of the three tables, in their order: the row widgets below
// show them, the tables paint them.
const QList<RecordColumn<ChannelStatBean>> &work();
const QList<RecordColumn<ChannelStatBean>> &channels();
const QList<RecordColumn<CustomerSourceStatBean>> &sources();

// A record's texts in these columns, and the columns' captions.
template <class R>
QStringList textsOf(const QList<RecordColumn<R>> &columns, const R &record)
{
    QStringList texts;
    for (const RecordColumn<R> &column : columns)
        texts << column.value(record);
    return texts;
}
template <class R>
QStringList captionsOf(const QList<RecordColumn<R>> &columns)
{
    QStringList texts;
    for (const RecordColumn<R> &column : columns)
        texts << QString::fromUtf8(column.caption);
    return texts;
}
} // namespace statisticscolumns

class CStatisticsRowWidget : public CColumnRowWidget
{
    Q_OBJECT
public:
    bool hasRecord() const { return m_hasRecord; }

signals:
    void signal_itemclicked(qint64 id, const QString &text);
    // Kept for the row contract; no statistics row emits it.
    void signal_khzyclicked(qint64 id, int type);

protected:
    CStatisticsRowWidget(const QList<Column> &columns, QWidget *parent);
    void pressed() override;
    // Shows the texts of a data row; the press then reports id and text.
    void showRecord(const QStringList &texts, qint64 id, const QString &text);

private:
    bool m_hasRecord = false;
    qint64 m_clickId = 0;
    QString m_clickText;
};

// 工作统计: 18 columns.
class CGztjlbItemWidget : public CStatisticsRowWidget
{
    Q_OBJECT
public:
    static constexpr int kRowWidth = 2220;
    explicit CGztjlbItemWidget(QWidget *parent = nullptr);
    void setData(const ChannelStatBean &record);
    const ChannelStatBean &record() const { return m_record; }

private:
    ChannelStatBean m_record;
};

// 渠道资源统计: 13 columns; a press reports id 0 and the channel.
class CQdzytjlbItemWidget : public CStatisticsRowWidget
{
    Q_OBJECT
public:
    static constexpr int kRowWidth = 1620;
    explicit CQdzytjlbItemWidget(QWidget *parent = nullptr);
    void setData(const ChannelStatBean &record);
    const ChannelStatBean &record() const { return m_record; }

private:
    ChannelStatBean m_record;
};

// 客户来源统计: 10 columns; the rates come from the counts, never from the
// service's percentages.
class CKhlytjlbItemWidget : public CStatisticsRowWidget
{
    Q_OBJECT
public:
    static constexpr int kRowWidth = 1260;
    explicit CKhlytjlbItemWidget(QWidget *parent = nullptr);
    void setData(const CustomerSourceStatBean &record);
    const CustomerSourceStatBean &record() const { return m_record; }

private:
    CustomerSourceStatBean m_record;
};
