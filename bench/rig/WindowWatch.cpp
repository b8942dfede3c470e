/*
 * Watches an X display for top-level window maps over its own xcb connection, and can press Return
 * in a chosen window. The constructor subscribes to substructure events on the root and interns
 * the atoms it needs. A socket notifier then calls ReadEvents whenever the server writes; each map
 * is stamped with the time it was read and added to seen with its owner's pid and title.
 * WaitForWindow searches seen while WaitFor runs, and PressReturn waits for the focus, then sends
 * synthetic key events.
 */
#include "WindowWatch.h"

#include "BenchRig.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t returnKeysym = 0xff0d;

// xcb replies are malloc'd blocks that the caller frees, so each is held in a unique_ptr that
// calls free.
template <typename Reply> using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply> ReplyPointer<Reply> Owned(Reply* reply) {
    return ReplyPointer<Reply>(reply, &std::free);
}

} // namespace

WindowWatch::WindowWatch() {
    xcb_connection_t* opened = xcb_connect(nullptr, nullptr);
    // xcb_connect returns a connection object even on failure, and that object still has to be
    // disconnected; connection then stays null, so Connected and WaitForWindow see no display.
    if (xcb_connection_has_error(opened)) {
        xcb_disconnect(opened);
        return;
    }
    connection = opened;
    // The root of the first screen listed in the setup.
    root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // Every map of a child of the root window, that is of every top-level window, is reported.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    // An atom that cannot be interned reads as XCB_ATOM_NONE.
    pidAtom = Atom("_NET_WM_PID");
    nameAtom = Atom("_NET_WM_NAME");
    utf8Atom = Atom("UTF8_STRING");
    notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection),
                                                 QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] { ReadEvents(); });
}

WindowWatch::~WindowWatch() {
    notifier.reset();
    if (connection)
        xcb_disconnect(connection);
}

uint32_t WindowWatch::Atom(const char* name) const {
    const auto reply = Owned(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : static_cast<uint32_t>(XCB_ATOM_NONE);
}

// The maps are timed as they are read; who owns each window is asked afterwards.
void WindowWatch::ReadEvents() {
    // The property queries below are round trips that can queue further events, so the drain
    // repeats until a pass finds no map.
    for (;;) {
        std::vector<MappedWindow> maps;
        // The high bit of response_type marks events sent by a client, so it is masked off before
        // the comparison.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY)
                maps.push_back({reinterpret_cast<xcb_map_notify_event_t*>(event)->window,
                                std::chrono::steady_clock::now()});
            std::free(event);
        }
        if (maps.empty())
            return;
        for (const MappedWindow& map : maps)
            seen.push_back({map, PidOf(map.window), TitleOf(map.window)});
    }
}

int64_t WindowWatch::PidOf(uint32_t window) const {
    const auto reply = Owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1),
        nullptr));
    // _NET_WM_PID is one 32-bit CARDINAL, so its value is 4 bytes; a window without it, or with
    // another shape, gives pid 0, which matches no process.
    if (!reply || xcb_get_property_value_length(reply.get()) != 4)
        return 0;
    return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
}

QString WindowWatch::TitleOf(uint32_t window) const {
    // The length is counted in 32-bit units, so at most 1024 bytes of the title are read.
    const auto reply = Owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, nameAtom, utf8Atom, 0, 256), nullptr));
    if (!reply)
        return QString();
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
}

std::optional<MappedWindow> WindowWatch::WaitForWindow(int64_t pid, const QString& titleStart,
                                                       int timeoutMs) {
    std::optional<MappedWindow> found;
    if (!connection)
        return found;
    // Windows mapped before the call count too, and when several match, the last one seen is
    // returned.
    const auto match = [&] {
        for (const Seen& window : seen)
            if (window.pid == pid && window.title.startsWith(titleStart))
                found = window.mapped;
        return found.has_value();
    };
    // Events already queued are read before the wait starts.
    ReadEvents();
    WaitFor(match, timeoutMs);
    return found;
}

uint8_t WindowWatch::ReturnKeycode() const {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const uint8_t first = setup->min_keycode;
    // Keycodes run from min to max inclusive, so the count adds one.
    const auto count = static_cast<uint8_t>(setup->max_keycode - first + 1);
    const auto reply = Owned(xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, first, count), nullptr));
    if (!reply)
        return 0;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply.get());
    const int perKeycode = reply->keysyms_per_keycode;
    // The list holds keysyms_per_keycode entries for each keycode, so an index divided by that
    // count gives the offset from the first keycode: with 7 per keycode, index 252 is keycode
    // first + 36.
    for (int index = 0; index < xcb_get_keyboard_mapping_keysyms_length(reply.get()); ++index)
        if (keysyms[index] == returnKeysym)
            return static_cast<uint8_t>(first + index / perKeycode);
    // Returns 0 when no key maps to Return or the mapping could not be read.
    return 0;
}

uint32_t WindowWatch::FocusWindow() const {
    const auto reply =
        Owned(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return reply ? reply->focus : 0;
}

// The program sends a key to the window that has its focus, so a key sent to a window that is
// mapped but not yet focused would go elsewhere.
bool WindowWatch::PressReturn(uint32_t window, int timeoutMs) {
    if (!WaitFor([&] { return FocusWindow() == window; }, timeoutMs))
        return false;
    const uint8_t keycode = ReturnKeycode();
    for (const uint8_t type : {XCB_KEY_PRESS, XCB_KEY_RELEASE}) {
        xcb_key_press_event_t event{};
        event.response_type = type;
        event.detail = keycode;
        event.time = XCB_CURRENT_TIME;
        event.root = root;
        event.event = window;
        event.child = XCB_NONE;
        event.same_screen = 1;
        const uint32_t mask =
            type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE;
        // With propagate set, the event goes up to an ancestor when no client of the window
        // selects the mask.
        xcb_send_event(connection, 1, window, mask, reinterpret_cast<const char*>(&event));
    }
    // xcb buffers requests until they are flushed, so without this the key events might not reach
    // the server before the caller goes on.
    xcb_flush(connection);
    return true;
}
