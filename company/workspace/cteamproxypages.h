// The twelve work types of the workbench, one proxy each: the work type
// names the real page in CTeamPageFactory, the object name is the one the
// real page gets.
#pragma once

#include <company/workspace/cteambaseproxypage.h>

// 3 公司文件
class CTeamWjProxyPage : public CTeamBaseProxyPage
{
    Q_OBJECT
public:
    static constexpr int kWorkType = 3;
    explicit CTeamWjProxyPage(QWidget *parent = nullptr);
};

// 2 公司项目
class CTeamXmsProxyPage : public CTeamBaseProxyPage
{
    Q_OBJECT
public:
    static constexpr int kWorkType = 2;
    explicit CTeamXmsProxyPage(QWidget *parent = nullptr);
};

// 18 公司任务: the company's own task groups and their progress
class CTeamTdgzProxyPage : public CTeamBaseProxyPage
{
    Q_OBJECT
public:
    static constexpr int kWorkType = 18;
    explicit CTeamTdgzProxyPage(QWidget *parent = nullptr);
};

// 4 组织架构
class CTeamZzjgProxyPage : public CTeamBaseProxyPage
{
    Q_OBJECT
public:
    static constexpr int kWorkType = 4;
    explicit CTeamZzjgProxyPage(QWidget *parent = nullptr);
};

// 6 我发起的
class CTeamWfqdProxyPage : public CTeamBaseProxyPage
{
    Q_OBJECT
public:
    static constexpr int kWorkType = 6;
    explicit CTeamWfqdProxyPage(QWidget *parent = nullptr);
};

// 7 我审批的
class CTeamWspdProxyPage : public CTeamBaseProxyPage
{
    Q_OBJECT
public:
    static constexpr int kWorkType = 7;
    explicit CTeamWspdProxyPage(QWidget *parent = nullptr);
};

// 9 客户资料
class CTeamKhzlProxyPage : public CTeamBaseProxyPage
{
    Q_OBJECT
public:
    static constexpr int kWorkType = 9;
    explicit CTeamKhzlProxyPage(QWidget *parent = nullptr);
};

// 11 人力资源
class CTeamRlfxProxyPage : public CTeamBaseProxyPage
{
    Q_OBJECT
public:
    static constexpr int kWorkType = 11;
    explicit CTeamRlfxProxyPage(QWidget *parent = nullptr);
};

// 12 数据统计
class CTeamXmtjProxyPage : public CTeamBaseProxyPage
{
    Q_OBJECT
public:
    static constexpr int kWorkType = 12;
    explicit CTeamXmtjProxyPage(QWidget *parent = nullptr);
};

// 14 客户管理
class CTeamKhglProxyPage : public CTeamBaseProxyPage
{
    Q_OBJECT
public:
    static constexpr int kWorkType = 14;
    explicit CTeamKhglProxyPage(QWidget *parent = nullptr);
};

// 15 公盘管理
class CTeamGpglProxyPage : public CTeamBaseProxyPage
{
    Q_OBJECT
public:
    static constexpr int kWorkType = 15;
    explicit CTeamGpglProxyPage(QWidget *parent = nullptr);
};

// 16 客户统计
class CTeamKhtjProxyPage : public CTeamBaseProxyPage
{
    Q_OBJECT
public:
    static constexpr int kWorkType = 16;
    explicit CTeamKhtjProxyPage(QWidget *parent = nullptr);
};
