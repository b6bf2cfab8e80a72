#pragma once

#include <QVector>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace platform {

class KeyFeeder;

// The one place where key events of the desktop reach key capture, on the GUI thread. A feeder (the xcb
// native event filter on X11, an application event filter elsewhere) turns each key event into a
// virtual-key code and a key message and hands it here; the dispatcher passes it to every installed
// procedure, but only while a window of the program is active. Nothing is ever consumed: the feeders
// only look at events, which go on to the program's windows as usual.
class KeyDispatcher
{
  public:
    using Procedure = std::function<void(quint32 vk, quint32 message)>;

    // The dispatcher of the process; GUI thread only.
    static KeyDispatcher* instance();

    // Adds a procedure and returns its handle (never 0), or 0 when there is no GUI application or this is
    // not its thread. The first procedure starts the feeder.
    quintptr addProcedure(Procedure procedure);
    // Removes the procedure of that handle; an unknown handle (0 included) is ignored. Safe inside a
    // procedure: a procedure removed during an event is not called for it any more.
    void removeProcedure(quintptr handle);
    bool hasProcedure(quintptr handle) const;

    // Hands one event to the procedures as a feeder does. Returns false, reporting nothing, while no
    // window of the program is active.
    bool inject(quint32 vk, quint32 message);

    // What the feeders call: classifies the event (system messages with Alt, F10) and injects it. A key
    // the tables cannot map (0) is still a key: it is reported as VkUnnamed, a key without a name.
    bool feed(quint32 vk, bool down, bool ctrlHeld, bool altHeld);

    // True while one of the program's windows is shown and has the focus of the desktop.
    static bool programActive();

    // "xcb" or "application" while a feeder runs, otherwise empty.
    const char* feederName() const;

  private:
    KeyDispatcher();
    ~KeyDispatcher();

    struct Entry
    {
        quintptr handle;
        std::shared_ptr<Procedure> procedure;
    };

    void startFeeder();

    QVector<Entry> m_entries;
    quintptr m_nextHandle = 1;
    std::unique_ptr<KeyFeeder> m_feeder;
};

} // namespace platform
