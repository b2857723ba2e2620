#include <crm/sales/statistics/cstatisticsrows.h>

#include <core/formathelpers.h>

#include <QStringList>

namespace statisticsrates {

void rates(int valid, int invalid, QString &validText, QString &invalidText)
{
    const double sum = double(valid) + double(invalid);
    const double validRate = sum > 0 ? valid / sum * 100 : 0;
    const double invalidRate = sum > 0 ? invalid / sum * 100 : 0;
    validText = formatDouble(validRate, 0) + QLatin1Char('%');
    invalidText = formatDouble(invalidRate, 0) + QLatin1Char('%');
}

} // namespace statisticsrates

namespace {

using Column = RecordColumn<ChannelStatBean>;

QString n(int value)
{
    return QString::number(value);
}

QString validRate(int valid, int invalid)
{
    QString v;
    QString i;
    statisticsrates::rates(valid, invalid, v, i);
    return v;
}

QString invalidRate(int valid, int invalid)
{
    QString v;
    QString i;
    statisticsrates::rates(valid, invalid, v, i);
    return i;
}

// The counts of a channel or work row, by column.
QString department(const ChannelStatBean &r)
{
    return r.departmentName;
}
QString responsible(const ChannelStatBean &r)
{
    return r.ersonLiable;
}
QString channel(const ChannelStatBean &r)
{
    return r.channelName;
}
QString total(const ChannelStatBean &r)
{
    return n(r.totalNum);
}
QString effective(const ChannelStatBean &r)
{
    return n(r.effectiveNum);
}
QString invalid(const ChannelStatBean &r)
{
    return n(r.invalidNum);
}
QString invalidShare(const ChannelStatBean &r)
{
    return invalidRate(r.effectiveNum, r.invalidNum);
}
QString validShare(const ChannelStatBean &r)
{
    return validRate(r.effectiveNum, r.invalidNum);
}
QString disk(const ChannelStatBean &r)
{
    return n(r.diskNum);
}
QString records(const ChannelStatBean &r)
{
    return n(r.recordNum);
}
QString orders(const ChannelStatBean &r)
{
    return n(r.orderNum);
}
QString notProject(const ChannelStatBean &r)
{
    return n(r.notProjectNum);
}
QString rejection(const ChannelStatBean &r)
{
    return n(r.rejectionNum);
}
QString noAnswer(const ChannelStatBean &r)
{
    return n(r.noAnswerNum);
}
QString shutDown(const ChannelStatBean &r)
{
    return n(r.shutDownNum);
}
QString downtime(const ChannelStatBean &r)
{
    return n(r.downtimeNum);
}
QString vacant(const ChannelStatBean &r)
{
    return n(r.vacantNumberNum);
}
QString directGuest(const ChannelStatBean &r)
{
    return n(r.directGuestNum);
}

const QList<Column> &gztjColumns()
{
    static const QList<Column> columns {
        {"zrbm_label", "责任部门", department, 120, true},
        {"zrr_label", "责任人", responsible, 120, true},
        {"qdly_label", "渠道来源", channel, 120, true},
        {"zfpzy_label", "总分配资源", total},
        {"yxzs_label", "有效总数", effective},
        {"wxzs_label", "无效总数", invalid},
        {"wxl_label", "无效率", invalidShare},
        {"yxl_label", "有效率", validShare},
        {"rgpsl_label", "扔公盘数量", disk},
        {"gjsl_label", "跟进数量", records},
        {"cjrs_label", "成交人数", orders},
        {"bzxm_label", "不找项目", notProject},
        {"jj_label", "拒接", rejection},
        {"wrjt_label", "无人接听", noAnswer},
        {"gj_label", "关机", shutDown},
        {"tj_label", "停机", downtime},
        {"kh_label", "空号", vacant},
        {"zk_label", "直客", directGuest},
    };
    return columns;
}

const QList<Column> &qdzytjColumns()
{
    static const QList<Column> columns {
        {"qdly_label", "渠道来源", channel, 120, true},
        {"wxzs_label", "无效总数", invalid},
        {"yxzs_label", "有效总数", effective},
        {"zyzs_label", "总资源数", total},
        {"bzxm_label", "不找项目", notProject},
        {"jj_label", "拒接", rejection},
        {"wrjt_label", "无人接听", noAnswer},
        {"gj_label", "关机", shutDown},
        {"tj_label", "停机", downtime},
        {"kh_label", "空号", vacant},
        {"zk_label", "直客", directGuest},
        {"wxl_label", "无效率", invalidShare},
        {"yxl_label", "有效率", validShare},
    };
    return columns;
}

using SourceColumn = RecordColumn<CustomerSourceStatBean>;

QString sourceName(const CustomerSourceStatBean &r)
{
    return r.name;
}
QString sourceDepart(const CustomerSourceStatBean &r)
{
    return r.depart;
}
QString sourceChannel(const CustomerSourceStatBean &r)
{
    return r.channel;
}
QString sourceTotal(const CustomerSourceStatBean &r)
{
    return n(r.total);
}
QString sourceValid(const CustomerSourceStatBean &r)
{
    return n(r.valid);
}
QString sourceInvalid(const CustomerSourceStatBean &r)
{
    return n(r.invalid);
}
QString sourceInvalidShare(const CustomerSourceStatBean &r)
{
    return invalidRate(r.valid, r.invalid);
}
QString sourceValidShare(const CustomerSourceStatBean &r)
{
    return validRate(r.valid, r.invalid);
}
QString sourceRecords(const CustomerSourceStatBean &r)
{
    return n(r.recordTotal);
}
QString sourceOrders(const CustomerSourceStatBean &r)
{
    return n(r.orderTotal);
}

const QList<SourceColumn> &khlytjColumns()
{
    static const QList<SourceColumn> columns {
        {"zrr_label", "创建人", sourceName, 120, true},
        {"zrbm_label", "所属部门", sourceDepart, 120, true},
        {"qdly_label", "渠道来源", sourceChannel, 120, true},
        {"zfpzy_label", "创建用户数", sourceTotal},
        {"yxzs_label", "有效总数", sourceValid},
        {"wxzs_label", "无效总数", sourceInvalid},
        {"wxl_label", "无效率", sourceInvalidShare},
        {"yxl_label", "有效率", sourceValidShare},
        {"gjsl_label", "跟进数量", sourceRecords},
        {"cjrs_label", "成交人数", sourceOrders},
    };
    return columns;
}

template <class R>
QStringList textsOf(const QList<RecordColumn<R>> &columns, const R &record)
{
    QStringList texts;
    for (const RecordColumn<R> &column : columns)
        texts << column.value(record);
    return texts;
}

} // namespace

CStatisticsRowWidget::CStatisticsRowWidget(const QList<Column> &columns, QWidget *parent)
    : CColumnRowWidget(columns, parent)
{
}

void CStatisticsRowWidget::showRecord(const QStringList &texts, qint64 id, const QString &text)
{
    m_hasRecord = true;
    m_clickId = id;
    m_clickText = text;
    for (int i = 0; i < texts.size() && i < columnCount(); ++i)
        setColumnText(i, texts.at(i));
}

void CStatisticsRowWidget::pressed()
{
    if (m_hasRecord)
        emit signal_itemclicked(m_clickId, m_clickText);
}

CGztjlbItemWidget::CGztjlbItemWidget(QWidget *parent)
    : CStatisticsRowWidget(columnsOf(gztjColumns()), parent)
{
    setObjectName(QStringLiteral("CGztjlbItemWidget"));
    resize(kRowWidth, 59);
}

void CGztjlbItemWidget::setData(const ChannelStatBean &record)
{
    m_record = record;
    showRecord(textsOf(gztjColumns(), record), record.memberId, record.channelName);
}

CQdzytjlbItemWidget::CQdzytjlbItemWidget(QWidget *parent)
    : CStatisticsRowWidget(columnsOf(qdzytjColumns()), parent)
{
    setObjectName(QStringLiteral("CQdzytjlbItemWidget"));
    resize(kRowWidth, 59);
}

void CQdzytjlbItemWidget::setData(const ChannelStatBean &record)
{
    m_record = record;
    showRecord(textsOf(qdzytjColumns(), record), 0, record.channelName);
}

CKhlytjlbItemWidget::CKhlytjlbItemWidget(QWidget *parent)
    : CStatisticsRowWidget(columnsOf(khlytjColumns()), parent)
{
    setObjectName(QStringLiteral("CKhlytjlbItemWidget"));
    resize(kRowWidth, 59);
}

void CKhlytjlbItemWidget::setData(const CustomerSourceStatBean &record)
{
    m_record = record;
    showRecord(textsOf(khlytjColumns(), record), record.id, record.channel);
}
