// A toolkit list (ui::ListBox) of ORV_BENCH_ROWS rows (default 10,000),
// once with a control per row and once with virtual rows (controls only
// near the view), beside a plain QListView over the same texts: time to
// fill and show, the worst step of a scroll from top to bottom, and
// selecting a row half-way down; and a list with a control per row filled
// before its window is first shown, then shown (the first show of a window
// reaches every widget in it that waits to be polished).
#include <platform/ui/ui.h>

#include "benchsupport.h"

#include <QApplication>

#include <cstdio>

namespace {

class ListWindow : public ui::WindowImplBase
{
public:
    std::u16string WindowClassName() const override { return u"BenchList"; }
    std::u16string SkinFolder() override { return u"uitest"; }
    std::u16string SkinFile() override { return u"uitest.xml"; }
    ui::Control *CreateControl(const std::u16string &className) override
    {
        return className == u"ColorBlock" ? new ui::Control : nullptr;
    }
};

ui::ListContainerElement *makeRow(int i)
{
    auto *row = new ui::ListContainerElement;
    row->SetFixedHeight(34, false);
    auto *label = new ui::Label;
    label->SetText(QStringLiteral("联系人 %1").arg(i));
    label->SetMargin(QMargins(10, 0, 0, 0), false);
    row->Add(label);
    return row;
}

ui::VirtualRow virtualRow(int i)
{
    ui::VirtualRow row;
    row.kind = QStringLiteral("contact");
    row.create = [] {
        auto *element = new ui::ListContainerElement;
        element->SetFixedHeight(34, false);
        auto *label = new ui::Label;
        label->SetMargin(QMargins(10, 0, 0, 0), false);
        element->Add(label);
        return element;
    };
    row.fill = [i](ui::Control *control) {
        auto *element = static_cast<ui::ListContainerElement *>(control);
        element->GetItemAt(0)->SetText(QStringLiteral("联系人 %1").arg(i));
    };
    return row;
}

// Scrolls from top to bottom in about 50 jumps, painting after each; the
// worst jump.
double worstStep(ui::ListBox *list)
{
    double worst = 0;
    const int range = list->GetScrollRange();
    for (int pos = 0; pos <= range; pos += qMax(1, range / 50)) {
        QElapsedTimer step;
        step.start();
        list->SetScrollPos(pos);
        list->repaint();
        orvbench::settle();
        worst = std::max(worst, orvbench::elapsedMs(step));
    }
    return worst;
}

double selectHalfWay(ui::ListBox *list, int rows)
{
    QElapsedTimer timer;
    timer.start();
    list->SelectItem(rows / 2, false, true);
    list->EnsureRowVisible(rows / 2);
    list->repaint();
    orvbench::settle();
    return orvbench::elapsedMs(timer);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::GlobalManager::Startup();
    const int rows = orvbench::rows();

    auto *window = new ListWindow;
    window->Create(nullptr, u"BenchList", ui::UI_WNDSTYLE_FRAME, 0);
    window->ShowWindow(true, false);
    auto *list = dynamic_cast<ui::ListBox *>(window->FindControl(u"list"));
    list->RemoveAll();
    const QSize size = list->size();
    QStringList texts;
    for (int i = 0; i < rows; ++i)
        texts << QStringLiteral("联系人 %1").arg(i);

    // A control per row.
    QElapsedTimer timer;
    timer.start();
    orvbench::CountedPart controlsPart("toolkit list, a control per row: filled and shown");
    for (int i = 0; i < rows; ++i)
        list->Add(makeRow(i));
    list->repaint();
    orvbench::settle();
    controlsPart.finish();
    const double controlsFill = orvbench::elapsedMs(timer);
    const double controlsStep = worstStep(list);
    const double controlsSelect = selectHalfWay(list, rows);

    // Virtual rows.
    ui::ListBox virtualList;
    virtualList.resize(size);
    virtualList.SetPos(QRect(QPoint(0, 0), size));
    virtualList.show();
    orvbench::settle();
    timer.restart();
    orvbench::CountedPart virtualPart("toolkit list, virtual rows: filled and shown");
    for (int i = 0; i < rows; ++i)
        virtualList.AddVirtual(virtualRow(i));
    virtualList.repaint();
    orvbench::settle();
    virtualPart.finish();
    const double virtualFill = orvbench::elapsedMs(timer);
    const double virtualStep = worstStep(&virtualList);
    virtualList.SetAttribute(QStringLiteral("scrollselect"), QStringLiteral("true"));
    const double virtualSelect = selectHalfWay(&virtualList, rows);

    // A control per row, the rows added before the window's first show.
    auto *unshown = new ListWindow;
    unshown->Create(nullptr, u"BenchList", ui::UI_WNDSTYLE_FRAME, 0);
    auto *unshownList = dynamic_cast<ui::ListBox *>(unshown->FindControl(u"list"));
    unshownList->RemoveAll();
    timer.restart();
    orvbench::CountedPart unshownPart("toolkit list, a control per row: filled before its first show, shown");
    for (int i = 0; i < rows; ++i)
        unshownList->Add(makeRow(i));
    const double unshownFill = orvbench::elapsedMs(timer);
    unshown->ShowWindow(true, false);
    unshownList->repaint();
    orvbench::settle();
    unshownPart.finish();
    const double unshownShown = orvbench::elapsedMs(timer);
    std::printf("filled before its first show: %.2f ms to fill, %.2f ms to show\n", unshownFill,
        unshownShown - unshownFill);

    const orvbench::ListTiming plain = orvbench::plainList(texts, size);
    orvbench::report("toolkit list, a control per row: filled and shown", rows, controlsFill, plain.shownMs);
    orvbench::report(
        "toolkit list, a control per row: worst scroll step", rows, controlsStep, plain.scroll.worstStepMs);
    orvbench::report(
        "toolkit list, a control per row: select half-way", rows, controlsSelect, plain.scroll.worstStepMs);
    orvbench::report("toolkit list, a control per row: filled before its first show, shown", rows,
        unshownShown, plain.shownMs);
    orvbench::report("toolkit list, virtual rows: filled and shown", rows, virtualFill, plain.shownMs);
    orvbench::report(
        "toolkit list, virtual rows: worst scroll step", rows, virtualStep, plain.scroll.worstStepMs);
    orvbench::report(
        "toolkit list, virtual rows: select half-way", rows, virtualSelect, plain.scroll.worstStepMs);

    // Every row taken off at once (a list refilled from scratch): a note, not
    // a figure of the table.
    timer.restart();
    orvbench::CountedPart removedPart("toolkit list, a control per row: every row removed");
    list->RemoveAll();
    list->repaint();
    orvbench::settle();
    removedPart.finish();
    std::printf("every row removed: %.2f ms\n", orvbench::elapsedMs(timer));

    unshown->DestroyWindow();
    window->DestroyWindow();
    ui::GlobalManager::Shutdown();
    return 0;
}
