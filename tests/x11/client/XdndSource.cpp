/*
 * Plays the source's half of one XDND drag through an existing X session. A drop reads the
 * target's announced version, then sends enter, position and drop messages in that order, waiting
 * for a status before the drop and a finished message after it. While it waits, the same event
 * loop serves the target's requests for the selection, since a target that gets no data could not
 * finish. The atoms and the source window are set up once and shared by all steps.
 */
#include "XdndSource.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr uint32_t XdndVersion = 5;
constexpr auto ReplyTimeout = 10s;

struct FreeEvent
{
    void operator()(xcb_generic_event_t *event) const { std::free(event); }
};
using Event = std::unique_ptr<xcb_generic_event_t, FreeEvent>;

} // namespace

// Needs a connected session that outlives this object: the root window is read here, and the
// session is kept by reference.
XdndSource::XdndSource(const XcbSession &session)
    : m_session(session)
    , m_window(xcb_generate_id(session.connection()))
    , m_enter(session.atom("XdndEnter"))
    , m_position(session.atom("XdndPosition"))
    , m_status(session.atom("XdndStatus"))
    , m_drop(session.atom("XdndDrop"))
    , m_finished(session.atom("XdndFinished"))
    , m_leave(session.atom("XdndLeave"))
    , m_selection(session.atom("XdndSelection"))
    , m_uriList(session.atom("text/uri-list"))
    , m_copy(session.atom("XdndActionCopy"))
    , m_targets(session.atom("TARGETS"))
    , m_aware(session.atom("XdndAware"))
{
    // An unmapped window stands for the drag source: it owns the selection and
    // receives the target's answers.
    xcb_create_window(session.connection(), XCB_COPY_FROM_PARENT, m_window, session.root(), -10, -10, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(session.connection(), m_window, m_selection, XCB_CURRENT_TIME);
    xcb_flush(session.connection());
}

XdndSource::~XdndSource()
{
    // Destroying the owner window also makes the server give up its ownership of the selection.
    xcb_destroy_window(m_session.connection(), m_window);
    xcb_flush(m_session.connection());
}

void XdndSource::send(xcb_window_t target, xcb_atom_t type, uint32_t d1, uint32_t d2, uint32_t d3, uint32_t d4) const
{
    m_session.sendClientMessage(target, type, {m_window, d1, d2, d3, d4});
}

std::string XdndSource::drop(xcb_window_t target, int x, int y, const std::string &uriList)
{
    const auto aware = m_session.cardinals(target, m_aware);
    if (aware.empty())
        return "the target window is not XdndAware";
    // Both sides speak the lower version: a target announcing 3 gets 3, one announcing 6 gets 5.
    const uint32_t version = std::min(aware.front(), XdndVersion);

    // The version sits in the top byte, so 5 becomes 0x05000000. The clear lowest bit says that
    // the types offered fit in the message itself.
    send(target, m_enter, version << 24, m_uriList, 0, 0);
    // The point is packed as x in the high half and y in the low: (430, 186) gives 0x01AE00BA. The
    // mask keeps a negative y from overwriting x.
    send(target, m_position, 0, uint32_t(x) << 16 | uint32_t(y & 0xFFFF), XCB_CURRENT_TIME, m_copy);
    const auto status = awaitReply(target, m_status, uriList);
    if (!status)
        return "no XdndStatus from the target";
    // Bit 0 of the status is the target's consent. Without it the drag must end with a leave, not
    // a drop.
    if (!(*status & 1)) {
        send(target, m_leave, 0, 0, 0, 0);
        return "the target refused the drop";
    }
    send(target, m_drop, 0, XCB_CURRENT_TIME, 0, 0);
    const auto finished = awaitReply(target, m_finished, uriList);
    if (!finished)
        return "no XdndFinished from the target";
    // Only version 5 defines the success bit, so from an older target the message alone counts as
    // success.
    return (*finished & 1) || version < 5 ? std::string() : "the target reported the drop as failed";
}

std::optional<uint32_t> XdndSource::awaitReply(xcb_window_t target, xcb_atom_t type, const std::string &uriList)
{
    while (Event event{m_session.waitForEvent(ReplyTimeout)}) {
        // The top bit marks events sent by another client, as the target's messages are; 161
        // becomes 33, a client message.
        const uint8_t kind = event->response_type & 0x7F;
        if (kind == XCB_SELECTION_REQUEST) {
            // The target may look at the data before it decides, not only after the drop.
            answerSelectionRequest(*reinterpret_cast<const xcb_selection_request_event_t *>(event.get()), uriList);
        } else if (kind == XCB_CLIENT_MESSAGE) {
            const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event.get());
            // The first value names the sender, so messages of other windows are passed over.
            if (message->type == type && message->data.data32[0] == target)
                return message->data.data32[1];
        }
    }
    return std::nullopt;
}

void XdndSource::answerSelectionRequest(const xcb_selection_request_event_t &request, const std::string &uriList) const
{
    xcb_connection_t *c = m_session.connection();
    // Old clients name no property: the answer then goes into one named after the target.
    const xcb_atom_t property = request.property == XCB_ATOM_NONE ? request.target : request.property;
    // A property of None in the notification tells the requestor that it gets no data.
    xcb_atom_t answered = property;
    if (request.selection != m_selection) {
        answered = XCB_ATOM_NONE;
    } else if (request.target == m_uriList) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, m_uriList, 8,
                            uint32_t(uriList.size()), uriList.data());
    } else if (request.target == m_targets) {
        const xcb_atom_t offered[] = {m_targets, m_uriList};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32, 2, offered);
    } else {
        answered = XCB_ATOM_NONE;
    }

    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = answered;
    xcb_send_event(c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&notify));
    xcb_flush(c);
}
