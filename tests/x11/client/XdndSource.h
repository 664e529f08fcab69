#pragma once
// The source side of an XDND drag and drop, as a file manager performs it: offers
// text/uri-list to a window at a point on the screen, drops, and hands over the data.

#include "XcbSession.h"

#include <optional>
#include <string>

class XdndSource final
{
public:
    explicit XdndSource(const XcbSession &session);
    ~XdndSource();
    XdndSource(const XdndSource &) = delete;
    XdndSource &operator=(const XdndSource &) = delete;

    // Drops `uriList` (CR LF separated file URLs) onto `target` at (`x`, `y`) on the
    // screen. An empty result means the target accepted and finished the drop; otherwise
    // it says which step failed.
    std::string drop(xcb_window_t target, int x, int y, const std::string &uriList);

private:
    // The second value of the target's next message of `type`, answering requests for
    // the data meanwhile; none when the target does not answer in time.
    std::optional<uint32_t> awaitReply(xcb_window_t target, xcb_atom_t type, const std::string &uriList);
    void answerSelectionRequest(const xcb_selection_request_event_t &request, const std::string &uriList) const;
    void send(xcb_window_t target, xcb_atom_t type, uint32_t d1, uint32_t d2, uint32_t d3, uint32_t d4) const;

    const XcbSession &m_session;
    xcb_window_t m_window;
    xcb_atom_t m_enter, m_position, m_status, m_drop, m_finished, m_leave;
    xcb_atom_t m_selection, m_uriList, m_copy, m_targets, m_aware;
};
