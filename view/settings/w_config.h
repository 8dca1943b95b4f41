#pragma once

#include "logic/settings/configoptions.h"

#include <QDialog>

class QAbstractButton;
class QComboBox;
class QPushButton;
class QTabWidget;
class QTableView;

namespace orv {

class ConfigListModel;
class uo_icobutton;

// The options window "选项": the settings, region and reference-value lists on the pages " 设置 ",
// " 地区 " and " 参考 ", the find boxes of the last two, and the buttons "保存" and "关闭". The
// window shows and forwards; ConfigOptions holds the lists and the rules.
class w_config : public QDialog
{
    Q_OBJECT

public:
    // `configid`: the setting to show current (the tag palettes' settings buttons pass one).
    explicit w_config(const QString &configid = {}, QWidget *parent = nullptr);
    ~w_config() override;

    // Opens the window modal over `parent` and returns when it has closed. The lists are filled once
    // the window is shown.
    static void open(QWidget *parent = nullptr, const QString &configid = {});

    ConfigOptions &options() { return *m_options; }

    // Fills the lists (posted by open()).
    void ue_opened();

    QTabWidget *tab_1() const { return m_tab; }
    QTableView *view(ConfigList which) const;
    ConfigListModel *model(ConfigList which) const;
    QComboBox *findField(ConfigList which) const;
    uo_icobutton *findButton(ConfigList which) const;
    QPushButton *cb_1() const { return m_save; }
    QPushButton *cb_2() const { return m_close; }

    // Accepts the pending cell edit of a list: 1, or -1 when the list refuses it.
    int acceptText(ConfigList which);

    // Esc, "关闭" and the title bar's close: the close question decides.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct Page;

    Page &page(ConfigList which) const;
    QWidget *buildPage(ConfigList which);
    void showCursor(ConfigList which);
    void showHistory(ConfigList which);
    void runFind(ConfigList which);
    void selectFoundCell(ConfigList which);

    std::unique_ptr<ConfigOptions> m_options;
    QTabWidget *m_tab = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_close = nullptr;
    std::array<std::unique_ptr<Page>, 3> m_pages;
    bool m_syncing = false;
};

} // namespace orv
