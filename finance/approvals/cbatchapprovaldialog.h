// CBatchApprovalDialog: the flow both batch approval dialogs ("批量操作" of
// the work hours and of the claims) share. The rows of its list are
// CBatchApprovalRow; "全选" ticks or unticks them all, a row's tick updates
// "全选" and the count ("已选 N 个"), and "通过" / "驳回" are enabled while
// any row is ticked.
//
// A decision sends the ids the ticked rows give (only the records that
// still wait) once, and waits for the service's answer to exactly those
// ids: when it took them the dialog shows its success tip and closes; a
// refusal (or no answer) shows the service's message, asks for the rows
// again and leaves the dialog open. While a decision waits, a second one is
// not sent. The dialog's destruction raises signal_close, on which the
// opening page asks for its own list again.
//
// A subclass builds its form, hands over its list and controls, and says
// what a row sends, how a decision goes out, where the count is shown and
// how the rows are asked for again.
//
// GUI thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

#include <QList>

class CBatchApprovalRow;
class CListWidget;
class QBoxLayout;
class QCheckBox;
class QPushButton;
class QSize;
class QVBoxLayout;

class CBatchApprovalDialog : public CUserDialog
{
    Q_OBJECT
public:
    ~CBatchApprovalDialog() override;

    // The parts tests look at.
    QCheckBox *selectAll() const { return m_selectAll; }
    QPushButton *sendButton() const { return m_send; }
    QPushButton *cancelButton() const { return m_cancel; }
    bool isWaiting() const { return !m_sent.isEmpty(); }

    // "已选 N 个".
    static QString chosenText(int count);

signals:
    void signal_close();

public slots:
    void on_btnClose_clicked();
    // "全选" ticked or unticked; unticked because one row was, the other
    // rows keep their ticks.
    void on_checkBox_stateChanged(int state);
    // A row ticked or unticked by the user.
    void onItemChecked(bool checked);
    void on_sendBtn_clicked();
    void on_cancelBtn_clicked();

protected:
    explicit CBatchApprovalDialog(QWidget *parent = nullptr);

    // The dialog's frame: its name and size, the shared look with the
    // subclass's rules after it, the title bar "批量操作"; returns the column
    // under the title bar for the body.
    QVBoxLayout *buildFrame(const char *objectName, const QSize &size, const QString &ownStyle);
    // The form's pieces: "全选" inside `parent`, the list of rows, and
    // "驳回" then "通过" appended to `row`.
    QCheckBox *makeSelectAll(QWidget *parent);
    void setRowList(CListWidget *list) { m_list = list; } // before the first row
    CListWidget *rowList() const { return m_list; }
    void addDecisionButtons(QBoxLayout *row, QWidget *parent);
    // A row's widget joins the list's rows: its ticks reach onItemChecked.
    void watchRow(CBatchApprovalRow *row);

    // The rows in list order, cast to the subclass's row type.
    template <class Row>
    QList<Row *> rowsOf() const
    {
        QList<Row *> out;
        for (CBatchApprovalRow *row : batchRows()) {
            if (auto *typed = qobject_cast<Row *>(row))
                out << typed;
        }
        return out;
    }
    QList<CBatchApprovalRow *> batchRows() const;

    // The ids a ticked row sends.
    virtual QList<qint64> decisionIds(CBatchApprovalRow *row) const = 0;
    // Sends the decision (2 pass, 3 refuse) for the ids.
    virtual void sendDecision(const QList<qint64> &ids, int state) = 0;
    // Shows the count text; empty when nothing is ticked.
    virtual void showChosen(const QString &text) = 0;
    // Asks for the rows again after a refused decision.
    virtual void reloadRows() = 0;
    virtual QString successTip() const = 0;
    // Nothing to send although a decision was pressed.
    virtual void decideNothing() { }

    // Whether the answer is the one for the decision that waits.
    bool isAnswerToDecision(const QList<qint64> &ids) const { return isWaiting() && ids == m_sent; }
    void finishDecision(bool ok, const QString &message);
    void setButtonsEnabled(bool enabled);

private:
    void submit(int state);

    QCheckBox *m_selectAll = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_send = nullptr;
    CListWidget *m_list = nullptr;
    // The ids of the decision waiting for its answer.
    QList<qint64> m_sent;
};
