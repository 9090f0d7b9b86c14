#!/usr/bin/env python3
# A stand-in for the engine's host program (merrowin-web) for the X checks: it answers each
# page the program asks for by naming the window in FAKE_HOST_WINDOW (another program's
# window) as the page's own, and it does not end when its input closes (it only ends when
# killed, or after FAKE_HOST_LIFE seconds). It writes its process id to FAKE_HOST_PID, each
# verb it is sent to FAKE_HOST_LOG, and when its input closed (seconds) to FAKE_HOST_EOF.
# The input is read by a process of its own beside the host, which ends once it has noted the
# input's end: a program that kills the host as soon as it closes its input (as it should at
# its own end) kills only the host, and the end of the input is noted all the same.
import os, struct, sys, time

if os.environ.get("FAKE_HOST_PID"):
    with open(os.environ["FAKE_HOST_PID"], "w") as f:
        f.write(str(os.getpid()))
window = int(os.environ.get("FAKE_HOST_WINDOW", "0"), 0)
out = os.fdopen(os.dup(1), "wb")


def qstring(s):
    data = s.encode("utf-16-be")
    return struct.pack(">I", len(data)) + data


def message(verb, page, args):
    # A frame: its length, then the verb, the page and the values (QDataStream of Qt 6).
    body = qstring(verb) + struct.pack(">i", page) + struct.pack(">I", len(args))
    for type_id, packed in args:
        body += struct.pack(">IB", type_id, 0) + packed
    return struct.pack(">I", len(body)) + body


def verb_and_page(body):
    n = struct.unpack(">I", body[:4])[0]
    if n == 0xFFFFFFFF:
        n = 0
    verb = body[4:4 + n].decode("utf-16-be")
    return verb, struct.unpack(">i", body[4 + n:8 + n])[0]


ULONGLONG = 5
life = float(os.environ.get("FAKE_HOST_LIFE", "120"))
if os.fork() != 0:
    # The host itself: its input and output are the reader's.
    os.close(0)
    out.close()
    time.sleep(life)
    sys.exit(0)
buf = b""
inp = sys.stdin.buffer.raw
while True:
    chunk = inp.read(65536)
    if not chunk:
        break
    buf += chunk
    while len(buf) >= 4:
        n = struct.unpack(">I", buf[:4])[0]
        if len(buf) < 4 + n:
            break
        verb, page = verb_and_page(buf[4:4 + n])
        buf = buf[4 + n:]
        if os.environ.get("FAKE_HOST_LOG"):
            with open(os.environ["FAKE_HOST_LOG"], "a") as f:
                f.write(verb + "\n")
        if verb == "create":
            out.write(message("window", page, [(ULONGLONG, struct.pack(">Q", window))]))
            out.flush()
# The end of the input is ignored by the host.
if os.environ.get("FAKE_HOST_EOF"):
    with open(os.environ["FAKE_HOST_EOF"] + ".part", "w") as f:
        f.write("%.3f" % time.time())
    os.rename(os.environ["FAKE_HOST_EOF"] + ".part", os.environ["FAKE_HOST_EOF"])
