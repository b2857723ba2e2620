// CJzgdXmItem: the load-more row at the end of a company's projects in the
// project tree. Idle it shows "加载更多"; a press asks for the next page
// (signal_jzgdclicked) and shows a spinner until the company row either
// rebuilds with the new page or learns that the page failed (setLoading
// false), after which it can be pressed again.
//
// GUI thread only.
#pragma once

#include <projects/home/projecttreerow.h>

class CSpinner;
class QLabel;

class CJzgdXmItem : public ProjectTreeRow
{
    Q_OBJECT
public:
    explicit CJzgdXmItem(QWidget *parent = nullptr);

    void setCompanyId(qint64 companyId) { m_companyId = companyId; }
    qint64 companyId() const { return m_companyId; }
    // Shows the spinner (true) or the idle text again (false).
    void setLoading(bool loading);
    bool isLoading() const;

signals:
    void signal_jzgdclicked(qlonglong companyId);

protected:
    bool bodyPressed() override;

private:
    qint64 m_companyId = 0;
    QWidget *m_mark;
    QLabel *m_name;
    CSpinner *m_spinner;
};
