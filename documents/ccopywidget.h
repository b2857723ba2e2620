// CCopyWidget: the process-wide notifier of copy, move and save results.
// It listens to the document hub's copy replies and shows a short success
// tip, or the name-conflict dialog (CCopyToTipWidget) when the target
// already holds documents of the same name; a refused request shows the
// service's text.
//
// Mode (0 save, 1 copy, 2 move): a request may carry its own in its call
// tag, {"kind": target kind, "mode": mode}, which then holds for its reply
// whatever was set since; a plain tag (the target kind alone) takes the mode
// last set with setCopyMode. GUI thread only.
#pragma once

#include "ccopytotipwidget.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

class CCopyToTipWidget;

class CCopyWidget : public QWidget
{
    Q_OBJECT
public:
    enum Mode { SaveMode = 0, CopyMode = 1, MoveMode = 2 };

    // The notifier; the first call makes it as a child of `parent`.
    static CCopyWidget *instance(QWidget *parent = nullptr);
    // The call tag of a copy or save that carries its own mode.
    static QVariantMap requestTag(int kind, int mode);

    void setCopyMode(int mode) { m_mode = mode; }
    int copyMode() const { return m_mode; }
    // The conflict dialog last opened, while it is open.
    CCopyToTipWidget *conflictDialog() const { return m_dialog; }

public slots:
    void onResponseCopyTo(const QVariant &tag, const QVariant &data);
    void onResponseCopyFailed(const QVariant &tag, const QString &message);

private:
    explicit CCopyWidget(QWidget *parent);

    int m_mode = SaveMode;
    QPointer<CCopyToTipWidget> m_dialog;
};
