#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;

namespace orv {

// Lets the program's instances find each other's document windows by their exact title.
//
// Each document window owns one InstanceRegistry and gives it its title. The registry keeps an
// entry in a folder only the user can enter: a local server that other instances connect to, and
// beside it a small file naming the title. Over that server an instance can only learn that the
// window exists (a connection succeeds) and ask it to come forward with the one verb "raise";
// anything else sent to it is ignored.
//
// The folder is ORVANTA_RUNTIME_DIR when set, else "orvanta" in the user's runtime folder, else a
// folder of the user's own in the temporary folder. A folder that is a symbolic link or belongs to
// another user is never used.
class InstanceRegistry : public QObject
{
    Q_OBJECT

public:
    explicit InstanceRegistry(QObject *parent = nullptr);
    ~InstanceRegistry() override;

    // Registers the window under `title`, dropping its entry for any earlier title. An empty title
    // only drops the entry. Returns false and sets errorString() when the entry cannot be made; the
    // window then has no entry at all.
    bool setTitle(const QString &title);
    // What claim() did.
    enum class Claim {
        Claimed, // this registry holds the title now (also when it held it already)
        Taken, // another live window holds it; this registry has no entry
        Failed, // no entry could be made (errorString()); nobody can tell who holds the title
    };
    // Registers the window under `title` as setTitle() does, but only when no live window of any
    // instance (another registry of this process included) is registered under it: the test and the
    // registration are one step for all instances, so of two claiming at once only one gets the title.
    // Drops the entry for any earlier title.
    Claim claim(const QString &title);

    // The title the window is registered under; empty when it has no entry.
    QString title() const { return m_title; }
    bool isRegistered() const;
    QString errorString() const { return m_errorString; }

    // True when a window of any instance, this one included, is registered under exactly `title`.
    [[nodiscard]] static bool find(const QString &title);
    // Asks a window registered under exactly `title` to come forward; true when the request was
    // delivered to one. That window's registry emits raiseRequested().
    static bool raise(const QString &title);
    // Titles of every live window, one per window (a title shown by two windows appears twice).
    // Entries left behind by an instance that ended without closing its windows are removed.
    [[nodiscard]] static QStringList list();

signals:
    // Another instance (or this one) asked the window to restore itself and come to the front.
    // Emitted from the event loop, never from inside the connection's own handling.
    void raiseRequested();

private:
    // setTitle() and claim(): with `exclusive`, a title that a live window holds is not taken.
    Claim registerTitle(const QString &title, bool exclusive);
    void dropEntry();
    void acceptConnections();

    std::unique_ptr<QLocalServer> m_server;
    QString m_title;
    QString m_titleFile;
    QString m_errorString;
};

} // namespace orv
