// CXmSettingWidget: the drop-down panel under the project page's settings
// button. It lists what the logged-in user may do with the page's project
// and opens the dialog of the row clicked:
//
//   the person in charge        项目信息, 复制项目, 生成模板, 更多操作   226 px
//   the team manager            项目信息, 生成模板, 更多操作             178 px
//   another administrator       项目信息, 生成模板, 退出项目             178 px
//   any other member            项目信息, 退出项目                       130 px
//
// "退出项目" asks first and leaves through the project page. The pin row of
// the form stays hidden; its action pins or unpins and tips the outcome
// when the service answers. The panel hides when it loses activation or on
// a press outside it; a detail answer refreshes it only while it shows the
// project answered.
//
// GUI thread only.
#pragma once

#include <core/records/taskbo.h>
#include <widgets/ccapturermanager.h>

#include <QWidget>

class QLabel;

class CXmSettingWidget : public QWidget, public ICaptureHandler
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 48;
    static constexpr int kFullHeight = 226;

    explicit CXmSettingWidget(QWidget *parent = nullptr);
    ~CXmSettingWidget() override;

    void setProject(qint64 projectId);
    qint64 projectId() const { return m_projectId; }
    bool offersMoreOperations() const { return m_moreOperations; }
    QWidget *row(const QString &name) const;
    QString lastRowText() const;
    // The rows shown, from the top, by their texts.
    QStringList shownRows() const;
    // What a release over the row does.
    void runRow(const QString &name);

    void handleCapturedWindow(QWidget *target) override;

public slots:
    void onResponseGetProjectDetial(qlonglong projectId);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *addRow(QWidget *parent, const char *name, const char *iconName, const QString &icon,
        const char *textName, const QString &text);
    void refresh();
    void togglePin();

    qint64 m_projectId = 0;
    TaskBo m_project;
    bool m_moreOperations = true;
    QLabel *m_lastText = nullptr;
    QLabel *m_lastIcon = nullptr;
    QList<QWidget *> m_rows;
};
