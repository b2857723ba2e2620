// A row of the tab "工作评价": a project that carries an evaluation of the
// member, with the total score, the date, the quality and attitude scores and
// the evaluation's text, which an arrow at the row's foot opens.
//
// GUI thread only.
#pragma once

#include <company/hr/czpxmitemwidgets.h>
#include <core/records/statisticsrecords.h>
#include <core/records/taskbo.h>

class QLabel;
class TextEdit;

class CGzpjItemWidget : public ProjectCard
{
    Q_OBJECT
public:
    static constexpr int kRowWidth = 660;
    static constexpr int kCollapsedHeight = 172;

    // "ability" when it is set, else quality plus attitude.
    static int totalScore(const MemberAssessBean &assessment);

    explicit CGzpjItemWidget(QWidget *parent = nullptr);

    void setProjectId(qint64 id);
    void setMemberId(qint64 id) { m_memberId = id; }
    void setData(const TaskBo &project);
    int rowHeight() const;

    QLabel *totalLabel() const { return m_total; }
    QLabel *dateLabel() const { return m_date; }
    QLabel *qualityLabel() const { return m_quality; }
    QLabel *attitudeLabel() const { return m_attitude; }
    QLabel *arrow() const { return m_arrow; }
    TextEdit *textArea() const { return m_text; }

signals:
    void signal_expand(qint64 id, int expanded);

public slots:
    void onExpandClicked();
    void onTextAreaChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TaskBo m_project;
    qint64 m_projectId = 0;
    qint64 m_memberId = 0;
    bool m_expanded = false;
    QLabel *m_state;
    QLabel *m_title;
    QLabel *m_manager;
    QLabel *m_total;
    QWidget *m_childPage;
    QWidget *m_infoLine;
    QLabel *m_date;
    QLabel *m_quality;
    QLabel *m_attitude;
    QWidget *m_textPanel;
    TextEdit *m_text;
    QWidget *m_footer;
    QLabel *m_arrow;
};
