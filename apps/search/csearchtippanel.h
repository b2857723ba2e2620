// The quick results under the title-bar search box: the four blocks of
// projects and companies, tasks, files and contacts, stacked in a panel with
// a soft shadow. It is a child widget of the main window, one per process,
// made hidden by the first call of instance.
//
// Every typed text is sent at once; the panel shows an answer only when it
// belongs to the text now in the box (the search manager keeps only the
// answer to the text it was asked last), so a slow answer to an earlier text
// never replaces a newer one.
//
// GUI thread only.
#pragma once

#include <QPointer>
#include <QVariant>
#include <QWidget>

class CSearchControllerPanle;
class CSearchResultPanel;

class CSearchTipPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kQuickPageSize = 4;

    // The panel; the first call makes it (a child of the box's window) and
    // connects its "更多搜索结果>" to the box.
    static CSearchTipPanel *instance(CSearchControllerPanle *box);
    // The panel when one exists, else null.
    static CSearchTipPanel *existing();

    ~CSearchTipPanel() override;

    void popup();
    void search(const QString &keyword);
    QString keyword() const { return m_keyword; }
    QList<CSearchResultPanel *> panels() const;

signals:
    void signal_ckgdjg(int kind);

public slots:
    void onResponseSearchYss(const QVariant &tag);

protected:
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    explicit CSearchTipPanel(QWidget *parent);

    QString m_keyword;
    QList<CSearchResultPanel *> m_panels;
};
