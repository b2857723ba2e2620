// The project statistics chart: the client hands over the statistics reply
// as JSON text through the web channel object "qt_html_connecter" and the
// height the chart may use. The page draws the state split of the period's
// projects (a doughnut around the total) and one group of the four counts
// per entry of "outlineList". Every text of the reply reaches the page as
// text only (textContent and the charts' canvas), never as markup.
'use strict';

(function () {
    var SERIES = [
        { key: 'count', title: '项目总数', color: '#409cf2' },
        { key: 'doingNum', title: '进行中', color: '#6786fe' },
        { key: 'finishedNum', title: '已完成', color: '#1dcfb4' },
        { key: 'suspendedNum', title: '已中止', color: '#c280f4' }
    ];
    var WEEKDAYS = ['周日', '周一', '周二', '周三', '周四', '周五', '周六'];

    var trend = null;
    var split = null;
    var shown = { period: '', labels: [], totals: [0, 0, 0, 0], series: [[], [], [], []], empty: true };

    function number(value) {
        var n = Number(value);
        return isFinite(n) ? n : 0;
    }

    function text(value) {
        return value === undefined || value === null ? '' : String(value);
    }

    // "2026-12-14" becomes "12-14 周一" in a week, "12-14" in a longer
    // period; any other text stays as it is.
    function entryLabel(entry, withWeekday) {
        var date = text(entry.date1);
        var match = /^(\d{4})-(\d{2})-(\d{2})/.exec(date);
        if (!match)
            return date || text(entry.content);
        var label = match[2] + '-' + match[3];
        if (withWeekday) {
            var day = new Date(Number(match[1]), Number(match[2]) - 1, Number(match[3]));
            label += ' ' + WEEKDAYS[day.getDay()];
        }
        return label;
    }

    // The data object of a reply envelope, or the object itself.
    function dataOf(json) {
        var reply = null;
        try {
            reply = JSON.parse(json);
        } catch (e) {
            return null;
        }
        if (!reply || typeof reply !== 'object')
            return null;
        if ('code' in reply || 'data' in reply)
            reply = reply.data;
        return reply && typeof reply === 'object' ? reply : null;
    }

    function makeCharts() {
        Chart.defaults.font.family = '"微软雅黑", "Microsoft YaHei", "WenQuanYi Micro Hei", sans-serif';
        Chart.defaults.color = '#666666';
        Chart.defaults.animation = false;
        split = new Chart(document.getElementById('splitCanvas'), {
            type: 'doughnut',
            data: {
                labels: SERIES.slice(1).map(function (s) { return s.title; }),
                datasets: [{ data: [0, 0, 0], backgroundColor: SERIES.slice(1).map(function (s) { return s.color; }) }]
            },
            options: {
                responsive: true,
                maintainAspectRatio: false,
                cutout: '68%',
                plugins: { legend: { position: 'bottom', labels: { boxWidth: 12 } } }
            }
        });
        trend = new Chart(document.getElementById('trendCanvas'), {
            type: 'bar',
            data: {
                labels: [],
                datasets: SERIES.map(function (s) {
                    return { label: s.title, data: [], backgroundColor: s.color, borderColor: s.color, maxBarThickness: 18 };
                })
            },
            options: {
                responsive: true,
                maintainAspectRatio: false,
                scales: { y: { beginAtZero: true, ticks: { precision: 0 } }, x: { grid: { display: false } } },
                plugins: { legend: { position: 'top', align: 'end', labels: { boxWidth: 12 } } }
            }
        });
    }

    function draw(json) {
        var data = dataOf(json);
        var entries = data && Array.isArray(data.outlineList) ? data.outlineList : [];
        entries = entries.filter(function (entry) { return entry && typeof entry === 'object'; });
        shown.empty = !data;
        shown.totals = SERIES.map(function (s) { return data ? number(data[s.key]) : 0; });
        shown.period = '';
        if (data && (text(data.date1) || text(data.date2)))
            shown.period = '统计周期：' + text(data.date1) + ' 至 ' + text(data.date2);
        // Without entries the period's totals make the one group.
        if (data && entries.length === 0)
            entries = [data];
        var withWeekday = entries.length <= 7;
        shown.labels = entries.map(function (entry) { return entryLabel(entry, withWeekday) || '合计'; });
        shown.series = SERIES.map(function (s) {
            return entries.map(function (entry) { return number(entry[s.key]); });
        });

        document.getElementById('period').textContent = shown.period;
        document.getElementById('summary').textContent = data
            ? SERIES.map(function (s, i) { return s.title + ' ' + shown.totals[i]; }).join('　')
            : '';
        document.getElementById('totalValue').textContent = String(shown.totals[0]);
        document.getElementById('empty').hidden = !shown.empty;
        document.getElementById('charts').style.visibility = shown.empty ? 'hidden' : 'visible';

        // A month has too many groups for bars side by side: lines then.
        var type = entries.length > 10 ? 'line' : 'bar';
        trend.config.type = type;
        trend.data.labels = shown.labels;
        trend.data.datasets.forEach(function (dataset, i) {
            dataset.data = shown.series[i];
            dataset.fill = false;
            dataset.tension = 0.3;
            dataset.pointRadius = type === 'line' ? 2 : 0;
        });
        trend.update();
        split.data.datasets[0].data = shown.totals.slice(1);
        split.update();
    }

    function setHeight(height) {
        var usable = Math.max(number(height), 40);
        document.getElementById('charts').style.height = usable + 'px';
        // A low chart keeps its room for the drawing: no legend under the ring.
        var compact = usable < 220;
        document.body.classList.toggle('compact', compact);
        if (split) {
            split.options.plugins.legend.display = !compact;
            split.update();
            split.resize();
        }
        if (trend)
            trend.resize();
    }

    // What the page shows, for the client's tests.
    window.chartState = function () {
        return JSON.stringify({
            period: shown.period,
            labels: shown.labels,
            totals: shown.totals,
            series: shown.series,
            empty: shown.empty,
            type: trend ? trend.config.type : '',
            height: document.getElementById('charts').style.height
        });
    };

    window.addEventListener('DOMContentLoaded', function () {
        makeCharts();
        draw('');
        new QWebChannel(qt.webChannelTransport, function (channel) {
            var bridge = channel.objects.qt_html_connecter;
            bridge.sendStringToHtmlSignal.connect(draw);
            bridge.sendHeightToHtmlSignal.connect(setHeight);
            bridge.recvStringFromHtmlSlot('Client connected');
        });
    });
})();
