#pragma once

// The end of the user's session reaches the assistant as a close request with the
// session-ending reason, so that she writes her settings and log line before she goes:
// the session manager's request, and SIGTERM and SIGHUP (a logout that ends the
// session's processes). A question on screen then is closed as a cancel, and so is every
// question asked after it until she has ended; the end follows as soon as they have returned:
// nobody is there to answer them, and the system kills her soon.
void watchSessionEnd();
