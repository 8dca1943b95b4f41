#pragma once

#include "configfindbox.h"
#include "runtime/table.h"
#include "templatefiles.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace orv {

// The three lists of the options window, numbered as its tab pages.
enum class ConfigList { Settings = 1, Regions = 2, References = 3 };

// The choices an editor of one cell offers: each entry a display text and the value it stores.
struct ValueChooser
{
    struct Entry
    {
        QString display;
        QString value;
    };
    QList<Entry> entries;
    bool allowEdit = false;

    // The value stored for a text chosen or typed in the editor: the value of the first entry
    // shown as that text, else the text itself.
    QString valueFor(const QString &text) const;
    // The text shown for a stored value: the display of the first entry holding it, else the value.
    QString displayFor(const QString &value) const;
};

// The options window "选项" without its widgets: working copies of the settings, regions and
// reference values (dw_1, dw_2, dw_3), their current cells, the find boxes of the region and
// reference pages, and the save that puts the lists back into the stores and their files.
//
// The lists start empty; ue_opened() copies the stores into them. Edits stay in the lists until
// uf_save(). A list whose store could not be copied (or whose file was present but unreadable at
// start) is never written back.
//
// Results follow the program's convention: 1 done, 0 nothing done (cancelled), -1 failed after its
// message. Messages go through MessageService.
class ConfigOptions : public QObject
{
    Q_OBJECT

public:
    // Accepts the pending edit of a list's view: 1 accepted, anything else refused.
    using AcceptText = std::function<int(ConfigList)>;

    // Object names of the clickable parts of the lists.
    static inline const QString kAddObject = QStringLiteral("t_add");
    static inline const QString kDeleteObject = QStringLiteral("t_del");
    static inline const QString kOpenFileObject = QStringLiteral("p_openfile");
    // Layout names of the lists.
    static inline const QString kSettingsLayout = QStringLiteral("d_config");
    static inline const QString kRegionsLayout = QStringLiteral("d_dq_list");

    // `configid`: the setting whose row is made current when the lists are filled (blank: the first).
    explicit ConfigOptions(const QString &configid = {}, QObject *parent = nullptr);
    ~ConfigOptions() override;

    const SharedTable &list(ConfigList which) const;
    const SharedTable &dw_1() const { return list(ConfigList::Settings); }
    const SharedTable &dw_2() const { return list(ConfigList::Regions); }
    const SharedTable &dw_3() const { return list(ConfigList::References); }

    // The setting id given at opening, then that of the settings row clicked last.
    QString configid() const { return m_configid; }
    // Whether the save button cb_1 is enabled: a failed load or a failed copy or write disables it.
    bool isSaveEnabled() const { return m_saveEnabled; }
    // Whether the list was filled from its store; only such lists are saved.
    bool isLoaded(ConfigList which) const;

    // The tab page shown (1 to 3).
    int selectedTab() const { return m_selectedTab; }
    void setSelectedTab(int tab) { m_selectedTab = tab; }

    ListCursor cursor(ConfigList which) const;
    // Makes a cell current (rowfocuschanged): the row is painted as the current row.
    void setCursor(ConfigList which, const ListCursor &cursor);

    // The item categories of the reference values: "全部", then the item kinds of ds_xmlx.
    QStringList categoryChoices() const { return m_categories; }

    // The find box of the region or reference page.
    ConfigFindBox &findBox(ConfigList which);

    // Fills the lists from ds_config, ds_dic_dq and ds_dic_ck, in this order, and the category
    // choices from ds_xmlx. A store that cannot be copied shows its message ("获取设置数据出错！",
    // "获取地区数据出错！" or "获取参考数据出错！"), disables the save and ends the filling.
    void ue_opened();

    // 0 lets the window close, 1 keeps it open. When a list holds changed, new or deleted rows it
    // asks "您对数据已作了修改，是否保存？": Yes posts the save and keeps the window, No drops the
    // edits, Cancel keeps the window.
    int closequery();

    // Validates and saves the three lists in order; the first failure ends the save. For each list
    // the new rows are built and written to the list's file first; only after the write succeeded do
    // they replace the rows of the store and is the list marked unchanged, so a failed write leaves
    // both the file and the store as they were. 1 when every list was saved, else -1.
    int uf_save();
    // The save button: uf_save(), then "您已成功保存数据！" on success.
    void cb_1_clicked();

    // --- settings list
    // The template files of the program's template folder (".doc" and ".docx"), by name.
    QStringList uf_getmblist() const;
    // Click on the settings list: a row makes it current and its id the window's configid; a click on
    // p_openfile in the "DMoBan" row imports a template into the program's template folder.
    void dw_1_clicked(int row, const QString &object);
    // The import of the "DMoBan" row: 1 imported (the row's value names the file), 0 cancelled, -1
    // failed after its message.
    int importTemplate(int row);

    // --- region and reference-value lists
    // Click on a list: a row becomes current (a built-in region row with the id as its current
    // column); t_add appends a row, t_del deletes the clicked row after "您确定要删除该项数据吗？".
    void dw_2_clicked(int row, const QString &object);
    void dw_3_clicked(int row, const QString &object);
    // Appends a row whose id is the largest id plus 1 and makes its first text column current.
    // Returns the new row, or 0 when no id is left.
    int addRow(ConfigList which);

    // --- cells as the lists show and edit them
    // The chooser of one cell, decided by the row being edited: the date formats of "DateFormat",
    // the template files of "DMoBan", "系统默认" (typing allowed) for any other setting, the reference
    // fields of cktype and the categories of xmtype. Nothing for a free text cell.
    std::optional<ValueChooser> valueChooser(ConfigList which, int row, const QString &column) const;
    // The text a cell shows: a blank setting other than "DMoBan" and "DateFormat" shows "系统默认",
    // a reference field its caption; any other cell its stored text.
    QString cellText(ConfigList which, int row, const QString &column) const;

    // The find button (or Enter) of the region or reference page with the text typed in the find
    // field: moves the list to the next matching cell. True when a cell was found.
    bool uo_find_clicked(ConfigList which, const QString &typed);

    void setAcceptText(AcceptText acceptText) { m_acceptText = std::move(acceptText); }

signals:
    // The list's current cell changed (also a repaint request of the current row).
    void cursorChanged(orv::ConfigList which);
    // The list's rows changed other than through an edit of one cell.
    void rowsChanged(orv::ConfigList which);
    void saveEnabledChanged(bool enabled);
    // A find box found a cell: its text is to be selected and the list to take the focus.
    void cellFound(orv::ConfigList which);

private:
    struct ListState;

    ListState &state(ConfigList which);
    const ListState &state(ConfigList which) const;
    bool loadList(ConfigList which);
    int saveList(ConfigList which);
    int validate(ConfigList which);
    void listClicked(ConfigList which, int row, const QString &object);
    void disableSave();

    QString m_configid;
    bool m_saveEnabled = true;
    int m_selectedTab = 1;
    QStringList m_categories;
    std::array<std::unique_ptr<ListState>, 3> m_lists;
    std::unique_ptr<ConfigFindBox> m_find2;
    std::unique_ptr<ConfigFindBox> m_find3;
    AcceptText m_acceptText;
};

} // namespace orv
