// The stage speaks for the running event: what the session refused, what it
// asks before going on, and the saves of its own that failed. The session
// reports them typed; this words and shows them over the stage.
#pragma once

class EventSession;

// Shows session's messages from now on; once per session however often it
// is called (the start-up and each stage window call it).
void ReportSessionMessages(EventSession& session);
