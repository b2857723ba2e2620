// Customer management ("客户管理", work type 14): the customer pool, the
// customers not closed and the closed customers of a company behind three
// tabs, with a search box and the sales settings. Members who are not
// administrators of the company see neither the customer pool nor the
// settings. An administrator gets, once ever, a guide to the settings.
//
// GUI thread only.
#pragma once

#include <company/teamframe/csalesframepage.h>

#include <QPointer>

#include <app/guide/cbubguidwidget.h>

class CTeamKHGLPage : public CSalesFramePage
{
    Q_OBJECT
public:
    explicit CTeamKHGLPage(QWidget *parent = nullptr);

    void setTeamId(qint64 id) override;
    void activate() override;

    QPushButton *settingsButton() const { return m_btnXssz; }
    CBubGuidWidget *guide() const { return m_guide; }

public slots:
    void onBtttonClicked(int index) override;
    void onLineEditSearch(const QString &text);
    void onResetSearch();
    void on_btnXssz_clicked();

protected:
    void updateTeamInfo() override;

private:
    void showXsszGuide();

    QPushButton *m_btnXssz;
    QPointer<CBubGuidWidget> m_guide;
    bool m_guidePending = false;
};
