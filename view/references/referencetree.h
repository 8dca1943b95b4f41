#pragma once

#include "logic/document/ststructs.h"

#include <QPixmap>
#include <QPoint>
#include <QTreeWidget>

namespace orv {

class Table;

// The tree of a reference page: read-only, and the drag source of the referenced document's nodes.
// Every item keeps its node data (code + value) as the Qt::UserRole value of column 0.
//
// A left click on a node fills the drag record from it (logic/references/dragrecord.h); when the node
// may be dragged, moving the pointer on starts a drag whose payload carries the record as an object of
// this process, shown by the tree's drag picture beside the pointer. A right click selects the node and
// shows no menu; a double-click opens nothing.
class ReferenceTree : public QTreeWidget
{
    Q_OBJECT

public:
    explicit ReferenceTree(QWidget *parent = nullptr);

    // The reference the tree shows, copied into every record; its interface rows tell a field row.
    void setReference(qint64 orvid, const QString &orvname, const Table *interfaces = nullptr);
    qint64 orvid() const { return m_orvid; }
    const QString &orvname() const { return m_orvname; }

    // The picture a drag of the tree shows until the drop ("dragicon.ico"); none: the system's own.
    void setDragPicture(const QPixmap &picture) { m_dragPicture = picture; }
    const QPixmap &dragPicture() const { return m_dragPicture; }

    // The record of the last click, whether or not it could start a drag.
    const st_tools_drop &st_dropdata() const { return m_dropData; }

    // The click on a node: fills the record; true when the node may be dragged.
    bool nodeClicked(QTreeWidgetItem *item);
    // The payload of a drag of the last clicked node (owned by the caller), or null when that node may
    // not be dragged.
    QMimeData *dragPayload() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    qint64 m_orvid = 0;
    QString m_orvname;
    const Table *m_interfaces = nullptr;
    st_tools_drop m_dropData;
    QPixmap m_dragPicture;
    bool m_draggable = false;
    bool m_pressed = false;
    QPoint m_pressPos;
};

} // namespace orv
