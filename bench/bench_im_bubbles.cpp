// Message bubbles of a chat list: adding N rows of mixed kinds (text with
// faces, picture, voice, sticker, notice) to a ui::ListBox as virtual rows
// (bubbles made only near the view, as the chat window adds them), scrolling
// them top to bottom page by page, and re-wrapping them after the list is
// resized; against a QListView over the same texts.
// N: ORV_BENCH_ROWS (default 10,000).
#include <im/gui/session/bubble_factory.h>
#include <im/gui/session/emoji_catalogue.h>
#include <im/gui/session/msg_record_form.h>
#include <platform/ui/ui.h>

#include "benchsupport.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <sys/resource.h>

namespace {

const int kRows = orvbench::rows();

std::string json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

dvz::IMMessage message(int i)
{
    dvz::IMMessage msg;
    msg.client_msg_id = "m" + std::to_string(i);
    msg.sender_accid = i % 2 ? "1002" : "1003";
    msg.receiver_accid = "1001";
    msg.timetag = 1797400000000LL + i * 60000LL;
    msg.rescode = 200;
    switch (i % 8) {
    case 1:
        msg.type = dvz::kDVZMsgTypeImage;
        msg.attach = json({{"md5", QString("p%1").arg(i)}, {"w", 800}, {"h", 600}});
        break;
    case 3:
        msg.type = dvz::kDVZMsgTypeAudio;
        msg.attach = json({{"md5", QString("a%1").arg(i)}, {"dur", 1000 + i % 50 * 1000}});
        break;
    case 5:
        msg.type = dvz::kDVZMsgTypeCustom;
        msg.attach = json({{"type", 3}, {"data", QJsonObject {{"catalog", "cat"}, {"chartlet", "cat002"}}}});
        break;
    case 7:
        msg.type = dvz::kDVZMsgTypeTips;
        msg.content = "第" + std::to_string(i) + "条提醒：项目计划已更新";
        break;
    default:
        msg.type = dvz::kDVZMsgTypeText;
        msg.content = "第" + std::to_string(i) + "条消息[微笑]，下午的评审请看 https://docs.example.com/r/"
            + std::to_string(i) + (i % 3 ? "" : "，这一条比较长，需要在气泡里折行显示，看看排版是否正常[OK]");
        break;
    }
    return msg;
}

// The GUI thread's own processor time so far, in ms: a page's work without
// the time a loaded machine keeps the thread waiting.
double threadMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Of that, the time the kernel spent for the thread (page faults above all).
double threadSystemMs()
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_stime.tv_sec * 1e3 + usage.ru_stime.tv_usec / 1e3;
}

// ORV_BENCH_GRAB=PREFIX: the screens of bubbles a run shows saved as
// PREFIX-name.png, to compare the looks before and after a change.
void grab(QWidget *widget, const char *name)
{
    const QString prefix = qEnvironmentVariable("ORV_BENCH_GRAB");
    if (!prefix.isEmpty())
        widget->grab().save(prefix + QLatin1Char('-') + QLatin1String(name) + QStringLiteral(".png"));
}

void report(const char *what, double ui, double plain)
{
    orvbench::report(qPrintable(QStringLiteral("chat bubbles: ") + QLatin1String(what)), kRows, ui, plain);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::GlobalManager::Startup();
    dvz_comp::LoadEmojiCatalogue();

    ui::ListBox list;
    list.resize(720, 800);
    list.SetPos(QRect(0, 0, 720, 800));
    list.show();
    QListView view;
    view.resize(720, 800);
    view.setWordWrap(true);
    view.show();

    QStringList texts;
    for (int i = 0; i < kRows; ++i)
        texts << QString::fromStdString(message(i).content);

    // As a chat window fills its history: pages of older messages go in at
    // the top, then the list shows its end; the newest 100 arrive one by one.
    const int live = std::min(100, kRows);
    QElapsedTimer timer;
    timer.start();
    auto row = [](int i) {
        auto data = std::make_shared<dvz_comp::MsgRowData>();
        data->msg = message(i);
        data->sessionId = "1002";
        data->showTime = i % 10 == 0;
        return data;
    };
    for (int i = kRows - live - 1; i >= 0; --i)
        dvz_comp::AddMsgRow(&list, row(i), 0);
    list.EndDown();
    app.processEvents();
    const double uiHistory = orvbench::lapMs(timer);
    for (int i = kRows - live; i < kRows; ++i)
        dvz_comp::AddMsgRow(&list, row(i), -1);
    app.processEvents();
    const double uiLive = orvbench::lapMs(timer);
    const double uiFill = uiHistory + uiLive;
    QStringListModel model(texts);
    view.setModel(&model);
    app.processEvents();
    // Shown means painted: its first paint lays every wrapped row out.
    orvbench::settle();
    const double plainFill = orvbench::lapMs(timer);
    std::printf("%d rows, %d bubbles made\n", list.GetCount(), list.GetMadeVirtualCount());
    report("history made and laid out", uiHistory, plainFill);
    report("then 100 arriving one by one", uiLive, plainFill);
    report("every row", uiFill, plainFill);

    // Every page shows bubbles not seen before (each is filled once on the
    // way): the frame time per page is what the eye sees.
    grab(&list, "end");
    list.ScrollHome();
    grab(&list, "top");
    int pages = 0;
    double worstPage = 0;
    QElapsedTimer page;
    orvbench::CountedPart scrollCounted("chat bubbles: scroll top to bottom");
    while (!list.IsAtEnd()) {
        page.start();
        const double pageCpu = threadMs();
        const double pageSystem = threadSystemMs();
        list.PageDown();
        list.repaint();
        // A frame ends in the event loop: what showing rows posted (a
        // pending update for every widget shown) is handled there. Left to
        // pile up, Qt's one list of posted events doubles every few thousand
        // pages, and the page that doubles it pays for the new block.
        orvbench::settle();
        worstPage = std::max(worstPage, orvbench::elapsedMs(page));
        if (pages == 5)
            grab(&list, "page-five");
        // ORV_BENCH_STEPS=1: every page's time, to tell the first pages from the rest.
        if (qEnvironmentVariableIsSet("ORV_BENCH_STEPS"))
            std::fprintf(stderr,
                "page down %d: %.2f ms (%.2f ms of the thread, %.2f of them in the kernel)\n", pages,
                orvbench::elapsedMs(page), threadMs() - pageCpu, threadSystemMs() - pageSystem);
        ++pages;
    }
    scrollCounted.finish();
    const double uiScroll = orvbench::lapMs(timer);
    QScrollBar *bar = view.verticalScrollBar();
    double plainWorstPage = 0;
    int plainPages = 0;
    orvbench::CountedPart plainCounted("QListView: scroll");
    while (bar->value() < bar->maximum()) {
        page.start();
        bar->setValue(bar->value() + bar->pageStep());
        view.viewport()->repaint();
        orvbench::settle();
        plainWorstPage = std::max(plainWorstPage, orvbench::elapsedMs(page));
        ++plainPages;
    }
    plainCounted.finish();
    const double plainScroll = orvbench::lapMs(timer);
    // A page's work is its scroll's instructions divided by its pages.
    std::printf("scroll top to bottom: %d pages down, the QListView's %d\n", pages, plainPages);
    report("scroll top to bottom", uiScroll, plainScroll);
    report("worst page down", worstPage, plainWorstPage);
    std::printf("%d bubbles made at the end\n", list.GetMadeVirtualCount());

    list.resize(520, 800);
    list.SetPos(QRect(0, 0, 520, 800));
    list.EndDown();
    list.repaint();
    const double uiResize = orvbench::lapMs(timer);
    view.resize(520, 800);
    view.scrollToBottom();
    view.viewport()->repaint();
    const double plainResize = orvbench::lapMs(timer);
    report("narrower list, re-wrap, to the end", uiResize, plainResize);

    list.RemoveAll();
    app.processEvents();
    // The chat list and its plain view are done. Left shown, the plain view
    // lost the activation to the history window when it opened and was
    // painted again in the window's first page.
    view.hide();
    list.hide();
    orvbench::settle();

    // The history window paging through every stored message, 20 at a time,
    // newest first, each page going in above while the view stays put;
    // beside a QListView of the same window's size over the same texts (one
    // line a row), the pages put in at its top while its view stays put too.
    {
        auto *history = new dvz_comp::MsgRecordForm;
        history->Create(nullptr, dvz_comp::MsgRecordForm::kClassName, ui::UI_WNDSTYLE_FRAME, 0, true);
        history->ShowWindow(true, false);
        // Opened on the chat as the client opens it: the first page is asked
        // for (no service answers here: the pages below stand for the
        // answers) and rows are made ahead meanwhile.
        history->RefreshRecord("1002", dvz::kDVZSessionTypeP2P);
        // The first page comes later: the window is painted before it (not
        // counted in the first page).
        orvbench::settle();
        ui::ListBox *records = history->GetMsgList();
        double worst = 0;
        int moved = 0;
        int shownPages = 0;
        QElapsedTimer one;
        QElapsedTimer all;
        all.start();
        for (int newest = kRows - 1; newest >= 0; newest -= dvz_comp::MsgRecordForm::kPageSize) {
            std::vector<dvz::IMMessage> msgs;
            for (int i = newest; i > newest - dvz_comp::MsgRecordForm::kPageSize && i >= 0; --i)
                msgs.push_back(message(i));
            const int distance = records->GetScrollRange() - records->GetScrollPos();
            // The first two pages, one half-way and the last count their
            // instructions (callgrind) and their thread CPU time.
            const int lastPage = (kRows - 1) / dvz_comp::MsgRecordForm::kPageSize;
            const bool counted = shownPages <= 1 || shownPages == lastPage / 2 || shownPages == lastPage;
            std::unique_ptr<orvbench::CountedPart> part;
            if (counted)
                part = std::make_unique<orvbench::CountedPart>("chat bubbles: a history page");
            one.start();
            const double pageCpu = threadMs();
            const double pageSystem = threadSystemMs();
            history->ShowMsgs(msgs);
            // The whole list painted once, in the event loop with what the
            // rows shown marked, as a frame of the window is: painted first
            // and then again where rows came into view, the first page (every
            // row new) was painted twice.
            records->update();
            orvbench::settle();
            worst = std::max(worst, orvbench::elapsedMs(one));
            part.reset();
            if (qEnvironmentVariableIsSet("ORV_BENCH_STEPS"))
                std::fprintf(stderr,
                    "history page %d: %.2f ms (%.2f ms of the thread, %.2f of them in the kernel)\n",
                    shownPages, orvbench::elapsedMs(one), threadMs() - pageCpu,
                    threadSystemMs() - pageSystem);
            if (shownPages == 0 || shownPages == 7)
                grab(records, shownPages == 0 ? "history-first" : "history-eighth");
            if (shownPages++ > 0 && records->GetScrollRange() - records->GetScrollPos() != distance)
                ++moved;
            records->ScrollHome();
        }
        const double paging = orvbench::elapsedMs(all);

        // One line a row: a view that wraps every row lays all of them out
        // again for each page, minutes at 10,000 rows.
        QListView pagedView;
        pagedView.resize(records->size());
        pagedView.setUniformItemSizes(true);
        pagedView.show();
        QStringListModel paged;
        pagedView.setModel(&paged);
        QScrollBar *pagedBar = pagedView.verticalScrollBar();
        double plainWorst = 0;
        all.restart();
        for (int newest = kRows - 1; newest >= 0; newest -= dvz_comp::MsgRecordForm::kPageSize) {
            const int count = std::min(dvz_comp::MsgRecordForm::kPageSize, newest + 1);
            const int distance = pagedBar->maximum() - pagedBar->value();
            one.start();
            paged.insertRows(0, count);
            for (int i = 0; i < count; ++i)
                paged.setData(paged.index(i), texts.at(newest - count + 1 + i));
            pagedView.doItemsLayout();
            pagedBar->setValue(pagedBar->maximum() - distance);
            pagedView.viewport()->repaint();
            orvbench::settle();
            plainWorst = std::max(plainWorst, orvbench::elapsedMs(one));
            pagedBar->setValue(0);
        }
        const double plainPaging = orvbench::elapsedMs(all);
        report("history window, every page", paging, plainPaging);
        report("history window, worst page", worst, plainWorst);
        std::printf("history window: %d pages, the view moved %d times\n", shownPages, moved);
        history->Close();
        app.processEvents();
    }
    ui::GlobalManager::Shutdown();
    return 0;
}
