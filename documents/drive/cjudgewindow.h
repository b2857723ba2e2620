// CJudgeWindow: the reviewer's decision on a document submitted for review:
// approve (mode 2) or reject (mode 3) with an optional opinion. The decision
// goes to the document hub as the document's new review state; the dialog
// closes at once and raises signal_judgeinfo with what it sent, so that the
// notification page that opened it can mark the notice as decided. A notice
// that is no longer cached closes the dialog without a request. GUI thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

#include <memory>

namespace Ui {
class CJudgeWindow;
}

class CJudgeWindow : public CUserDialog
{
    Q_OBJECT
public:
    explicit CJudgeWindow(QWidget *parent = nullptr);
    ~CJudgeWindow() override;

    void setAuditId(qint64 id) { m_auditId = id; }
    // 2 approve, 3 reject; any other mode is kept without changing the texts.
    void setMode(int mode);
    qint64 auditId() const { return m_auditId; }
    int mode() const { return m_mode; }

signals:
    // (the review state sent, the audit id, the opinion).
    void signal_judgeinfo(int mode, qint64 auditId, const QString &opinion);

private slots:
    void onBtnOkClicked();

private:
    std::unique_ptr<Ui::CJudgeWindow> ui;
    qint64 m_auditId = 0;
    int m_mode = 0;
};
