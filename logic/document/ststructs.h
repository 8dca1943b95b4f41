#pragma once

#include <QMimeData>
#include <QString>
#include <QtGlobal>

#include <optional>

class QDropEvent;

namespace orv {

// The edit request that the sheet, the tag palettes, the toolbar and the toolbox hand to the
// document control's ue_editjd. A package row is not sent here: its raiser calls ue_edittc with the
// package's jdid instead.
struct st_rcxm
{
    QString lx; // item kind, may be empty
    qint64 id = 0; // jdid of the item; 0 asks for a new item
    QString jdmc; // item name
    qint64 rcid = 0; // day of a new item; 0 for none
    int ifzf = 0; // 1 for a new self-paid item
    int tc = 0; // 2 marks a package row

    friend bool operator==(const st_rcxm &, const st_rcxm &) = default;
};

// The drag record that carries a node of a referenced document from the toolbox to the sheet. The
// toolbox fills every field but rcid and jsff; a drop on a day row sets those two to that day.
struct st_tools_drop
{
    QString droptype; // node code
    qint64 dropid = 0;
    qint64 orvid = 0; // reference id of the referenced document
    qint64 rcid = 0; // day id of the drop target
    QString orvname;
    QString jsff; // day list of the drop target: "<" + day id + ">"
    QString data; // the whole node data

    friend bool operator==(const st_tools_drop &, const st_tools_drop &) = default;
};

// The opening parameter of the interface editor.
struct st_editsq
{
    qint64 id = 0; // sqid of the interface; 0 asks for a new one
    QString pwname; // the opener: "bjd" from the document control

    friend bool operator==(const st_editsq &, const st_editsq &) = default;
};

// The drag payload of a toolbox node. The record travels inside the process as an object, never as
// serialised bytes, so a drag from another program can never be read as one.
class ToolsDropMimeData : public QMimeData
{
public:
    static inline const QString kFormat = QStringLiteral("application/x-orvanta-tools-drop");

    explicit ToolsDropMimeData(const st_tools_drop &record) : m_record(record) { setData(kFormat, {}); }
    const st_tools_drop &record() const { return m_record; }

private:
    st_tools_drop m_record;
};

// The drag record of a drop, when the drag was started by a widget of this process with a
// ToolsDropMimeData; nothing otherwise.
std::optional<st_tools_drop> toolsDropRecord(const QDropEvent *event);
// True when a drag entering or moving over a widget may be accepted as a toolbox drop.
bool isToolsDrop(const QDropEvent *event);

} // namespace orv
